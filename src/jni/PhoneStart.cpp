/*
 * Sets up the process-wide services in order, runs the game in a scope of its own, then takes the
 * setup down again so that nothing of this start stays registered.
 */
#include "jni/PhoneStart.h"

#include "app/GameApp.h"
#include "host/HostServices.h"
#include "jni/JniHost.h"

#include "engine/io/HttpClient.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/GLView.h"
#include "engine/platform/WindowView.h"

#include <SDL.h>

using namespace engine;

int runOnPhone(const PhoneStart& start) {
    // Comes first because it also records this thread as the one that receives the host's answers.
    if (!JniHost::install()) return 1;
    FileUtils* files = FileUtils::getInstance();
    files->setApplicationName("runner");
    files->setWritablePath(start.writablePath);
    files->setSearchPaths({start.resourcePath});
    files->setResourceReader(start.resources);

    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    SDL_SetHint(SDL_HINT_ANDROID_BLOCK_ON_PAUSE, "0");
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "Portrait");
    GLView::setFactory([](const std::string& title, const Rect& rect) -> GLView* {
        WindowView::Options options;
        options.fullScreen = true;
        options.keepProportions = false;
        return WindowView::create(title, rect.size, options);
    });

    int code = 0;
    {
        // The inner scope destroys the app while the host, HTTP client and audio engine still
        // exist, in case its teardown uses them.
        GameApp app;
        if (start.launched) app.setLaunchedHook(start.launched);
        code = app.run();
    }
    HostServices::install(nullptr);
    HttpClient::destroyInstance();
    AudioEngine::end();
    files->setResourceReader({});
    GLView::setFactory(nullptr);
    return code;
}
