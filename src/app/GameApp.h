#pragma once

#include "engine/platform/Application.h"

#include <functional>

// The application object: the engine calls its start hook once the graphics context exists, and its
// background and foreground hooks when the app leaves the screen and comes back.
class GameApp : public engine::Application {
public:
    void initGLContextAttrs() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // Runs once the title scene is running (the desktop program starts its script driver here).
    void setLaunchedHook(std::function<void()> hook) { _launchedHook = std::move(hook); }

private:
    std::function<void()> _launchedHook;
};
