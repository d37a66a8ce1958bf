#pragma once

// Where a drawing bench draws: offscreen (SDL's software renderer on a memory surface, the default) or in a real
// window on the X server in DISPLAY (Xvfb: `xvfb-run -a -s "-screen 0 800x1000x24" BENCH --view=gl`), drawn by
// SDL's software renderer or by OpenGL. A window's frames are presented as the game presents them, and GL's
// queued work is finished before a time is read, so what the driver does on the CPU (llvmpipe's threads)
// counts: CPU times are the whole process's.
#include "engine/platform/OffscreenView.h"
#include "engine/platform/WindowView.h"

#include <SDL.h>

#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace bench {

enum class ViewKind { OFFSCREEN, SOFTWARE_WINDOW, GL_WINDOW };

// Takes --view=offscreen|software|gl out of the arguments (after benchmark::Initialize); false on a bad value.
inline bool takeViewFlag(int& argc, char** argv, ViewKind& kind) {
    int kept = 1;
    bool ok = true;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--view=", 7) != 0) {
            argv[kept++] = argv[i];
            continue;
        }
        const std::string value = argv[i] + 7;
        if (value == "offscreen")
            kind = ViewKind::OFFSCREEN;
        else if (value == "software")
            kind = ViewKind::SOFTWARE_WINDOW;
        else if (value == "gl")
            kind = ViewKind::GL_WINDOW;
        else
            ok = false;
    }
    argc = kept;
    return ok;
}

inline const char* viewName(ViewKind kind) {
    return kind == ViewKind::OFFSCREEN         ? "offscreen"
           : kind == ViewKind::SOFTWARE_WINDOW ? "software window"
                                               : "gl window";
}

// A 540 × 960 view of `kind`, retained; null (with SDL's reason on stderr) when it cannot be had. A GL window that
// fell back to software counts as not had.
inline engine::GLView* openView(ViewKind kind, engine::SdlRenderer*& renderer) {
    using namespace engine;
    if (kind == ViewKind::OFFSCREEN) {
        OffscreenView* view = OffscreenView::create("bench", Size(540, 960));
        if (!view) return nullptr;
        view->retain();
        renderer = view->getSdlRenderer();
        return view;
    }
    WindowView::Options options;
    options.size = Size(540, 960);
    options.renderer = kind == ViewKind::GL_WINDOW ? RendererKind::GL : RendererKind::SOFTWARE;
    WindowView* view = WindowView::create("bench", Size(540, 960), options);
    if (!view) return nullptr;
    view->retain();
    if ((kind == ViewKind::GL_WINDOW) != view->drawsWithGl()) {
        std::fprintf(stderr, "bench: the window draws with %s\n", view->getRendererName().c_str());
        view->release();
        return nullptr;
    }
    // The pictures are drawn at their size: no filtering, as offscreen.
    view->getSdlRenderer()->setSmoothScaling(false);
    renderer = view->getSdlRenderer();
    return view;
}

// Waits until the renderer's queued work is done (GL returns from its calls long before llvmpipe has drawn).
inline void finish(SDL_Renderer* renderer) {
    SDL_RenderFlush(renderer);
    using Finish = void (*)();
    static Finish glFinish = reinterpret_cast<Finish>(SDL_GL_GetProcAddress("glFinish"));
    SDL_RendererInfo info;
    if (glFinish && SDL_GetRendererInfo(renderer, &info) == 0 && std::strncmp(info.name, "opengl", 6) == 0) glFinish();
}

// The output's pixels, RGBA, top row first.
inline std::vector<uint8_t> readPixels(SDL_Renderer* renderer) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
    SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), w * 4);
    return pixels;
}

// CPU time of the whole process (every thread), in microseconds.
inline double processCpuMicros() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
}

} // namespace bench
