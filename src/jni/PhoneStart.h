#pragma once

#include "engine/io/FileUtils.h"

#include <functional>
#include <string>

// The game's start on a phone. SDL's activity (org.libsdl.app.SDLActivity, which the host activity extends)
// loads the bridge library and, once the activity's surface exists, calls SDL_main on a thread it makes for
// the game (AndroidMain.cpp); that thread is the game's main thread from then on. runOnPhone is what SDL_main
// does once it knows the folders, so a test can run it in a JVM on a desktop:
//  1. installs JniHost for the VM that loaded the library (without one there is no host, and no game);
//  2. sets the writable folder and the resources, read through `resources` where they are packaged assets;
//  3. asks SDL to hand the Back key to the game instead of the system, and not to stop the game's thread
//     inside SDL while the activity is paused: the pause then reaches the game's background hook at once,
//     on the game's thread, and the resume its foreground hook (WindowView turns SDL's app events into them);
//  4. makes the view: the window SDL makes on the activity's surface, full screen, the design area stretched
//     over it (the game's exact fit);
//  5. runs GameApp until the game ends, then removes the host and stops HTTP and sound.
struct PhoneStart {
    std::string writablePath;                    // the app's own files folder
    std::string resourcePath;                    // the packaged resources' folder
    engine::FileUtils::ResourceReader resources; // how to read them when they are not plain files
    std::function<void()> launched;              // after the start hook, on the game's thread
};

// The code SDL's activity finishes with: 0, or 1 when no VM loaded the library or the game could not start.
int runOnPhone(const PhoneStart& start);
