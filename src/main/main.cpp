// The desktop program: the game in a window, or offscreen driven by a script.
//   runner                                       a window
//   runner --headless --script FILE --shots DIR  offscreen, driven by a script
// The script's `expect scene NAME` knows the scenes title, register, menu, game and tutorial.
#include "api/ApplicationManager.h"
#include "app/GameApp.h"
#include "app/GameManager.h"
#include "app/SceneGame.h"
#include "app/SceneMenu.h"
#include "app/SceneRegister.h"
#include "app/SceneTitle.h"
#include "app/SceneTutorial.h"

#include "engine/Director.h"
#include "engine/io/HttpClient.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/CommandLine.h"
#include "engine/platform/DesktopSetup.h"
#include "engine/platform/ScriptDriver.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

using namespace engine;

namespace {

// The running scene by the name scripts use for it.
std::string runningSceneName() {
    Scene* running = Director::getInstance()->getRunningScene();
    if (!running) return "none";
    if (dynamic_cast<SceneTitle*>(running)) return "title";
    if (dynamic_cast<SceneRegister*>(running)) return "register";
    if (dynamic_cast<SceneMenu*>(running)) return "menu";
    if (dynamic_cast<SceneGame*>(running)) return "game";
    if (dynamic_cast<SceneTutorial*>(running)) return "tutorial";
    return "other";
}

} // namespace

int main(int argc, char** argv) {
    CommandLine commandLine("runner");
    commandLine.addOption("api-host", "HOST", "API server host (port 8743), instead of the build's RUNNER_API_HOST");
    if (!commandLine.parse(argc, argv)) {
        std::fprintf(stderr, "%s\n%s", commandLine.getError().c_str(), commandLine.getUsage().c_str());
        return 2;
    }
    const CommandLine::Options& options = commandLine.getOptions();
    if (options.help) {
        std::printf("%s", commandLine.getUsage().c_str());
        return 0;
    }
    applyDesktopOptions(options, "runner", RUNNER_RESOURCE_DIR, Size(540, 960));
    if (options.has("api-host")) ApplicationManager::getInstance()->setApiHost(options.get("api-host"));

    GameApp app;
    if (!options.language.empty()) app.setCurrentLanguageOverride(options.language);

    std::unique_ptr<ScriptDriver> driver;
    app.setLaunchedHook([&] {
        Director* director = Director::getInstance();
        if (!options.scriptPath.empty()) {
            driver = std::make_unique<ScriptDriver>(Script::parseFile(options.scriptPath), options.scriptPath,
                                                    options.shotsDir.empty() ? "." : options.shotsDir);
            driver->setExpectationHook([](const std::string& name) -> std::optional<std::string> {
                if (name == "scene") return runningSceneName();
                return std::nullopt;
            });
            if (options.frames) driver->setFrameLimit(*options.frames);
            driver->start();
        } else if (options.frames) {
            // Without a script, --frames ends the run after that many frames.
            director->getScheduler()->schedule([director](float) { director->end(); }, &app, 0, 0,
                                               static_cast<float>(*options.frames / 60.0), false, "end");
        }
    });

    const int code = app.run();
    HttpClient::destroyInstance();
    AudioEngine::end();
    return std::max(code, driver ? driver->getExitCode() : 0);
}
