// The engine on its own: sprites, a Korean label with an outline, a nine-slice panel, particles and a list
// that scrolls, in a window or offscreen. A tap anywhere outside the list sparkles.
//   engine_demo                                       a window
//   engine_demo --headless --script FILE --shots DIR  offscreen, driven by a script
// The script's `expect` knows: scene (always "demo"), list-moved ("yes" once the list has been dragged).
#include "DemoScene.h"

#include "engine/engine.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/CommandLine.h"
#include "engine/platform/DesktopSetup.h"
#include "engine/platform/ScriptDriver.h"
#include "engine/ui/ListView.h"

#include <algorithm>
#include <cstdio>
#include <memory>

using namespace engine;

namespace {

class DemoApp : public Application {
public:
    explicit DemoApp(const CommandLine::Options& options) : _options(options) {}

    bool applicationDidFinishLaunching() override {
        Director* director = Director::getInstance();
        GLView* view = director->getOpenGLView();
        if (!view) {
            view = GLView::createWithRect("엔진 데모", Rect(0, 0, kDemoWidth, kDemoHeight));
            if (!view) return false;
            director->setOpenGLView(view);
        }
        view->setDesignResolutionSize(kDemoWidth, kDemoHeight, ResolutionPolicy::EXACT_FIT);
        director->setAnimationInterval(1.0 / 60);

        ui::ListView* list = nullptr;
        director->runWithScene(buildDemoScene(list));
        _list = list;
        _listStart = list->getInnerContainerPosition();

        if (!_options.scriptPath.empty()) {
            _driver = std::make_unique<ScriptDriver>(Script::parseFile(_options.scriptPath), _options.scriptPath,
                                                     _options.shotsDir.empty() ? "." : _options.shotsDir);
            _driver->setExpectationHook(
                [this](const std::string& name, const std::string&) -> std::optional<std::string> {
                    if (name == "scene") return std::string("demo");
                    if (name == "list-moved")
                        return std::string(_list->getInnerContainerPosition() == _listStart ? "no" : "yes");
                    return std::nullopt;
                });
            if (_options.frames) _driver->setFrameLimit(*_options.frames);
            _driver->start();
        } else if (_options.frames) {
            // Without a script, --frames ends the run after that many frames.
            director->getScheduler()->schedule([director](float) { director->end(); }, this, 0, 0,
                                               static_cast<float>(*_options.frames / 60.0), false, "end");
        }
        return true;
    }
    void applicationDidEnterBackground() override { Director::getInstance()->stopAnimation(); }
    void applicationWillEnterForeground() override { Director::getInstance()->startAnimation(); }

    int exitCode() { return _driver ? _driver->getExitCode() : 0; }

private:
    CommandLine::Options _options;
    std::unique_ptr<ScriptDriver> _driver;
    ui::ListView* _list = nullptr;
    Vec2 _listStart;
};

} // namespace

int main(int argc, char** argv) {
    CommandLine commandLine("engine_demo");
    if (!commandLine.parse(argc, argv)) {
        std::fprintf(stderr, "%s\n%s", commandLine.getError().c_str(), commandLine.getUsage().c_str());
        return 2;
    }
    const CommandLine::Options& options = commandLine.getOptions();
    if (options.help) {
        std::printf("%s", commandLine.getUsage().c_str());
        return 0;
    }
    applyDesktopOptions(options, "engine-demo", RUNNER_RESOURCE_DIR, Size(kDemoWidth, kDemoHeight));

    DemoApp app(options);
    const int code = app.run();
    AudioEngine::end();
    return std::max(code, app.exitCode());
}
