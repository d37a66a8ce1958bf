// The desktop program: the game in a window, or offscreen driven by a script.
//   runner                                       a window
//   runner --headless --script FILE --shots DIR  offscreen, driven by a script
// Unless --api-host or --race-host names servers elsewhere, the game starts the reference API and race
// servers inside this process, on loopback, with their database server.db in the writable folder: one
// command plays the whole game offline, and the player keeps his member across runs. They take the ports
// 8743 and 8744 when those are free (else free ones), and stop when the game ends.
// The script's values (scene, title, popup, text) are ScriptValues'; its `text` line answers the open text
// dialog. The desktop host stands in for the phone's services; its settings (see --help):
//   --no-video-ads         no network can show a rewarded video (the failure path)
//   --refuse-permissions   the permission request is refused
//   --board-url, --notice-url, --coupon-url URL   open the boards in the browser instead of an overlay
// --print-peak-rss prints the process's peak resident memory when the game ends ("runner: peak RSS ..."), the
// figure the memory goals are held to (the game's own servers, in this process, count in it).
#include "api/ApplicationManager.h"
#include "app/GameApp.h"
#include "app/ScriptValues.h"
#include "data/LanguageManager.h"
#include "desktop/DesktopHost.h"
#include "net/TcpManager.h"
#include "ui/GameManager.h"

#include "engine/Director.h"
#include "engine/Scheduler.h"
#include "engine/io/FileUtils.h"
#include "engine/io/HttpClient.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/CommandLine.h"
#include "engine/platform/DesktopSetup.h"
#include "engine/platform/HeadlessView.h"
#include "engine/platform/ScriptDriver.h"
#include "engine/platform/WindowView.h"

#include "ServerRuntime.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include <sys/resource.h>

using namespace engine;

namespace {

// Ctrl-C or a TERM from outside ends the game as closing its window does, so the servers stop cleanly.
volatile std::sig_atomic_t g_quitSignal = 0;
void onQuitSignal(int) {
    g_quitSignal = 1;
}

// A port flag's value, 1 to 65535; 0 when the flag is absent, -1 when its value is not a port.
int portOption(const CommandLine::Options& options, const char* name) {
    if (!options.has(name)) return 0;
    const std::string value = options.get(name);
    char* end = nullptr;
    const long port = std::strtol(value.c_str(), &end, 10);
    if (value.empty() || *end || port < 1 || port > 65535) return -1;
    return static_cast<int>(port);
}

// The race room's timings of the game's own race server, each a flag (milliseconds): short ones make a test's
// or a curious player's race start and end quickly.
struct RoomTiming {
    const char* flag;
    const char* help;
    int64_t server::race::RoomSettings::*value;
};
const RoomTiming kRoomTimings[] = {
    {"room-wait-ms", "the game's race server: a room's first player to the ready moment (default 10000)",
     &server::race::RoomSettings::roomWaitMs},
    {"ready-ms", "the game's race server: the ready moment to the start (default 3000)",
     &server::race::RoomSettings::readyMs},
    {"finish-window-ms", "the game's race server: the first finish to the end of the race (default 10000)",
     &server::race::RoomSettings::finishWindowMs},
    {"results-linger-ms", "the game's race server: the results to closing the room (default 10000)",
     &server::race::RoomSettings::resultsLingerMs},
};

// A duration flag's value, 0 to a day; -1 when it is not one.
int64_t durationOption(const std::string& value) {
    char* end = nullptr;
    const long long ms = std::strtoll(value.c_str(), &end, 10);
    if (value.empty() || *end || ms < 0 || ms > 24LL * 3600 * 1000) return -1;
    return ms;
}

// The most memory the process has held resident, in KiB: the kernel's high-water mark, else getrusage's.
long peakResidentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

int main(int argc, char** argv) {
    CommandLine commandLine("runner");
    commandLine.addOption("api-host", "HOST",
                          "API server host, instead of the build's RUNNER_API_HOST; no server is started then");
    commandLine.addOption("api-port", "PORT", "API server port (default 8743)");
    commandLine.addOption("api-scheme", "http|https",
                          "how the API server is reached (default: the build's, http); https verifies its certificate");
    commandLine.addOption("ca-file", "PEM",
                          "with https: the certificate authority the server's certificate comes from");
    commandLine.addOption("race-host", "HOST",
                          "race server host, instead of the build's RUNNER_RACE_HOST; no server is started then");
    commandLine.addOption("race-port", "PORT", "race server port (default 8744)");
    commandLine.addSwitch("realtime", "with --headless: pace the frames by the clock, as a window does");
    commandLine.addSwitch("no-video-ads", "no advertisement network can show a rewarded video");
    commandLine.addSwitch("refuse-permissions", "the player refuses the permissions the game asks for");
    commandLine.addSwitch("print-peak-rss", "print the peak resident memory of the run when the game ends");
    for (const RoomTiming& timing : kRoomTimings) commandLine.addOption(timing.flag, "MS", timing.help);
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
    const int apiPort = portOption(options, "api-port"), racePort = portOption(options, "race-port");
    if (apiPort < 0 || racePort < 0) {
        std::fprintf(stderr, "runner: --api-port and --race-port take a port from 1 to 65535\n");
        return 2;
    }
    if (options.has("api-scheme")) {
        const std::string scheme = options.get("api-scheme");
        if (scheme != "http" && scheme != "https") {
            std::fprintf(stderr, "runner: --api-scheme takes http or https\n");
            return 2;
        }
        ApplicationManager::getInstance()->setApiScheme(scheme);
    }
    if (options.has("ca-file")) engine::HttpClient::getInstance()->setCertificateAuthorities(options.get("ca-file"));
    applyDesktopOptions(options, "runner", RUNNER_RESOURCE_DIR, Size(540, 960));

    // The servers come first: a second game on the same data folder is refused before it opens a window.
    server::ServerRuntime servers;
    const bool embedded = !options.has("api-host") && !options.has("race-host");
    if (embedded) {
        server::ServerRuntimeOptions serverOptions;
        serverOptions.host = "127.0.0.1";
        // Ports named on the command line are taken or the start fails; the usual ones give way to free ones.
        serverOptions.apiPort = apiPort ? apiPort : server::ApiServer::kDefaultPort;
        serverOptions.racePort = racePort ? racePort : server::RaceServer::kDefaultPort;
        serverOptions.freePortWhenTaken = apiPort == 0 && racePort == 0;
        for (const RoomTiming& timing : kRoomTimings) {
            if (!options.has(timing.flag)) continue;
            const int64_t ms = durationOption(options.get(timing.flag));
            if (ms < 0) {
                std::fprintf(stderr, "runner: --%s takes 0 to 86400000 ms\n", timing.flag);
                return 2;
            }
            serverOptions.race.room.*timing.value = ms;
        }
        serverOptions.database = FileUtils::getInstance()->getWritablePath() + "server.db";
        serverOptions.tablesDir =
            (options.resourcesDir.empty() ? std::string(RUNNER_RESOURCE_DIR) : options.resourcesDir) + "/tables";
        std::string error;
        if (!servers.start(serverOptions, error)) {
            std::fprintf(stderr, "runner: cannot start the game's servers: %s\n", error.c_str());
            return 1;
        }
        std::printf("runner: the game's servers: API on 127.0.0.1:%d, races on 127.0.0.1:%d, database %s\n",
                    servers.apiPort(), servers.racePort(), serverOptions.database.c_str());
        std::fflush(stdout);
        ApplicationManager::getInstance()->setApiScheme("http"); // the game's own servers, on loopback
        ApplicationManager::getInstance()->setApiHost("127.0.0.1", servers.apiPort());
        TcpManager::setHost("127.0.0.1");
        TcpManager::setPort(servers.racePort());
    } else {
        if (options.has("api-host"))
            ApplicationManager::getInstance()->setApiHost(options.get("api-host"),
                                                          apiPort ? apiPort : ApplicationManager::kApiPort);
        else if (apiPort)
            ApplicationManager::getInstance()->setApiHost(RUNNER_API_HOST, apiPort);
        if (options.has("race-host")) TcpManager::setHost(options.get("race-host"));
        if (racePort) TcpManager::setPort(racePort);
    }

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
        if (auto* offscreen = dynamic_cast<HeadlessView*>(director->getOpenGLView()))
            offscreen->setRealtime(options.has("realtime"));
        // The window is the game's: its name in the player's language and its icon.
        if (auto* window = dynamic_cast<WindowView*>(director->getOpenGLView())) {
            const std::string name = LanguageManager::getInstance()->getString("app_name");
            if (!name.empty()) window->setTitle(name);
            window->setIcon("common/app_icon.png");
        }
        director->getScheduler()->schedule(
            [director](float) {
                if (g_quitSignal) director->end();
            },
            &app, 0, false, "quit-signal");
        if (!options.scriptPath.empty()) {
            driver = std::make_unique<ScriptDriver>(Script::parseFile(options.scriptPath), options.scriptPath,
                                                    options.shotsDir.empty() ? "." : options.shotsDir);
            driver->setTextInputHook([host](const std::string& text) { return host->answerTextInput(text); });
            driver->setExpectationHook(ScriptValues::read);
            if (options.frames) driver->setFrameLimit(*options.frames);
            driver->start();
        } else if (options.frames) {
            // Without a script, --frames ends the run after that many frames.
            director->getScheduler()->schedule([director](float) { director->end(); }, &app, 0, 0,
                                               static_cast<float>(*options.frames / 60.0), false, "end");
        }
    });

    std::signal(SIGINT, onQuitSignal);
    std::signal(SIGTERM, onQuitSignal);
    const int code = app.run();
    HostServices::install(nullptr);
    // No request is left in flight when the servers go.
    HttpClient::destroyInstance();
    servers.stop();
    AudioEngine::end();
    if (options.has("print-peak-rss")) {
        std::printf("runner: peak RSS %.1f MiB\n", static_cast<double>(peakResidentKiB()) / 1024);
        std::fflush(stdout);
    }
    return std::max(code, driver ? driver->getExitCode() : 0);
}
