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

    // Typed text (the desktop's stand-in for a phone's text dialog), for whoever asks for it.
    void setTextInputHandler(std::function<void(const std::string&)> handler);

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
    std::function<void(const std::string&)> _textHandler;
};

} // namespace engine
