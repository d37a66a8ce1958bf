/*
 * Builds a modal panel over the running scene and closes it by countdown or by input, handing
 * control back through a callback. init lays out the picture and labels and, for a positive time,
 * starts a repeated one-second action that lowers secondsLeft. That counter is what the rest
 * consults: showRemaining picks the status line from it, and the touch and key handlers act only
 * once it is zero. Countdown, tap and key all end in close, which runs the callback at most once.
 * The input listeners live from onEnter to onExit.
 */
#include "desktop/LayerHostOverlay.h"

#include "ui/GameKeys.h"

#include "engine/Director.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {
constexpr Size kScreen(540, 960);
// Places on the panel picture (460 x 380, centred on the screen): the title on its bar, the picture, the
// message and the status line under it.
constexpr float kTitleY = 629, kPictureY = 545, kMessageY = 438, kStatusY = 334;
// Both widths stay inside the 460 wide panel: a 400 wide text leaves 30 free on each side.
constexpr float kTitleWidth = 300, kTextWidth = 400;
const char* const kFont = "font/BM-HANNA.ttf";
const Color4B kTitleOutline(20, 48, 90, 255);
const Color4B kMessageColour(70, 52, 30, 255);
const Color4B kStatusColour(130, 110, 90, 255);

// A single line that would not fit its width shrinks to it.
void fit(Label* label, float width) {
    const float w = label->getContentSize().width;
    // A 400 wide title with 300 allowed gets scale 0.75, while a 200 wide one keeps 1.0. An empty
    // label has no width and takes the 1.0 branch, so nothing is divided by zero.
    label->setScale(w > width ? width / w : 1.0f);
}
} // namespace

LayerHostOverlay* LayerHostOverlay::create(const std::string& title, const std::string& message, int seconds,
                                           std::function<void()> done, const char* picture) {
    auto* layer = new LayerHostOverlay();
    if (!layer->init(title, message, seconds, std::move(done), picture)) {
        // A plain delete is right here because autorelease has not been called yet; after it the
        // pool would release the layer a second time.
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool LayerHostOverlay::init(const std::string& title, const std::string& text, int seconds,
                            std::function<void()> doneCallback, const char* picture) {
    if (!Layer::init()) return false;
    setContentSize(kScreen);
    message = text;
    // A negative time counts as zero. The input handlers test for exactly zero, so a negative
    // value kept here would leave the overlay deaf to taps.
    secondsLeft = seconds > 0 ? seconds : 0;
    done = std::move(doneCallback);

    addChild(LayerColor::create(Color4B(0, 0, 0, 170), kScreen.width, kScreen.height));
    Sprite* panel = Sprite::create("sprite/host_panel.png");
    panel->setPosition(kScreen.width / 2, kScreen.height / 2);
    addChild(panel);
    if (picture) {
        Sprite* sign = Sprite::create(picture);
        sign->setPosition(kScreen.width / 2, kPictureY);
        addChild(sign);
    }

    labelTitle = Label::createWithTTF(title, kFont, 30);
    labelTitle->enableOutline(kTitleOutline, 3);
    labelTitle->setPosition(kScreen.width / 2, kTitleY);
    fit(labelTitle, kTitleWidth);
    addChild(labelTitle);
    labelMessage = Label::createWithTTF(message, kFont, 26, Size(kTextWidth, 0), TextHAlignment::CENTER);
    labelMessage->setTextColor(kMessageColour);
    labelMessage->setPosition(kScreen.width / 2, kMessageY);
    addChild(labelMessage);
    labelStatus = Label::createWithTTF("", kFont, 20);
    labelStatus->setTextColor(kStatusColour);
    labelStatus->setPosition(kScreen.width / 2, kStatusY);
    addChild(labelStatus);
    showRemaining();

    if (secondsLeft > 0) {
        auto* tick = Sequence::create(DelayTime::create(1.0f), CallFunc::create([this] {
                                          --secondsLeft;
                                          if (secondsLeft > 0)
                                              showRemaining();
                                          else
                                              close();
                                      }));
        // The repeat count equals the starting seconds, so the last run is the one that closes.
        // With 3, the runs leave 2, 1 and 0, and the third calls close instead of updating the
        // status line.
        runAction(Repeat::create(tick, static_cast<unsigned>(secondsLeft)));
    }
    return true;
}

void LayerHostOverlay::showRemaining() {
    if (secondsLeft > 0)
        labelStatus->setString(std::to_string(secondsLeft) + "초 후에 닫힙니다");
    else
        labelStatus->setString("화면을 누르면 닫힙니다");
}

bool LayerHostOverlay::attachToRunningScene() {
    Scene* scene = Director::getInstance()->getRunningScene();
    // On this path nothing is attached and done has not run.
    if (!scene) return false;
    scene->addChild(this, kOverlayZOrder);
    return true;
}

void LayerHostOverlay::close() {
    if (closed) return;
    // Set before anything else, so a second close, even one made from within the callback, returns
    // at once.
    closed = true;
    // The callback may open the next overlay; this one is gone from the scene before it runs.
    retain();
    // Moved to a local so that the member is already empty while the callback runs. The retain
    // above keeps the layer alive when its parent held the last reference.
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
        // During the countdown the touch is still claimed, but its release does nothing.
        if (secondsLeft == 0) close();
    };
    _eventDispatcher->addEventListenerWithSceneGraphPriority(touchListener, this);
    keyboardListener = EventListenerKeyboard::create();
    keyboardListener->onKeyPressed = [this](KeyCode key, Event* event) {
        event->stopPropagation();
        if (secondsLeft == 0 && GameKeys::isTap(key)) close();
    };
    keyboardListener->onKeyReleased = [this](KeyCode key, Event* event) {
        event->stopPropagation();
        if (key == KeyCode::BACK && secondsLeft == 0) close();
    };
    _eventDispatcher->addEventListenerWithSceneGraphPriority(keyboardListener, this);
}

void LayerHostOverlay::onExit() {
    // Both listeners capture this layer, so they are taken off when it leaves the scene; clearing
    // the pointers lets a later onEnter make new ones.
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
