#pragma once

#include "engine/scene/Node.h"

#include <functional>
#include <string>

namespace engine {
class Label;
class Scale9Sprite;
class Sprite;
} // namespace engine

// The game's push button: a face (a plain or a nine-slice picture), an optional caption and one callback.
// It never hit-tests itself; the layer that owns the touch tests the point against the button and presses it.
// Only one press animates at a time in the whole game: a press clears the class-wide flag until its shrink
// has played, and every other press in that time is ignored.
class NodeButton : public engine::Node {
public:
    enum SpriteType { SPRITE_TYPE_SPRITE = 0, SPRITE_TYPE_SCALE9 = 1 };

    // Face from a picture; `text` may be null for no caption.
    static NodeButton* create(const std::string& file, std::function<void()> callback, const char* text,
                              float fontSize);
    // Face from a nine-slice picture stretched to `size`.
    static NodeButton* create(const std::string& file, std::function<void()> callback, const engine::Rect& capInsets,
                              const engine::Size& size, const char* text, float fontSize);
    using engine::Node::init;
    bool init(const std::string& file, std::function<void()> callback, const char* text, float fontSize);
    bool initWithScale9Sprite(const std::string& file, std::function<void()> callback, const engine::Rect& capInsets,
                              const engine::Size& size, const char* text, float fontSize);

    // Replaces the caption with a new one in the game's font, centred on the face.
    void setLabel(const std::string& text, float fontSize);
    // Resizes the button and its face (the caption stays centred).
    void setContentSize(const engine::Size& size) override;

    virtual SpriteType getSpriteType() const { return spriteType; }
    virtual engine::Sprite* getSpriteButtonFrame() const { return spriteButtonFrame; }
    virtual engine::Scale9Sprite* getSpriteButtonFrameExt() const { return spriteButtonFrameExt; }
    virtual engine::Label* getLabelButtonText() const { return labelButtonText; }
    virtual const std::function<void()>& getCallBackfunc() const { return callBackfunc; }
    virtual void setCallBackfunc(std::function<void()> callback) { callBackfunc = std::move(callback); }

    // True while a press may start.
    static bool getButtonStateFlag() { return m_ButtonStateFlag; }
    static void setButtonStateFlag(bool flag) { m_ButtonStateFlag = flag; }

    // Shrinks to 0.85 in 0.03 s, re-arms the flag, runs the callback and grows back in 0.03 s. Ignored while
    // another press animates or when the button is hidden.
    void pushButton();
    // Runs the callback at once, then grows back from 0.85 in 0.03 s. Needs the flag set, but leaves it as it is.
    void pushButtonNoDelay();

    // A button that leaves the scene mid-press must not leave every button dead.
    void onExit() override;

protected:
    NodeButton() = default;

private:
    engine::Node* face() const;
    void runCallback();

    SpriteType spriteType = SPRITE_TYPE_SPRITE;
    engine::Sprite* spriteButtonFrame = nullptr;          // child of the button when the type is a plain sprite
    engine::Scale9Sprite* spriteButtonFrameExt = nullptr; // child of the button when the type is nine-slice
    engine::Label* labelButtonText = nullptr;             // child of the face, or none
    std::function<void()> callBackfunc;

    static bool m_ButtonStateFlag;
};
