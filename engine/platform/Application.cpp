#include "engine/platform/Application.h"

#include "engine/Director.h"
#include "engine/platform/GLView.h"

#include <chrono>
#include <cstdlib>
#include <thread>

namespace engine {

Application* Application::s_instance = nullptr;

Application::Application() {
    s_instance = this;
}

Application::~Application() {
    if (s_instance == this) s_instance = nullptr;
}

bool Application::launch() {
    initGLContextAttrs();
    return applicationDidFinishLaunching();
}

int Application::run() {
    if (!launch()) return 1;
    Director* director = Director::getInstance();
    using Clock = std::chrono::steady_clock;
    auto next = Clock::now();
    while (!director->isEnded()) {
        GLView* view = director->getOpenGLView();
        if (view) {
            view->pollEvents();
            if (view->windowShouldClose()) director->end();
        }
        const double interval = director->getAnimationInterval();
        director->step(static_cast<float>(interval));
        if (view && view->isRealtime()) {
            next += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(interval));
            auto now = Clock::now();
            if (next < now)
                next = now; // fell behind (a stall): do not try to catch up
            else
                std::this_thread::sleep_until(next);
        }
    }
    if (GLView* view = director->getOpenGLView()) view->end();
    return 0;
}

LanguageType Application::getCurrentLanguage() const {
    std::string code = _languageOverride;
    if (code.empty()) {
        for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
            const char* value = std::getenv(var);
            if (value && *value) {
                code = value;
                break;
            }
        }
    }
    std::string lang = code.substr(0, 2);
    if (lang == "en") return LanguageType::ENGLISH;
    if (lang == "ko") return LanguageType::KOREAN;
    if (lang == "ja") return LanguageType::JAPANESE;
    if (lang == "zh") return LanguageType::CHINESE;
    return LanguageType::OTHER;
}

} // namespace engine
