#pragma once

#include <string>

namespace engine {

enum class LanguageType { ENGLISH, KOREAN, JAPANESE, CHINESE, OTHER };

// The program's application object. The platform calls its hooks: once when the graphics context exists
// (applicationDidFinishLaunching), and when the app goes to the background and comes back.
class Application {
public:
    static Application* getInstance() { return s_instance; }

    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Before the view exists: the context the app wants (GLView::setGLContextAttrs).
    virtual void initGLContextAttrs() {}
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

    // initGLContextAttrs, then the start hook. False when the start hook fails.
    bool launch();
    // Launches, then runs frames until the director ends: paced by the wall clock on a window, back to back
    // on a view that is not real time. Returns the process exit code.
    int run();

    // The device's language: from the setting if one was given, else from the environment (LANG).
    LanguageType getCurrentLanguage() const;
    void setCurrentLanguageOverride(const std::string& code) { _languageOverride = code; }

private:
    static Application* s_instance;
    std::string _languageOverride;
};

} // namespace engine
