#include "engine/platform/WindowView.h"

#include "engine/Director.h"
#include "engine/Scheduler.h"
#include "engine/base/Redraw.h"
#include "engine/io/FileUtils.h"
#include "engine/platform/Application.h"
#include "engine/platform/SdlInput.h"

#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace engine {

namespace {

// Smaller than this the design area is not worth looking at; the window manager keeps the window at least
// this large.
constexpr int kMinWindowSide = 160;
// A remembered window comes back where it was only if this much of it is still on a screen.
constexpr int kMinVisible = 100;
// A minimised window waits this long for events at a time instead of polling every frame.
constexpr int kBackgroundWaitMs = 100;

int toInt(float v) {
    return static_cast<int>(std::lround(v));
}

bool onSomeScreen(const WindowPlacement& p) {
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect screen;
        if (SDL_GetDisplayUsableBounds(i, &screen) != 0 && SDL_GetDisplayBounds(i, &screen) != 0) continue;
        const int w = std::min(p.x + p.width, screen.x + screen.w) - std::max(p.x, screen.x);
        const int h = std::min(p.y + p.height, screen.y + screen.h) - std::max(p.y, screen.y);
        if (w >= std::min(kMinVisible, p.width) && h >= std::min(kMinVisible, p.height)) return true;
    }
    return false;
}

// As tall as the first screen's usable height allows (leaving room for the title bar), in the design's
// proportions.
Size firstWindowSize(const Size& design) {
    double w = design.width, h = design.height;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0 && h > 0) {
        const double fitH = std::max(240, usable.h - 60);
        w = w * fitH / h;
        h = fitH;
        if (w > usable.w && usable.w > 0) {
            h = h * usable.w / w;
            w = usable.w;
        }
    }
    return Size(static_cast<float>(w), static_cast<float>(h));
}

// SDL's renderer driver of that name; -1 when this SDL has none.
int rendererDriver(const char* name) {
    for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
        SDL_RendererInfo info;
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && std::strcmp(info.name, name) == 0) return i;
    }
    return -1;
}

SDL_Renderer* createGlRenderer(SDL_Window* window) {
    for (const char* name : {"opengl", "opengles2"}) {
        const int driver = rendererDriver(name);
        if (driver < 0) continue;
        if (SDL_Renderer* renderer = SDL_CreateRenderer(window, driver, SDL_RENDERER_ACCELERATED)) return renderer;
    }
    if (std::strlen(SDL_GetError()) == 0) SDL_SetError("this SDL has no OpenGL renderer");
    return nullptr;
}

SDL_Renderer* createRenderer(SDL_Window* window, RendererKind kind) {
    // SDL merges consecutive draws of one texture into one only when batching is on, and it leaves it off
    // for a renderer chosen by name; the engine keeps SDL's state (clip, blend mode) through SDL's own calls.
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (kind == RendererKind::AUTOMATIC && asked && *asked) {
        if (SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0)) return renderer;
    } else if (kind != RendererKind::SOFTWARE) {
        SDL_ClearError();
        if (SDL_Renderer* renderer = createGlRenderer(window)) return renderer;
        if (kind == RendererKind::GL)
            std::fprintf(stderr,
                         "engine: --renderer gl: no OpenGL renderer for the window (%s); drawing with the "
                         "software renderer instead\n",
                         SDL_GetError());
        else
            std::fprintf(stderr, "engine: no OpenGL renderer for the window (%s); drawing with the software renderer\n",
                         SDL_GetError());
    }
    // The software renderer draws into the window's surface; left to itself SDL shows that surface through an
    // OpenGL texture where a GL library exists, which under a software GL (Mesa's llvmpipe) costs as much CPU as
    // the drawing. The window system's own image path shows it for far less. An environment setting still wins.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return SDL_CreateRenderer(window, rendererDriver("software"), SDL_RENDERER_SOFTWARE);
}

} // namespace

WindowView* WindowView::create(const std::string& title, const Size& designSize, const Options& options) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "engine: no display: %s\n", SDL_GetError());
        return nullptr;
    }
    std::optional<WindowPlacement> remembered;
    if (!options.settingsPath.empty()) remembered = DesktopSettings::load(options.settingsPath);

    Size size = options.size ? *options.size
                : remembered ? Size(static_cast<float>(remembered->width), static_cast<float>(remembered->height))
                             : firstWindowSize(designSize);
    int w = std::max(kMinWindowSide, toInt(size.width)), h = std::max(kMinWindowSide, toInt(size.height));
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    if (remembered && !options.size) {
        WindowPlacement at = *remembered;
        at.width = w, at.height = h;
        if (onSomeScreen(at)) x = at.x, y = at.y;
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (remembered && remembered->maximized && !options.size) flags |= SDL_WINDOW_MAXIMIZED;
    SDL_Window* window = SDL_CreateWindow(title.c_str(), x, y, w, h, flags);
    if (!window) {
        std::fprintf(stderr, "engine: cannot open a window: %s\n", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    SDL_SetWindowMinimumSize(window, kMinWindowSide, kMinWindowSide);
    SDL_Renderer* renderer = createRenderer(window, options.renderer);
    if (!renderer) {
        std::fprintf(stderr, "engine: no renderer for the window: %s\n", SDL_GetError());
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    auto* view = new WindowView(title, designSize);
    view->_window = window;
    view->_sdlRenderer = renderer;
    SDL_RendererInfo info;
    view->_rendererName = SDL_GetRendererInfo(renderer, &info) == 0 && info.name ? info.name : "";
    view->_keepProportions = options.keepProportions;
    view->_settingsPath = options.settingsPath;
    view->_renderer = std::make_unique<SdlRenderer>(renderer, designSize);
    // Pictures are drawn larger or smaller than they were made whenever the window is not the design size.
    view->_renderer->setSmoothScaling(true);
    view->_controllers = std::make_unique<GameControllers>();
    // Work queued from another thread (an answer from the server) wakes a loop waiting for events.
    static const Uint32 wakeEvent = SDL_RegisterEvents(1);
    if (wakeEvent != static_cast<Uint32>(-1))
        Director::getInstance()->getScheduler()->setWakeHandler([] {
            SDL_Event e{};
            e.type = wakeEvent;
            SDL_PushEvent(&e);
        });
    view->readFrameSize();
    view->noteWindowedPlacement();
    if (options.fullScreen || (remembered && remembered->fullScreen && !options.size)) view->toggleFullScreen();
    view->autorelease();
    return view;
}

WindowView::~WindowView() {
    end();
    Director::getInstance()->getScheduler()->setWakeHandler(nullptr);
    _controllers.reset();
    _renderer.reset();
    if (_sdlRenderer) SDL_DestroyRenderer(_sdlRenderer);
    if (_window) SDL_DestroyWindow(_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void WindowView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    if (_keepProportions) policy = ResolutionPolicy::SHOW_ALL;
    GLView::setDesignResolutionSize(width, height, policy);
    _renderer->setDesignSize(Size(width, height));
    _renderer->setResolutionPolicy(policy);
}

void WindowView::setTitle(const std::string& title) {
    _name = title;
    SDL_SetWindowTitle(_window, title.c_str());
}

bool WindowView::setIcon(const std::string& picture) {
    const std::string path = FileUtils::getInstance()->fullPathForFilename(picture);
    SDL_Surface* icon = path.empty() ? nullptr : IMG_Load(path.c_str());
    if (!icon) return false;
    SDL_SetWindowIcon(_window, icon);
    SDL_FreeSurface(icon);
    return true;
}

void WindowView::readFrameSize() {
    int w = 0, h = 0;
    SDL_GetWindowSize(_window, &w, &h);
    if (w > 0 && h > 0) setFrameSize(static_cast<float>(w), static_cast<float>(h));
}

void WindowView::setFrameSize(float width, float height) {
    GLView::setFrameSize(width, height);
    // On a high-DPI screen the renderer has more pixels than the window has coordinates.
    int pixelsW = 0, pixelsH = 0;
    _outputScale = SDL_GetRendererOutputSize(_sdlRenderer, &pixelsW, &pixelsH) == 0 && width > 0 && pixelsW > 0
                       ? static_cast<float>(pixelsW) / width
                       : 1;
}

float WindowView::getPixelsPerPoint() const {
    return GLView::getPixelsPerPoint() * _outputScale;
}

bool WindowView::isFullScreen() const {
    return (SDL_GetWindowFlags(_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

bool WindowView::toggleFullScreen() {
    const bool full = isFullScreen();
    if (!full) noteWindowedPlacement();
    if (SDL_SetWindowFullscreen(_window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) return false;
    // Touches right after the switch already map through the new shape.
    readFrameSize();
    return true;
}

void WindowView::noteWindowedPlacement() {
    const Uint32 flags = SDL_GetWindowFlags(_window);
    if (flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED))
        return;
    SDL_GetWindowPosition(_window, &_windowed.x, &_windowed.y);
    SDL_GetWindowSize(_window, &_windowed.width, &_windowed.height);
}

WindowPlacement WindowView::getPlacement() const {
    WindowPlacement p = _windowed;
    const Uint32 flags = SDL_GetWindowFlags(_window);
    p.fullScreen = (flags & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    p.maximized = (flags & SDL_WINDOW_MAXIMIZED) != 0;
    return p;
}

void WindowView::end() {
    _shouldClose = true;
    if (_saved || _settingsPath.empty() || !_window) return;
    _saved = true;
    noteWindowedPlacement();
    const WindowPlacement p = getPlacement();
    if (p.width >= DesktopSettings::kMinSize && p.height >= DesktopSettings::kMinSize)
        DesktopSettings::save(p, _settingsPath);
}

void WindowView::setTextInputHandler(TextInputHandler handler) {
    _textHandler = std::move(handler);
    // A handler counts as set only when it has an insert function; one with just the other
    // callbacks turns text input off.
    if (_textHandler)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}

void WindowView::enterBackground() {
    // Minimising can be reported by more than one event; only the first reaches the application.
    if (_inBackground) return;
    _inBackground = true;
    if (Application* app = Application::getInstance()) app->applicationDidEnterBackground();
}

void WindowView::enterForeground() {
    // The SHOWN event of a newly opened window ends here, as no background change came before it.
    if (!_inBackground) return;
    _inBackground = false;
    if (Application* app = Application::getInstance()) app->applicationWillEnterForeground();
}

void WindowView::pollEvents() {
    SDL_Event e;
    // In the background nothing draws and no time passes: wait for the next event instead of spinning.
    if (_inBackground && SDL_WaitEventTimeout(&e, kBackgroundWaitMs)) handleEvent(e);
    while (SDL_PollEvent(&e)) handleEvent(e);
}

void WindowView::waitForEvents(double seconds) {
    const int ms = static_cast<int>(seconds * 1000);
    if (ms > 0) SDL_WaitEventTimeout(nullptr, ms);
}

void WindowView::handleEvent(const SDL_Event& e) {
    Director* director = Director::getInstance();
    if (_controllers && _controllers->handleEvent(e)) return;
    switch (e.type) {
    case SDL_QUIT:
        _shouldClose = true;
        break;
    case SDL_APP_WILLENTERBACKGROUND:
        enterBackground();
        break;
    case SDL_APP_DIDENTERFOREGROUND:
        enterForeground();
        break;
    case SDL_RENDER_DEVICE_RESET:
        // The renderer lost its textures (a phone's GL context after a pause): upload them again.
        _renderer->forgetUploads();
        requestRedraw();
        break;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            setFrameSize(static_cast<float>(e.window.data1), static_cast<float>(e.window.data2));
            noteWindowedPlacement();
            break;
        case SDL_WINDOWEVENT_MOVED:
            noteWindowedPlacement();
            break;
        case SDL_WINDOWEVENT_EXPOSED: // the window system lost the picture shown
            requestRedraw();
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            enterBackground();
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
            enterForeground();
            break;
        default:
            break;
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT && !_mouseDown) {
            _mouseDown = true;
            director->queueTouch(EventTouch::Code::BEGAN, toDesign(e.button.x, e.button.y));
        }
        break;
    case SDL_MOUSEMOTION:
        if (_mouseDown) director->queueTouch(EventTouch::Code::MOVED, toDesign(e.motion.x, e.motion.y));
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT && _mouseDown) {
            _mouseDown = false;
            director->queueTouch(EventTouch::Code::ENDED, toDesign(e.button.x, e.button.y));
        }
        break;
    case SDL_MOUSEWHEEL: {
        if (_mouseDown) break; // a finger on the content already moves it
        int x = 0, y = 0;
#if SDL_VERSION_ATLEAST(2, 26, 0)
        x = e.wheel.mouseX, y = e.wheel.mouseY;
#else
        SDL_GetMouseState(&x, &y);
#endif
        const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        const Vec2 amount(static_cast<float>(e.wheel.x) * flip, static_cast<float>(e.wheel.y) * flip);
        if (amount.x != 0 || amount.y != 0) director->queueScroll(toDesign(x, y), amount);
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        handleKey(e);
        break;
    case SDL_TEXTINPUT:
        if (_textHandler)
            if (auto insert = _textHandler.insert) insert(e.text.text);
        break;
    case SDL_TEXTEDITING:
        if (_textHandler)
            if (auto compose = _textHandler.compose) compose(e.edit.text);
        break;
    default:
        break;
    }
}

void WindowView::handleKey(const SDL_Event& e) {
    const SDL_Keycode sym = e.key.keysym.sym;
    const bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
    if (_textHandler && (sym == SDLK_BACKSPACE || ((sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && !alt))) {
        // Held Backspace repeats while typing, as in any text field.
        if (e.type != SDL_KEYDOWN) return;
        // Copies: a handler may close the dialog, which replaces the handler while it runs.
        if (sym == SDLK_BACKSPACE) {
            if (auto erase = _textHandler.deleteBackward) erase();
        } else if (!e.key.repeat) {
            if (auto accept = _textHandler.accept) accept();
        }
        return;
    }
    // A held key is one press: repeats would be taps no finger could make.
    if (e.key.repeat) return;
    const KeyCode key = keyFromSdl(e.key.keysym);
    // While typing, the letters, digits and space are the text's, not the program's.
    if (_textHandler && key != KeyCode::BACK && key != KeyCode::F11) return;
    if (key != KeyCode::OTHER) Director::getInstance()->queueKey(key, e.type == SDL_KEYDOWN);
}

void WindowView::present() {
    SDL_RenderPresent(_sdlRenderer);
}

bool WindowView::saveFrame(const std::string& path) {
    int w = 0, h = 0;
    // The picture is taken in output pixels, so on a high-DPI screen it can be larger than the
    // window's size.
    if (SDL_GetRendererOutputSize(_sdlRenderer, &w, &h) != 0 || w <= 0 || h <= 0) return false;
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!shot) return false;
    // This reads what has been drawn but not yet presented; after SDL_RenderPresent the back
    // buffer's contents are undefined, so save before present.
    bool ok = SDL_RenderReadPixels(_sdlRenderer, nullptr, SDL_PIXELFORMAT_RGBA32, shot->pixels, shot->pitch) == 0 &&
              IMG_SavePNG(shot, path.c_str()) == 0;
    SDL_FreeSurface(shot);
    return ok;
}

} // namespace engine
