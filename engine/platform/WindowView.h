#pragma once

#include "engine/platform/DesktopSettings.h"
#include "engine/platform/GLView.h"
#include "engine/platform/GameControllers.h"
#include "engine/platform/RendererKind.h"
#include "engine/platform/SdlRenderer.h"

#include <functional>
#include <memory>
#include <optional>

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;

namespace engine {

// A desktop window (or a phone's screen, through SDL's activity). It takes any shape: the design area keeps
// its proportions between bars at the sides or at the top and bottom (letterbox), whatever policy the program
// asked for, unless the window is told to stretch (a phone's full screen). It draws at the screen's pixel size
// (high-DPI screens too) while touches come in window coordinates; both are mapped through the same letterbox.
//
// The mouse is the one touch and its wheel scrolls (Director::queueScroll); keys arrive as KeyCodes
// (SdlInput.h), game controllers through GameControllers, plugged in or out while it runs. F11 and Alt+Enter
// toggle full screen (the director hands the key to toggleFullScreen). Minimising and restoring are going
// to the background and back, as a phone's pause and resume are.
//
// With a settings file the window opens where and as large as it was last closed (DesktopSettings), if that
// place is still on a screen, and remembers it again when it closes.
class WindowView : public GLView {
public:
    struct Options {
        // The window's size in screen coordinates; else the remembered one; else as tall as the screen allows.
        std::optional<Size> size;
        // The desktop settings file; "" remembers nothing.
        std::string settingsPath;
        bool fullScreen = false;
        // False stretches the design area over the whole window (a phone's screen, when the program asks for exact
        // fit).
        bool keepProportions = true;
        // GL falls back to software, saying so on stderr, when the window cannot have it.
        RendererKind renderer = RendererKind::AUTOMATIC;
    };

    // `designSize` gives the proportions of a first window. Null when SDL has no display.
    static WindowView* create(const std::string& title, const Size& designSize, const Options& options);
    static WindowView* create(const std::string& title, const Size& designSize) {
        return create(title, designSize, Options());
    }
    ~WindowView() override;

    Renderer* getRenderer() override { return _renderer.get(); }
    SdlRenderer* getSdlRenderer() { return _renderer.get(); }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy) override;
    void pollEvents() override;
    // Wakes for SDL's events and for work other threads hand the main thread (Scheduler::performFunctionInMainThread).
    void waitForEvents(double seconds) override;
    void present() override;
    bool saveFrame(const std::string& path) override;
    bool isRealtime() const override { return true; }
    bool windowShouldClose() const override { return _shouldClose; }
    // Remembers the placement (when there is a settings file); the window closes with the view.
    void end() override;
    bool canGoFullScreen() const override { return true; }
    bool toggleFullScreen() override;
    bool isFullScreen() const;
    float getPixelsPerPoint() const override;
    void setFrameSize(float width, float height) override;

    void setTitle(const std::string& title);
    // A picture (found through FileUtils) as the window's icon; false when it cannot be loaded.
    bool setIcon(const std::string& picture);
    // The placement as it would be remembered now.
    WindowPlacement getPlacement() const;
    SDL_Window* getSdlWindow() const { return _window; }
    // SDL's name of the renderer the window draws with: "software", "opengl", "opengles2", ...
    const std::string& getRendererName() const { return _rendererName; }
    bool drawsWithGl() const { return _rendererName.rfind("opengl", 0) == 0; }
    GameControllers& getGameControllers() { return *_controllers; }

    // Handles one SDL event as pollEvents does (tests feed events through this).
    void handleEvent(const SDL_Event& event);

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
    void readFrameSize();
    // Keeps the windowed size and place while the window is neither full screen nor maximised.
    void noteWindowedPlacement();
    void handleKey(const SDL_Event& event);
    Vec2 toDesign(int x, int y) const { return convertFromFrame(Vec2(static_cast<float>(x), static_cast<float>(y))); }

    SDL_Window* _window = nullptr;
    SDL_Renderer* _sdlRenderer = nullptr;
    std::unique_ptr<SdlRenderer> _renderer;
    std::unique_ptr<GameControllers> _controllers;
    bool _keepProportions = true;
    float _outputScale = 1; // the renderer's pixels per window coordinate
    bool _shouldClose = false;
    bool _mouseDown = false;
    bool _inBackground = false;
    std::string _settingsPath;
    std::string _rendererName;
    WindowPlacement _windowed;
    bool _saved = false;
    TextInputHandler _textHandler;
};

} // namespace engine
