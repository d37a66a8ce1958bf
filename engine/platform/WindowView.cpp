#include "engine/platform/WindowView.h"

#include "engine/Director.h"
#include "engine/base/Redraw.h"
#include "engine/platform/Application.h"

#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace engine {

WindowView* WindowView::create(const std::string& title, const Size& frameSize) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "engine: no display: %s\n", SDL_GetError());
        return nullptr;
    }
    // As tall as the screen's usable height allows (leaving room for the title bar), same proportions.
    int w = static_cast<int>(std::lround(frameSize.width)), h = static_cast<int>(std::lround(frameSize.height));
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0 && h > 0) {
        const int fitH = std::max(240, usable.h - 60);
        w = static_cast<int>(std::lround(static_cast<double>(w) * fitH / h));
        h = fitH;
    }
    SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        std::fprintf(stderr, "engine: cannot open a window: %s\n", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        std::fprintf(stderr, "engine: no renderer for the window: %s\n", SDL_GetError());
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    auto* view = new WindowView(title, frameSize);
    view->_window = window;
    view->_sdlRenderer = renderer;
    SDL_GetWindowSize(window, &w, &h);
    view->setFrameSize(static_cast<float>(w), static_cast<float>(h));
    view->_renderer = std::make_unique<SdlRenderer>(renderer, frameSize);
    view->autorelease();
    return view;
}

WindowView::~WindowView() {
    _renderer.reset();
    if (_sdlRenderer) SDL_DestroyRenderer(_sdlRenderer);
    if (_window) SDL_DestroyWindow(_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void WindowView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    GLView::setDesignResolutionSize(width, height, policy);
    _renderer->setDesignSize(Size(width, height));
    _renderer->setResolutionPolicy(policy);
}

void WindowView::setTextInputHandler(TextInputHandler handler) {
    _textHandler = std::move(handler);
    if (_textHandler)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}

void WindowView::enterBackground() {
    if (_inBackground) return;
    _inBackground = true;
    if (Application* app = Application::getInstance()) app->applicationDidEnterBackground();
}

void WindowView::enterForeground() {
    if (!_inBackground) return;
    _inBackground = false;
    if (Application* app = Application::getInstance()) app->applicationWillEnterForeground();
}

void WindowView::pollEvents() {
    Director* director = Director::getInstance();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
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
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                setFrameSize(static_cast<float>(e.window.data1), static_cast<float>(e.window.data2));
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
                director->queueTouch(EventTouch::Code::BEGAN, convertFromFrame(Vec2(static_cast<float>(e.button.x),
                                                                                    static_cast<float>(e.button.y))));
            }
            break;
        case SDL_MOUSEMOTION:
            if (_mouseDown)
                director->queueTouch(EventTouch::Code::MOVED, convertFromFrame(Vec2(static_cast<float>(e.motion.x),
                                                                                    static_cast<float>(e.motion.y))));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT && _mouseDown) {
                _mouseDown = false;
                director->queueTouch(EventTouch::Code::ENDED, convertFromFrame(Vec2(static_cast<float>(e.button.x),
                                                                                    static_cast<float>(e.button.y))));
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const SDL_Keycode key = e.key.keysym.sym;
            if (_textHandler && (key == SDLK_BACKSPACE || key == SDLK_RETURN || key == SDLK_KP_ENTER)) {
                // Held Backspace repeats while typing, as in any text field.
                if (e.type != SDL_KEYDOWN) break;
                // Copies: a handler may close the dialog, which replaces the handler while it runs.
                if (key == SDLK_BACKSPACE) {
                    if (auto erase = _textHandler.deleteBackward) erase();
                } else if (!e.key.repeat) {
                    if (auto accept = _textHandler.accept) accept();
                }
                break;
            }
            if (e.key.repeat) break;
            if (key == SDLK_ESCAPE || key == SDLK_BACKSPACE || key == SDLK_AC_BACK)
                director->queueKey(KeyCode::BACK, e.type == SDL_KEYDOWN);
            break;
        }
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
}

void WindowView::present() {
    SDL_RenderPresent(_sdlRenderer);
}

bool WindowView::saveFrame(const std::string& path) {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(_sdlRenderer, &w, &h) != 0 || w <= 0 || h <= 0) return false;
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!shot) return false;
    bool ok = SDL_RenderReadPixels(_sdlRenderer, nullptr, SDL_PIXELFORMAT_RGBA32, shot->pixels, shot->pitch) == 0 &&
              IMG_SavePNG(shot, path.c_str()) == 0;
    SDL_FreeSurface(shot);
    return ok;
}

} // namespace engine
