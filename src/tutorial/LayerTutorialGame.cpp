#include "tutorial/LayerTutorialGame.h"

#include "api/ApplicationManager.h"
#include "app/SceneTutorial.h"
#include "data/ObjectMemberData.h"
#include "data/ObjectPlayerInfo.h"
#include "data/UserData.h"
#include "race/LayerPopUpResult.h"
#include "race/NodeBackground.h"
#include "race/NodeCharacter.h"
#include "race/NodeMiniMap.h"
#include "tutorial/LayerTutorial.h"
#include "ui/GameManager.h"
#include "util/CommonUtil.h"

#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/Animation.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/event/Touch.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"

#include <string>

using namespace engine;

namespace {
const char* const kFrameLoop = "frameLoop";
const char* const kSecFrameLoop = "secFrameLoop";
constexpr int kRunnerZ = 960;
constexpr int kFingerZ = 500;
const Vec2 kFingerAt(370, 350);
const Vec2 kRunnerStart(295, 0);
// The figure's size on the track, as in the race.
constexpr float kTrackFigureScale = 0.7f;
// The overlay takes touches again this long after the race has handed it a step.
constexpr float kTutorialTouchDelay = 0.7f;
constexpr float kFinishPause = 1.5f;

const char* const kStateNames[] = {"STATE_ROOM", "STATE_READY", "STATE_START", "STATE_FINISH", "STATE_GAMEOVER"};

ObjectMemberData* member() {
    return UserData::getInstance()->getObjectMemberData();
}

LayerTutorial* overlay() {
    SceneTutorial* scene = GameManager::getInstance()->getSceneTutorial();
    return scene ? scene->getLayerTutorial() : nullptr;
}
} // namespace

LayerTutorialGame::LayerTutorialGame() = default;

LayerTutorialGame::~LayerTutorialGame() {
    if (touchListener) _eventDispatcher->removeEventListener(touchListener);
    if (keyboardListener) _eventDispatcher->removeEventListener(keyboardListener);
    safeRelease(touchListener);
    safeRelease(keyboardListener);
    safeRelease(layerPopUpResult);
    safeRelease(animationFinger);
    safeRelease(runnerInfo);
}

bool LayerTutorialGame::init() {
    if (!Layer::init()) return false;
    setContentSize(Size(540, 960));
    state = -1;
    roomState = STATE_ROOM;
    isTimePose = -1;
    ObjectMemberData* own = member();

    nodeBackground = NodeBackground::create(kTutorialTiles, true);
    nodeBackground->setAnchorPoint(Vec2(0.5f, 1));
    nodeBackground->setPosition(270, 960);
    addChild(nodeBackground, 0);

    hud = RaceHud::build(this);
    // A race alone: no start time, no arrivals, no diagnostics.
    for (Node* node : {static_cast<Node*>(hud.spriteTimerBg), static_cast<Node*>(hud.labelClock),
                       static_cast<Node*>(hud.spriteBlindText), static_cast<Node*>(hud.labelTextUserIn),
                       static_cast<Node*>(hud.labelSendDelayTime), static_cast<Node*>(hud.spriteHeartBeat),
                       static_cast<Node*>(hud.labelDebug)})
        if (node) node->setVisible(false);
    hud.labelTrackRecord->setString("");
    hud.nodeMiniMap->setNodeBackground(nodeBackground);
    hud.nodeMiniMap->setMapNodeCharacter(&mapNodeCharacter);

    // Kept for the race layer's shape; the tutorial never opens it.
    layerPopUpResult = LayerPopUpResult::create();
    layerPopUpResult->retain();

    const bool buffed = own && GameManager::getInstance()->getCurrentServerTime() < own->getBoostBoosterFinishTime();
    hud.spriteUpgradeBuff->setVisible(buffed);
    boosterBuffState = buffed ? 0 : 1;

    runnerInfo = ObjectPlayerInfo::create();
    runnerInfo->retain();
    if (own) {
        runnerInfo->setMemberUID(own->getMemberUID());
        runnerInfo->setNickName(own->getNickName());
        runnerInfo->copyLookFrom(*own);
    }
    runnerInfo->setDistance(0);
    runnerInfo->setRunningSpeed(0);
    nodeCharacter = NodeCharacter::create(runnerInfo);
    nodeCharacter->setAnchorPoint(Vec2(0.5f, 0));
    nodeCharacter->setOpacity(255);
    nodeCharacter->setScale(kTrackFigureScale);
    nodeCharacter->setPosition(kRunnerStart.x, static_cast<float>(nodeBackground->getStartLinePosition()));
    nodeBackground->addChild(nodeCharacter, kRunnerZ);

    // The tutorial starts from an empty gauge whatever the member has stored.
    movement.start(RunnerMovement::abilitiesOf(own, buffed), nodeCharacter->getPositionY(), 0);

    std::vector<std::string> frames;
    for (int i : {1, 2, 3, 4, 5, 5, 4, 3, 2, 1}) frames.push_back("sprite/click_" + std::to_string(i) + ".png");
    animationFinger = Animation::create(frames, 0.01f);
    animationFinger->retain();
    spriteFinger = Sprite::create("sprite/click_1.png");
    spriteFinger->setAnchorPoint(Vec2(0, 1));
    spriteFinger->setPosition(kFingerAt);
    spriteFinger->setVisible(false);
    addChild(spriteFinger, kFingerZ);

    hud.nodeMiniMap->memberTutorial(runnerInfo->getMemberUID(), nodeCharacter->getPositionX());

    touchListener = EventListenerTouchOneByOne::create();
    touchListener->retain();
    touchListener->setSwallowTouches(true);
    touchListener->onTouchBegan = [this](Touch* touch, Event* event) { return onTouchBegan(touch, event); };
    _eventDispatcher->addEventListenerWithSceneGraphPriority(touchListener, this);
    touchListener->setEnabled(false);
    keyboardListener = EventListenerKeyboard::create();
    keyboardListener->retain();
    keyboardListener->onKeyReleased = [](KeyCode, Event*) {};
    _eventDispatcher->addEventListenerWithSceneGraphPriority(keyboardListener, this);
    keyboardListener->setEnabled(false);

    hud.showBoosterGauge(movement);
    nonTouchTimer = 0;
    touchCount = 0;
    GameManager::getInstance()->playBackGroundMusic("sound/bgm_3.mp3", true);
    return true;
}

void LayerTutorialGame::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    roomSetting(STATE_ROOM);
    memberInSetting();
}

void LayerTutorialGame::onExit() {
    unschedule(kFrameLoop);
    unschedule(kSecFrameLoop);
    hud.nodeMiniMap->stopMiniMapFrameLoopTutorial();
    Layer::onExit();
}

void LayerTutorialGame::roomSetting(int next) {
    ApplicationManager::ccLog("roomSetting");
    // The tutorial goes no further than the start; its finish is its own (finish()).
    if (next < STATE_ROOM || next > STATE_START) return;
    roomState = next;
    GameManager* game = GameManager::getInstance();
    switch (next) {
    case STATE_ROOM: {
        for (NodeCharacter* figure : listNodeCharacter) figure->removeFromParent();
        mapNodeCharacter.clear();
        listNodeCharacter.clear();
        hud.labelTrackRecord->setString(CommonUtil::getMilliSecondsToTime(UserData::getInstance()->getTrackRecord()));
        unschedule(kFrameLoop);
        schedule([this](float dt) { frameLoop(dt); }, kFrameLoop);
        break;
    }
    case STATE_READY:
        game->playEffectMusic("sound/effect_13.mp3");
        gameReady(0);
        for (NodeCharacter* figure : listNodeCharacter) figure->readyToRun();
        nodeCharacter->readyToRun();
        touchListener->setEnabled(true);
        keyboardListener->setEnabled(true);
        runAction(Sequence::create(DelayTime::create(1.0f), CallFunc::create([this] { roomSetting(STATE_START); })));
        break;
    case STATE_START:
        game->playEffectMusic("sound/effect_14.mp3");
        unschedule(kSecFrameLoop);
        schedule([this](float dt) { secFrameLoop(dt); }, 1.0f, kSecFrameLoop);
        gameStart();
        hud.nodeMiniMap->startMiniMapFrameLoopTutorial();
        if (!isScheduled(kFrameLoop)) schedule([this](float dt) { frameLoop(dt); }, kFrameLoop);
        nodeCharacter->startRunningAnimationTutorial();
        pointFinger();
        break;
    default:
        break;
    }
    ApplicationManager::ccLog("%s end", kStateNames[next]);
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

// ---- every frame ----

void LayerTutorialGame::frameLoop(float dt) {
    movement.passTapBlock(dt);
    if (isTimePose == 0) return;
    nonTouchTimer += dt;
    if (roomState == STATE_START) {
        const float k = dt / RunnerMovement::kFrameSeconds;
        const float v = movement.getSpeed();
        const float startLine = static_cast<float>(nodeBackground->getStartLinePosition());
        const float endLine = static_cast<float>(nodeBackground->getEndLinePosition());
        movement.setY(nodeCharacter->getPositionY());
        const RunnerMovement::Frame frame = movement.step(dt, startLine, endLine);
        nodeCharacter->setPositionY(movement.getY());
        nodeBackground->setPositionY(nodeBackground->getPositionY() + v * k);
        distance = static_cast<int>(static_cast<float>(distance) + v * k);
        runnerInfo->setDistance(distance);

        if (isTimePose == -1 &&
            startLine - nodeCharacter->getPositionY() > static_cast<float>(nodeBackground->getTotalDistance() / 2)) {
            halfwayStop();
            // The race stands from this frame on, as it is.
            runnerInfo->setRunningSpeed(movement.getSpeed());
            return;
        }
        if (frame.finishedNow) {
            runnerInfo->setRunningSpeed(v);
            finish();
            return;
        }
        if (frame.ranThisFrame) {
            hud.showRecord(movement.getRecord());
            hud.showRank(1, 1);
        }
        runnerInfo->setRunningSpeed(movement.getSpeed());
        hud.showSpeed(movement.getSpeed(), frame.runGauge);
    }
    hud.spritePlayEffect->setVisible(movement.getSpeed() >= 10);
}

void LayerTutorialGame::halfwayStop() {
    isTimePose = 0;
    spriteFinger->stopAllActions();
    spriteFinger->setVisible(false);
    hud.spritePlayEffect->pause();
    touchListener->setEnabled(false);
    keyboardListener->setEnabled(false);
    tellTutorial();
}

void LayerTutorialGame::finish() {
    roomState = STATE_GAMEOVER;
    hud.stopBoosterDrain();
    movement.setMoveState(RunnerMovement::MOVE_STOPPED);
    hideUI();
    GameManager::getInstance()->playEffectMusic("sound/effect_4.mp3");
    nodeCharacter->startframeLoopEndTutorial();
    unschedule(kSecFrameLoop);
    spriteFinger->stopAllActions();
    spriteFinger->setVisible(false);
    runAction(Sequence::create(DelayTime::create(kFinishPause), CallFunc::create([this] { tellTutorial(); })));
}

void LayerTutorialGame::tellTutorial() {
    LayerTutorial* tutorial = overlay();
    if (!tutorial) return;
    tutorial->next(nullptr, nullptr);
    runAction(Sequence::create(DelayTime::create(kTutorialTouchDelay), CallFunc::create([] {
                                   if (LayerTutorial* later = overlay())
                                       if (later->getTouchListener()) later->getTouchListener()->setEnabled(true);
                               })));
}

void LayerTutorialGame::secFrameLoop(float) {
    touchHistory.push_back(touchCount);
    touchCount = 0;
}

// ---- taps and the booster ----

bool LayerTutorialGame::onTouchBegan(Touch* touch, Event*) {
    if (state == -1) return false;
    const Vec2 point = touch->getLocation();
    const bool onBooster = CommonUtil::contains(hud.spriteBoost, point);
    // Standing still halfway: only the booster button, which sets the race going again.
    if (isTimePose == 0) {
        if (!onBooster) return false;
        isTimePose = 1;
        callBackBooster();
        hud.spritePlayEffect->resume();
        pointFinger();
        return true;
    }
    const bool open = movement.getCanTouch();
    const RunnerMovement::Tap tap = movement.tap(onBooster, roomState == STATE_START);
    if (tap == RunnerMovement::Tap::REFUSED) return false;
    if (open) touchEffect(convertToNodeSpace(point));
    if (tap == RunnerMovement::Tap::FIRE_BOOSTER) {
        callBackBooster();
    } else if (hud.showTap(tap, movement)) {
        ++touchCount;
        nonTouchTimer = 0;
    }
    return true;
}

void LayerTutorialGame::callBackBooster() {
    hud.fireBooster(
        movement, kBoosterSeconds, [this] { nodeCharacter->effectBoosterTutorial(); }, [this] { boosterDrained(); });
}

void LayerTutorialGame::boosterDrained() {
    hud.dimBoosterButton();
    nonTouchTimer = 0;
    movement.boosterEnded();
}

void LayerTutorialGame::touchEffect(const Vec2& point) {
    hud.showTouchEffect(point);
}

void LayerTutorialGame::gameReady(int) {
    hud.showReady();
}

void LayerTutorialGame::gameStart() {
    hud.showStart();
    state = 0;
    movement.setMoveState(RunnerMovement::MOVE_RUNNING);
}

void LayerTutorialGame::hideUI() {
    hud.slideAway();
}
