// The desktop program: the game in a window, or offscreen driven by a script.
//   runner                                       a window
//   runner --headless --script FILE --shots DIR  offscreen, driven by a script
// The script's `expect scene NAME` knows the scenes title, register, menu, game and tutorial; its `text` line
// answers the open text dialog.
// The desktop host stands in for the phone's services; its settings (see --help):
//   --no-video-ads         no network can show a rewarded video (the failure path)
//   --refuse-permissions   the permission request is refused
//   --board-url, --notice-url, --coupon-url URL   open the boards in the browser instead of an overlay
#include "api/ApplicationManager.h"
#include "app/GameApp.h"
#include "app/GameManager.h"
#include "app/SceneGame.h"
#include "app/SceneMenu.h"
#include "app/SceneRegister.h"
#include "app/SceneTitle.h"
#include "app/SceneTutorial.h"
#include "host/DesktopHost.h"
#include "net/TcpManager.h"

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
    commandLine.addOption("race-host", "HOST", "race server host (port 8744), instead of the build's RUNNER_RACE_HOST");
    commandLine.addSwitch("no-video-ads", "no advertisement network can show a rewarded video");
    commandLine.addSwitch("refuse-permissions", "the player refuses the permissions the game asks for");
    commandLine.addOption("board-url", "URL", "the community board in the browser (else an overlay)");
    commandLine.addOption("notice-url", "URL", "the notice board in the browser (else an overlay)");
    commandLine.addOption("coupon-url", "URL", "the coupon page in the browser (else an overlay)");
    if (!commandLine.parse(argc, argv)) {
        std::fprintf(stderr, "%s\n%s", commandLine.getError().c_str(), commandLine.getUsage().c_str());
        return 2;
    }
    const CommandLine::Options& options = commandLine.getOptions();
    if (options.help) {
        std::printf("%s", commandLine.getUsage().c_str());
        return 0;
    }
    if (auto host = options.extra.find("race-host"); host != options.extra.end()) TcpManager::setHost(host->second);
    applyDesktopOptions(options, "runner", RUNNER_RESOURCE_DIR, Size(540, 960));
    if (options.has("api-host")) ApplicationManager::getInstance()->setApiHost(options.get("api-host"));

    DesktopHost::Settings hostSettings;
    hostSettings.videoAds = RUNNER_DESKTOP_VIDEO_ADS && !options.has("no-video-ads");
    hostSettings.grantPermissions = RUNNER_DESKTOP_GRANT_PERMISSIONS && !options.has("refuse-permissions");
    hostSettings.boardUrl = options.get("board-url", RUNNER_BOARD_URL);
    hostSettings.noticeUrl = options.get("notice-url", RUNNER_NOTICE_URL);
    hostSettings.couponUrl = options.get("coupon-url", RUNNER_COUPON_URL);
    auto desktopHost = std::make_unique<DesktopHost>(hostSettings);
    DesktopHost* host = desktopHost.get();
    HostServices::install(std::move(desktopHost));

    GameApp app;
    if (!options.language.empty()) app.setCurrentLanguageOverride(options.language);

    std::unique_ptr<ScriptDriver> driver;
    app.setLaunchedHook([&] {
        Director* director = Director::getInstance();
        if (!options.scriptPath.empty()) {
            driver = std::make_unique<ScriptDriver>(Script::parseFile(options.scriptPath), options.scriptPath,
                                                    options.shotsDir.empty() ? "." : options.shotsDir);
            driver->setTextInputHook([host](const std::string& text) { return host->answerTextInput(text); });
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
    HostServices::install(nullptr);
    HttpClient::destroyInstance();
    AudioEngine::end();
    return std::max(code, driver ? driver->getExitCode() : 0);
}
