#include "desktop/LayerHostOverlay.h"

#include "ui/GameKeys.h"

#include "engine/Director.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {
constexpr Size kScreen(540, 960);
constexpr Size kPanel(440, 320);
const char* const kFont = "font/BM-HANNA.ttf";
} // namespace

LayerHostOverlay* LayerHostOverlay::create(const std::string& title, const std::string& message, int seconds,
                                           std::function<void()> done) {
    auto* layer = new LayerHostOverlay();
    if (!layer->init(title, message, seconds, std::move(done))) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool LayerHostOverlay::init(const std::string& title, const std::string& text, int seconds,
                            std::function<void()> doneCallback) {
    if (!Layer::init()) return false;
    setContentSize(kScreen);
    message = text;
    secondsLeft = seconds > 0 ? seconds : 0;
    done = std::move(doneCallback);

    addChild(LayerColor::create(Color4B(0, 0, 0, 170), kScreen.width, kScreen.height));
    LayerColor* panel = LayerColor::create(Color4B(250, 244, 228, 255), kPanel.width, kPanel.height);
    panel->setPosition((kScreen.width - kPanel.width) / 2, (kScreen.height - kPanel.height) / 2);
    addChild(panel);

    labelTitle = Label::createWithTTF(title, kFont, 34, Size(kPanel.width - 40, 0), TextHAlignment::CENTER);
    labelTitle->setTextColor(Color4B(90, 60, 30, 255));
    labelTitle->setPosition(kScreen.width / 2, kScreen.height / 2 + kPanel.height / 2 - 50);
    addChild(labelTitle);
    labelMessage = Label::createWithTTF("", kFont, 24, Size(kPanel.width - 40, kPanel.height - 120),
                                        TextHAlignment::CENTER, TextVAlignment::CENTER);
    labelMessage->setTextColor(Color4B(60, 60, 60, 255));
    labelMessage->setPosition(kScreen.width / 2, kScreen.height / 2 - 20);
    addChild(labelMessage);
    showRemaining();

    if (secondsLeft > 0) {
        auto* tick = Sequence::create(DelayTime::create(1.0f), CallFunc::create([this] {
                                          --secondsLeft;
                                          if (secondsLeft > 0)
                                              showRemaining();
                                          else
                                              close();
                                      }));
        runAction(Repeat::create(tick, static_cast<unsigned>(secondsLeft)));
    }
    return true;
}

void LayerHostOverlay::showRemaining() {
    if (secondsLeft > 0)
        labelMessage->setString(message + "\n\n" + std::to_string(secondsLeft) + "초");
    else
        labelMessage->setString(message + "\n\n화면을 누르면 닫힙니다");
}

bool LayerHostOverlay::attachToRunningScene() {
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene) return false;
    scene->addChild(this, kOverlayZOrder);
    return true;
}

void LayerHostOverlay::close() {
    if (closed) return;
    closed = true;
    // The callback may open the next overlay; this one is gone from the scene before it runs.
    retain();
    std::function<void()> finished = std::move(done);
    done = nullptr;
    stopAllActions();
    if (getParent()) removeFromParent();
    if (finished) finished();
    release();
}

void LayerHostOverlay::onEnter() {
    Layer::onEnter();
    touchListener = EventListenerTouchOneByOne::create();
    touchListener->setSwallowTouches(true);
    touchListener->onTouchBegan = [](Touch*, Event*) { return true; };
    touchListener->onTouchEnded = [this](Touch*, Event*) {
        if (secondsLeft == 0) close();
    };
    _eventDispatcher->addEventListenerWithSceneGraphPriority(touchListener, this);
    keyboardListener = EventListenerKeyboard::create();
    keyboardListener->onKeyPressed = [this](KeyCode key, Event* event) {
        if (secondsLeft != 0 || !GameKeys::isTap(key)) return;
        event->stopPropagation();
        close();
    };
    _eventDispatcher->addEventListenerWithSceneGraphPriority(keyboardListener, this);
}

void LayerHostOverlay::onExit() {
    if (touchListener) {
        _eventDispatcher->removeEventListener(touchListener);
        touchListener = nullptr;
    }
    if (keyboardListener) {
        _eventDispatcher->removeEventListener(keyboardListener);
        keyboardListener = nullptr;
    }
    Layer::onExit();
}
