// The engine on its own: sprites, a Korean label with an outline, a nine-slice panel, particles and a list
// that scrolls, in a window or offscreen. A tap anywhere outside the list sparkles.
//   engine_demo                                       a window
//   engine_demo --headless --script FILE --shots DIR  offscreen, driven by a script
// The script's `expect` knows: scene (always "demo"), list-moved ("yes" once the list has been dragged).
#include "engine/engine.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/CommandLine.h"
#include "engine/platform/DesktopSetup.h"
#include "engine/platform/ScriptDriver.h"
#include "engine/scene/Label.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ListView.h"

#include <algorithm>
#include <cstdio>
#include <memory>

using namespace engine;

namespace {

constexpr float kWidth = 540, kHeight = 960;

Label* outlined(const std::string& text, float size) {
    Label* label = Label::createWithTTF(text, "font/BM-HANNA.ttf", size);
    label->enableOutline(Color4B(0, 0, 0, 255), 3);
    return label;
}

Scene* buildScene(ui::ListView*& listOut) {
    Scene* scene = Scene::create();
    Sprite* background = Sprite::create("sprite/bg_0.jpg");
    background->setPosition(Vec2(kWidth / 2, kHeight / 2));
    scene->addChild(background, -10);

    Label* title = outlined("엔진 데모: 달리기 한판!", 44);
    title->setPosition(Vec2(kWidth / 2, 900));
    scene->addChild(title, 5);

    // A dialog panel with its caption.
    Scale9Sprite* panel = Scale9Sprite::create("common/pop_up_0.png", Rect(25, 25, 10, 10));
    panel->setPreferredSize(Size(405, 240));
    panel->setPosition(Vec2(kWidth / 2, 700));
    scene->addChild(panel, 1);
    Label* message = Label::createWithTTF("게임에 필요한 권한을 요청합니다\n모든 권한 요청을 허가 해 주세요.",
                                          "font/BMDOHYEON_ttf.ttf", 22, Size(360, 0), TextHAlignment::CENTER);
    message->setTextColor(Color4B(60, 60, 60, 255));
    message->setPosition(Vec2(405.0f / 2, 150));
    panel->addChild(message);
    Sprite* button = Sprite::create("sprite/btn_8.png");
    button->setPosition(Vec2(405.0f / 2, 55));
    panel->addChild(button);

    // A runner's shadow and a spinning booster, to show rotation and fades.
    for (int i = 0; i < 3; ++i) {
        Sprite* glow = Sprite::create("sprite/character/base/booster.png");
        glow->setPosition(Vec2(120 + 150 * i, 500));
        glow->runAction(RepeatForever::create(Spawn::create(
            RotateBy::create(2, 360), Sequence::create(FadeTo::create(1, 90), FadeTo::create(1, 255)))));
        scene->addChild(glow, 2);
    }

    ParticleSystem* drift = ParticleSystem::create("particle/particle_texture.plist");
    if (drift) scene->addChild(drift, 50);

    // A list of twenty rows; drag it.
    ui::ListView* list = ui::ListView::create();
    list->setDirection(ui::ScrollView::Direction::VERTICAL);
    list->setBounceEnabled(true);
    list->setContentSize(Size(440, 300));
    list->setPosition(Vec2(50, 60));
    list->setItemsMargin(6);
    for (int i = 1; i <= 20; ++i) {
        ui::Widget* row = ui::Widget::create();
        row->setContentSize(Size(440, 52));
        LayerColor* fill = LayerColor::create(i % 2 ? Color4B(40, 90, 170, 220) : Color4B(30, 60, 120, 220));
        fill->setContentSize(Size(440, 52));
        row->addChild(fill);
        char text[64];
        std::snprintf(text, sizeof text, "%d번째 줄 — 끌어서 넘겨 보세요", i);
        Label* caption = Label::createWithTTF(text, "font/BMDOHYEON_ttf.ttf", 22);
        caption->setAnchorPoint(Vec2(0, 0.5f));
        caption->setPosition(Vec2(16, 26));
        row->addChild(caption);
        list->pushBackCustomItem(row);
    }
    scene->addChild(list, 10);
    listOut = list;

    // Taps outside the list sparkle.
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [scene, list](Touch* touch, Event*) {
        if (list->getBoundingBox().containsPoint(touch->getLocation())) return false;
        if (ParticleSystem* sparkle = ParticleSystem::create("particle/particle_touch.plist")) {
            sparkle->setPosition(touch->getLocation());
            sparkle->setDuration(0.2f);
            sparkle->setAutoRemoveOnFinish(true);
            scene->addChild(sparkle, 100);
        }
        return true;
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, scene);
    return scene;
}

class DemoApp : public Application {
public:
    explicit DemoApp(const CommandLine::Options& options) : _options(options) {}

    bool applicationDidFinishLaunching() override {
        Director* director = Director::getInstance();
        GLView* view = director->getOpenGLView();
        if (!view) {
            view = GLView::createWithRect("엔진 데모", Rect(0, 0, kWidth, kHeight));
            if (!view) return false;
            director->setOpenGLView(view);
        }
        view->setDesignResolutionSize(kWidth, kHeight, ResolutionPolicy::EXACT_FIT);
        director->setAnimationInterval(1.0 / 60);

        ui::ListView* list = nullptr;
        director->runWithScene(buildScene(list));
        _list = list;
        _listStart = list->getInnerContainerPosition();

        if (!_options.scriptPath.empty()) {
            _driver = std::make_unique<ScriptDriver>(Script::parseFile(_options.scriptPath), _options.scriptPath,
                                                     _options.shotsDir.empty() ? "." : _options.shotsDir);
            _driver->setExpectationHook([this](const std::string& name, const std::string&) -> std::optional<std::string> {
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
    applyDesktopOptions(options, "engine-demo", RUNNER_RESOURCE_DIR, Size(kWidth, kHeight));

    DemoApp app(options);
    const int code = app.run();
    AudioEngine::end();
    return std::max(code, app.exitCode());
}
