#pragma once

#include "engine/scene/Layer.h"

#include <functional>
#include <string>

namespace engine {
class EventListenerKeyboard;
class EventListenerTouchOneByOne;
class Label;
class LayerColor;
class Sprite;
} // namespace engine

// The desktop host's text dialog, on the panel of the host's overlays: a title, a message, the field with its
// blinking cursor, and OK and Cancel, above everything the game draws. In a window it types through SDL's text input,
// so the system's input method works (the unfinished syllable shows after the text); Return is OK. OK closes it and
// hands the text to `entered`; Cancel closes it without an answer, and so does the Back key, which stops there.
// Either way `closed` runs last.
class LayerHostTextInput : public engine::Layer {
public:
    // Longest text the field takes, in characters.
    static constexpr size_t kMaxCharacters = 64;

    static LayerHostTextInput* create(const std::string& title, const std::string& message, const std::string& okLabel,
                                      const std::string& cancelLabel, std::function<void(const std::string&)> entered,
                                      std::function<void()> closed);
    using engine::Layer::init;
    bool init(const std::string& title, const std::string& message, const std::string& okLabel,
              const std::string& cancelLabel, std::function<void(const std::string&)> entered,
              std::function<void()> closed);

    // Editing, as the window's text input drives it. Control characters are dropped; text beyond
    // kMaxCharacters is cut.
    void insertText(const std::string& text);
    void setComposition(const std::string& composition);
    void deleteBackward();
    void accept();
    void cancel();

    const std::string& getText() const { return text; }

    void onEnter() override;
    void onExit() override;

protected:
    LayerHostTextInput() = default;

private:
    void refreshField();
    void finish(bool answer);

    std::string text;
    std::string composition;
    bool finished = false;
    std::function<void(const std::string&)> entered;
    std::function<void()> closed;
    engine::Label* labelField = nullptr;                         // child
    engine::LayerColor* cursor = nullptr;                        // child
    engine::Sprite* buttonOk = nullptr;                          // child
    engine::Sprite* buttonCancel = nullptr;                      // child
    engine::EventListenerTouchOneByOne* touchListener = nullptr; // while on a scene
    engine::EventListenerKeyboard* keyListener = nullptr;        // while on a scene
};
