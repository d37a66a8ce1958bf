// The phone's entry point: SDL's activity calls SDL_main (by that name, in the last library the activity
// loads: librunnerbridge.so) on the game's thread once the activity's surface exists. Built only for Android;
// everything it does past finding the folders is runOnPhone, which the desktop tests run.
#ifdef __ANDROID__

#include "jni/PhoneStart.h"

#include "engine/platform/SdlFiles.h"

#include <SDL.h>
#include <SDL_main.h>

#include <string>

extern "C" int SDL_main(int, char*[]) {
    // /data/data/<package>/files: the app's own, kept across updates, removed with the app.
    const char* files = SDL_AndroidGetInternalStoragePath();
    if (!files) return 1;
    PhoneStart start;
    start.writablePath = std::string(files) + "/";
    // The APK's assets/resources/: relative names are read from the packaged assets by SDL.
    start.resourcePath = "resources/";
    start.resources = engine::sdlResourceReader();
    return runOnPhone(start);
}

#endif
