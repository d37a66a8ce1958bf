#include "tutorial/LayerTutorialGame.h"

#include "data/ObjectPlayerInfo.h"
#include "race/NodeBackground.h"
#include "race/NodeCharacter.h"
#include "tutorial/LayerTutorial.h"
#include "ui/GameManager.h"
#include "util/CommonUtil.h"

#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/Animation.h"
#include "engine/event/EventListener.h"
#include "engine/scene/Sprite.h"

#include <string>

using namespace engine;

namespace {
// The runner's lane: it starts at x 295.
constexpr int kRunnerLane = 5;
constexpr int kFingerZ = 500;
const Vec2 kFingerAt(370, 350);
// Past the end line the runner slows down by this factor a frame.
constexpr float kEndFactor = 0.94f;
// The overlay takes touches again this long after the race has handed it a step.
constexpr float kTutorialTouchDelay = 0.7f;
constexpr float kFinishPause = 1.5f;

// The overlay over the race: its sibling in the tutorial scene.
LayerTutorial* overlayOf(const Node* race) {
    if (!race->getParent()) return nullptr;
    for (Node* child : race->getParent()->getChildren())
        if (auto* found = dynamic_cast<LayerTutorial*>(child)) return found;
    return nullptr;
}
} // namespace

LayerTutorialGame::LayerTutorialGame() : LayerGame(kRunnerLane) {}

LayerTutorialGame::~LayerTutorialGame() {
    safeRelease(animationFinger);
}

NodeBackground* LayerTutorialGame::createTrack() {
    return NodeBackground::create(kTutorialTiles, true);
}

bool LayerTutorialGame::init() {
    if (!LayerGame::init()) return false;
    isTimePose = -1;
    boosterDuration = kBoosterSeconds;
    nodeCharacter->setFixedEndFactor(kEndFactor);

    std::vector<std::string> frames;
    for (int i : {1, 2, 3, 4, 5, 5, 4, 3, 2, 1}) frames.push_back("sprite/click_" + std::to_string(i) + ".png");
    animationFinger = Animation::create(frames, 0.01f);
    animationFinger->retain();
    spriteFinger = Sprite::create("sprite/click_1.png");
    spriteFinger->setAnchorPoint(Vec2(0, 1));
    spriteFinger->setPosition(kFingerAt);
    spriteFinger->setVisible(false);
    addChild(spriteFinger, kFingerZ);

    // Touches wait for the overlay's word (the ready call), and taps for the go image.
    getTouchListener()->setEnabled(false);
    getKeyboardListener()->setEnabled(false);
    state = -1;
    return true;
}

void LayerTutorialGame::roomSetting(int next) {
    if (next > STATE_START) return;
    LayerGame::roomSetting(next);
    if (next == STATE_READY) {
        getTouchListener()->setEnabled(true);
        getKeyboardListener()->setEnabled(true);
        runAction(Sequence::create(DelayTime::create(1.0f), CallFunc::create([this] { roomSetting(STATE_START); })));
    } else if (next == STATE_START) {
        pointFinger();
    }
}

void LayerTutorialGame::pointFinger() {
    spriteFinger->stopAllActions();
    spriteFinger->setRotation(0);
    spriteFinger->setPosition(kFingerAt);
    spriteFinger->setVisible(true);
    spriteFinger->runAction(RepeatForever::create(Sequence::create(
        CallFunc::create(
            [this] { touchEffect(spriteFinger->getPosition() + Vec2(LayerTutorial::kTipX, -LayerTutorial::kTipY)); }),
        Animate::create(animationFinger))));
}

// ---- the race's frames, where the tutorial steps in ----

bool LayerTutorialGame::paceMoved() {
    const float startLine = static_cast<float>(nodeBackground->getStartLinePosition());
    if (isTimePose != -1 ||
        startLine - nodeCharacter->getPositionY() <= static_cast<float>(nodeBackground->getTotalDistance() / 2))
        return true;
    // The race stands from this frame on, as it is.
    halfwayStop();
    return false;
}

void LayerTutorialGame::halfwayStop() {
    isTimePose = 0;
    spriteFinger->stopAllActions();
    spriteFinger->setVisible(false);
    hud.spritePlayEffect->pause();
    getTouchListener()->setEnabled(false);
    getKeyboardListener()->setEnabled(false);
    tellTutorial();
}

// No result and no disconnect: the runner slows down from its last speed while the overlay takes over, and
// the music goes on.
bool LayerTutorialGame::ownRunFinished(float speedBefore) {
    roomState = STATE_GAMEOVER;
    movement.setMoveState(RunnerMovement::MOVE_STOPPED);
    GameManager::getInstance()->playEffectMusic("sound/effect_4.mp3");
    getPaceInfo()->setRunningSpeed(speedBefore);
    nodeCharacter->startframeLoopEnd();
    spriteFinger->stopAllActions();
    spriteFinger->setVisible(false);
    // No result popup comes: the HUD stays with the runner's last place and speed, and the time is shown on
    // its own panel too, the one thing a first race ends with.
    hud.showFinishRecord(movement.getRecord());
    runAction(Sequence::create(DelayTime::create(kFinishPause), CallFunc::create([this] { tellTutorial(); })));
    return false;
}

void LayerTutorialGame::tellTutorial() {
    LayerTutorial* tutorial = overlayOf(this);
    if (!tutorial) return;
    tutorial->next(nullptr, nullptr);
    runAction(Sequence::create(DelayTime::create(kTutorialTouchDelay), CallFunc::create([this] {
                                   if (LayerTutorial* later = overlayOf(this))
                                       if (later->getTouchListener()) later->getTouchListener()->setEnabled(true);
                               })));
}

// ---- taps ----

bool LayerTutorialGame::tapAt(const Vec2& point) {
    if (state == -1 || isTimePose != 0) return LayerGame::tapAt(point);
    if (!CommonUtil::contains(hud.spriteBoost, point)) return false;
    isTimePose = 1;
    callBackBooster();
    hud.spritePlayEffect->resume();
    pointFinger();
    return true;
}
