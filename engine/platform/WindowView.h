#pragma once

#include "engine/platform/GLView.h"
#include "engine/platform/SdlRenderer.h"

#include <functional>
#include <memory>

struct SDL_Window;
struct SDL_Renderer;

namespace engine {

// A desktop window: the design area stretched over the window (resizable), the mouse as the one touch,
// Escape and Backspace as the Back key, minimising and restoring as going to the background and back.
class WindowView : public GLView {
public:
    // `frameSize` is the design size; the window opens as large as fits the screen's height with the same
    // proportions. Null when SDL has no display.
    static WindowView* create(const std::string& title, const Size& frameSize);
    ~WindowView() override;

    Renderer* getRenderer() override { return _renderer.get(); }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy) override;
    void pollEvents() override;
    void present() override;
    bool saveFrame(const std::string& path) override;
    bool isRealtime() const override { return true; }
    bool windowShouldClose() const override { return _shouldClose; }
    void end() override { _shouldClose = true; }

    // Typing into a text field (the desktop's stand-in for a phone's text dialog). While a handler is set,
    // SDL's text input is on, so the system's input method (Korean, ...) works: committed text goes to
    // `insert`, the input method's unfinished text to `compose` ("" once it is committed or dropped), and
    // Backspace and Return go to `deleteBackward` and `accept` instead of being the Back key. An empty
    // handler (the default) turns text input off again.
    struct TextInputHandler {
        std::function<void(const std::string& text)> insert;
        std::function<void(const std::string& composition)> compose;
        std::function<void()> deleteBackward;
        std::function<void()> accept;
        explicit operator bool() const { return static_cast<bool>(insert); }
    };
    void setTextInputHandler(TextInputHandler handler);
    bool isTextInputActive() const { return static_cast<bool>(_textHandler); }

private:
    WindowView(const std::string& title, const Size& frameSize) : GLView(title, frameSize) {}
    void enterBackground();
    void enterForeground();

    SDL_Window* _window = nullptr;
    SDL_Renderer* _sdlRenderer = nullptr;
    std::unique_ptr<SdlRenderer> _renderer;
    bool _shouldClose = false;
    bool _mouseDown = false;
    bool _inBackground = false;
    TextInputHandler _textHandler;
};

} // namespace engine
