#include "engine/platform/Application.h"

#include "engine/Director.h"
#include "engine/platform/GLView.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

namespace engine {

Application* Application::s_instance = nullptr;

Application::Application() {
    s_instance = this;
}

Application::~Application() {
    // A newer Application may hold the slot by now, and destroying an older one must not clear it.
    if (s_instance == this) s_instance = nullptr;
}

bool Application::launch() {
    initGLContextAttrs();
    return applicationDidFinishLaunching();
}

namespace {
// A loop at rest still steps this often, so what counts time without drawing (the texture cache's release of
// pictures no screen uses) keeps up.
constexpr double kMaxRestSeconds = 1.0;
} // namespace

int Application::run() {
    if (!launch()) return 1;
    Director* director = Director::getInstance();
    using Clock = std::chrono::steady_clock;
    auto seconds = [](double s) {
        return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(s));
    };
    auto next = Clock::now();
    double dt = director->getAnimationInterval();
    while (!director->isEnded()) {
        GLView* view = director->getOpenGLView();
        if (view) {
            view->pollEvents();
            if (view->windowShouldClose()) director->end();
        }
        director->step(static_cast<float>(dt));
        const double interval = director->getAnimationInterval();
        dt = interval;
        if (!view || !view->isRealtime()) continue;
        next += seconds(interval);
        auto now = Clock::now();
        if (next < now) {
            next = now; // fell behind (a stall): do not try to catch up
            continue;
        }
        // The frame that has work is this many steps away; the ones before it would draw nothing. Wait for an
        // event (or that frame) instead, then give the frames that passed as one step, on the same grid of
        // whole frames the time would have taken step by step.
        const double rest = std::min(director->getTimeAtRest(), kMaxRestSeconds);
        const double frames = std::ceil(rest / interval - 1e-6);
        if (frames > 1) {
            view->waitForEvents(std::chrono::duration<double>(next + seconds((frames - 1) * interval) - now).count());
            now = Clock::now();
            const double late = std::chrono::duration<double>(now - next).count();
            const double skipped = late <= 0 ? 0 : std::min(std::ceil(late / interval - 1e-6), frames - 1);
            next += seconds(skipped * interval);
            dt = (skipped + 1) * interval;
        }
        std::this_thread::sleep_until(next);
    }
    if (GLView* view = director->getOpenGLView()) view->end();
    return 0;
}

LanguageType Application::getCurrentLanguage() const {
    std::string code = _languageOverride;
    if (code.empty()) {
        // The first variable that is set and not empty wins.
        for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
            const char* value = std::getenv(var);
            if (value && *value) {
                code = value;
                break;
            }
        }
    }
    // "ko_KR.UTF-8" gives "ko"; "C" or an empty code matches nothing below and ends as OTHER.
    std::string lang = code.substr(0, 2);
    if (lang == "en") return LanguageType::ENGLISH;
    if (lang == "ko") return LanguageType::KOREAN;
    if (lang == "ja") return LanguageType::JAPANESE;
    if (lang == "zh") return LanguageType::CHINESE;
    return LanguageType::OTHER;
}

} // namespace engine
