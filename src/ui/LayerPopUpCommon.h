#pragma once

#include "ui/LayerPopUpBase.h"

#include <functional>
#include <string>

namespace engine {
class EventListenerTouchOneByOne;
class Label;
class Scale9Sprite;
} // namespace engine
class NodeButton;

// The one shared message dialog: a message and one or two buttons. While it is open or animating a new
// message is dropped (openPopUp returns false). A button's callback runs once the dialog has begun closing,
// so a callback that opens another message in it has that message dropped.
class LayerPopUpCommon : public LayerPopUpBase {
public:
    ENGINE_CREATE_FUNC(LayerPopUpCommon)
    bool init() override;

    // One centred button labelled "확인".
    bool openPopUp(const std::string& text, std::function<void()> callback);
    // One centred button with the given label.
    bool openPopUp(const std::string& text, const std::string& buttonText, std::function<void()> callback);
    // Two buttons side by side.
    bool openPopUp(const std::string& text, const std::string& leftText, const std::string& rightText,
                   std::function<void()> leftCallback, std::function<void()> rightCallback);
    // The closing animation, no callback.
    void closePopUp();
    // Closed and detached at once, whatever the state (before leaving a scene that may keep it).
    void closePopUpNow();
    // While it is up: draws it (and lets it take touches) above everything of the game's screens, the
    // tutorial's board included, below only the toast and the host's own screens. The quit dialog of the Back
    // key is always seen this way; the next opening puts it back among the popups.
    void bringToFront();
    static constexpr int kFrontZOrder = 999;

    void callBackButtonNodeButton1();
    void callBackButtonNodeButton2();

    virtual const std::function<void()>& getBtn1Func() const { return btn1Func; }
    virtual void setBtn1Func(std::function<void()> func) { btn1Func = std::move(func); }
    virtual const std::function<void()>& getBtn2Func() const { return btn2Func; }
    virtual void setBtn2Func(std::function<void()> func) { btn2Func = std::move(func); }

    NodeButton* getNodeButton1() const { return nodeButton1; }
    NodeButton* getNodeButton2() const { return nodeButton2; }
    engine::Label* getLabelMessage() const { return labelMessage; }

protected:
    LayerPopUpCommon() = default;

private:
    bool startOpening(const std::string& text);
    void pressed(std::function<void()>& callback);

    engine::Scale9Sprite* spriteBackground = nullptr; // children of the layer
    engine::Label* labelMessage = nullptr;
    NodeButton* nodeButton1 = nullptr;
    NodeButton* nodeButton2 = nullptr;
    std::function<void()> btn1Func;
    std::function<void()> btn2Func;
};
