/*
 * Runs the race screen: it builds the track, HUD and runners, turns taps into the player's speed
 * and tells the session how he runs. roomSetting switches the stages: the room places the figures
 * and starts frameLoop, the start sets everybody running, and the game over ends the session and
 * opens the result. In a server race the player exists twice, as a hidden pace node that movement
 * drives and as a visible figure ranked among the others; in a race alone the pace node is the
 * visible runner. Arrivals and leavers come from UserData's lists, which are emptied as they are
 * handled.
 */
#include "race/LayerGame.h"

#include "api/ApplicationManager.h"
#include "data/ObjectMemberData.h"
#include "data/ObjectPlayerInfo.h"
#include "data/UserData.h"
#include "net/TcpManager.h"
#include "race/LayerPopUpResult.h"
#include "race/LayerPopUpRoulette.h"
#include "race/NodeBackground.h"
#include "race/NodeCharacter.h"
#include "race/NodeMiniMap.h"
#include "ui/GameKeys.h"
#include "ui/GameManager.h"
#include "ui/LayoutMarks.h"
#include "util/CommonUtil.h"

#include "engine/Director.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/event/Touch.h"
#include "engine/platform/AudioEngine.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {
const char* const kFrameLoop = "frameLoop";
const char* const kSecFrameLoop = "secFrameLoop";
const char* const kHeartBeatFrameLoop = "heartBeatFrameLoop";
constexpr int kCountdownZ = 1000;
constexpr int kPaceZ = 960;

// Looked up by the state's number, so the order has to follow the STATE_ values; roomSetting turns
// away numbers outside them before it reads a name.
const char* const kStateNames[] = {"STATE_ROOM", "STATE_READY", "STATE_START", "STATE_FINISH", "STATE_GAMEOVER"};

ObjectMemberData* member() {
    return UserData::getInstance()->getObjectMemberData();
}
int64_t serverNow() {
    return GameManager::getInstance()->getCurrentServerTime();
}

// Lanes count from 1 and stand 50 apart: lane 1 is at x 95, lane 2 at 145, lane 5 at 295.
float laneX(int lane) {
    return static_cast<float>(50 * (lane - 1) + 95);
}
float laneX(const ObjectPlayerInfo* info) {
    return laneX(info->getLineNumber());
}

// Our runner pictures draw a body about 70 points wide; on the track the lanes are 50 apart, so the figures
// run at this size there.
constexpr float kTrackFigureScale = 0.7f;
constexpr float kLaneWidth = 50;
// A runner's name reads at the figure's own 16 points on the screen, whatever the figure's scale, under his
// feet (where no leg covers it) on a dark plate (it is white, as the start line is). Every other lane's name
// stands a row lower, so each has two lanes' width before it meets a neighbour's.
constexpr float kNameRoom = 2 * kLaneWidth - 6;
constexpr float kNameRow = 22;
const engine::Color3B kNamePlate(14, 24, 44);
constexpr uint8_t kNamePlateOpacity = 190;

void dressNickName(NodeCharacter* figure, int lane) {
    engine::Label* name = figure->getLabelNickName();
    if (!name || name->getString().empty()) return;
    const float upright = 1 / kTrackFigureScale;
    const float width = name->getContentSize().width;
    // upright cancels the figure's own 0.7, so a name that fits is drawn at its true width. One
    // too wide is shrunk further: 188 points against a room of 94 gives half of upright, which
    // shows 94 wide on the track.
    name->setScale(width > kNameRoom ? upright * kNameRoom / width : upright);
    name->setAnchorPoint(Vec2(0.5f, 1));
    // The name hangs from its top edge. The offset is in the figure's own units, so 22 is divided
    // by 0.7 (about 31) to come out as 22 on the track for even lanes.
    name->setPositionY(lane % 2 == 0 ? -kNameRow * upright : 0);
    // Runners pass one another and the HUD: their names may cross then (at the line they stand clear).
    LayoutMarks::sitsOn(name);
    if (!name->getChildByName("plate")) {
        auto* plate = engine::Scale9Sprite::create("common/toast_layout.png", engine::Rect(20, 20, 0, 0));
        plate->setName("plate");
        plate->setColor(kNamePlate);
        plate->setOpacity(kNamePlateOpacity);
        plate->setAnchorPoint(Vec2(0.5f, 0.5f));
        name->addChild(plate, -1);
    }
    auto* plate = static_cast<engine::Scale9Sprite*>(name->getChildByName("plate"));
    // Measured without the name's scale, since the plate is the name's child and shrinks with it:
    // a text of 60 by 20 gets a plate of 70 by 22, centred.
    const engine::Size text = name->getContentSize();
    plate->setPreferredSize(engine::Size(text.width + 10, text.height + 2));
    plate->setPosition(text.width / 2, text.height / 2);
}
} // namespace

LayerGame::LayerGame() = default;

LayerGame::LayerGame(int lane) : soloLane(lane) {}

LayerGame::~LayerGame() {
    if (touchListener) _eventDispatcher->removeEventListener(touchListener);
    if (keyboardListener) _eventDispatcher->removeEventListener(keyboardListener);
    safeRelease(touchListener);
    safeRelease(keyboardListener);
    safeRelease(layerPopUpResult);
    safeRelease(layerPopUpRoulette);
    safeRelease(paceInfo);
}

RaceSession& LayerGame::session() {
    if (alone()) return localSession;
    return *TcpManager::getInstance();
}

NodeBackground* LayerGame::createTrack() {
    return RaceHud::createTrack(UserData::getInstance()->getArenaID());
}

bool LayerGame::init() {
    if (!Layer::init()) return false;
    setContentSize(Size(540, 960));
    // While this is -1 tapAt refuses taps; init sets it to 0 once everything a tap uses exists.
    state = -1;
    roomState = STATE_ROOM;
    UserData* user = UserData::getInstance();
    ObjectMemberData* own = member();

    nodeBackground = createTrack();
    nodeBackground->setAnchorPoint(Vec2(0.5f, 1));
    nodeBackground->setPosition(270, 960);
    addChild(nodeBackground, 0);

    hud = RaceHud::build(this);
    if (alone()) {
        // No start time, no arrivals, no diagnostics: they are the server's.
        for (Node* node : {static_cast<Node*>(hud.spriteTimerBg), static_cast<Node*>(hud.labelClock),
                           static_cast<Node*>(hud.spriteBlindText), static_cast<Node*>(hud.labelTextUserIn),
                           static_cast<Node*>(hud.labelSendDelayTime), static_cast<Node*>(hud.spriteHeartBeat),
                           static_cast<Node*>(hud.labelDebug)})
            if (node) node->setVisible(false);
        hud.labelTrackRecord->setString("");
    }
    hud.nodeMiniMap->setNodeBackground(nodeBackground);
    // The mini map gets the map's address, so it sees figures put in later. A race alone has its
    // own map, because its pace node is not among the room's figures.
    hud.nodeMiniMap->setMapNodeCharacter(alone() ? &soloFigures : &mapNodeCharacter);

    layerPopUpResult = LayerPopUpResult::create();
    layerPopUpResult->retain();
    // A race alone has no result: its popup is kept for the layer's shape and never opened.
    if (!alone()) {
        layerPopUpRoulette = LayerPopUpRoulette::create();
        layerPopUpRoulette->retain();
        for (LayerPopUpBase* popup :
             {static_cast<LayerPopUpBase*>(layerPopUpResult), static_cast<LayerPopUpBase*>(layerPopUpRoulette)}) {
            popup->setAnchorPoint(Vec2(0.5f, 0.5f));
            popup->setPosition(270, 480);
        }
        layerPopUpResult->setLayerPopUpRoulette(layerPopUpRoulette);
        layerPopUpResult->setBoosterGauageSource([this] { return movement.getGauge(); });
    }

    paceInfo = ObjectPlayerInfo::create();
    paceInfo->retain();
    if (own) {
        paceInfo->setMemberUID(own->getMemberUID());
        paceInfo->copyLookFrom(*own);
    }
    // The pace node carries no name, but in a race alone, where it is the runner the player sees.
    paceInfo->setNickName(alone() && own ? own->getNickName() : "");
    paceInfo->setDistance(0);
    paceInfo->setRunningSpeed(0);
    nodeCharacter = NodeCharacter::create(paceInfo);
    nodeCharacter->setAnchorPoint(Vec2(0.5f, 0));
    if (alone()) {
        nodeCharacter->setOpacity(255);
        nodeCharacter->setScale(kTrackFigureScale);
        nodeCharacter->setPosition(laneX(soloLane), static_cast<float>(nodeBackground->getStartLinePosition()));
        dressNickName(nodeCharacter, soloLane);
    } else {
        nodeCharacter->setPosition(270, static_cast<float>(nodeBackground->getBackgroundHight() - 480));
        // Hidden, yet it carries the player's run: paceStep moves it and reports that run, while
        // the player watches the figure addFigure makes for him.
        nodeCharacter->setOpacity(0);
    }
    nodeBackground->addChild(nodeCharacter, kPaceZ);

    const bool buffed = own && serverNow() < own->getBoostBoosterFinishTime();
    hud.spriteUpgradeBuff->setVisible(buffed);
    boosterBuffState = buffed ? 0 : 1;

    // movement.start below reads the pace node's height, so the node has to be in place by now.
    const RunnerMovement::Abilities abilities = RunnerMovement::abilitiesOf(own, buffed);
    if (own) boosterDuration = own->getBoosterDurationPlusItem();
    // A race alone starts from an empty gauge whatever the member keeps, and never writes it back.
    movement.start(abilities, nodeCharacter->getPositionY(), alone() ? 0 : user->getBoosterGauage());
    hud.showBoosterGauge(movement);
    // A gauge kept from before may be full already, and then the button is lit from the start.
    // Without the test for a positive maximum an empty gauge would count as full when the maximum
    // is 0.
    if (abilities.boosterMax > 0 && movement.getGauge() >= static_cast<float>(abilities.boosterMax))
        hud.lightBoosterButton();

    if (alone()) {
        soloFigures.insert(paceInfo->getMemberUID(), nodeCharacter);
        hud.nodeMiniMap->memberIn(paceInfo->getMemberUID());
    }

    nonTouchTimer = 0;
    // Larger than any number finishCountdown shows, so the first one passes its test for a lower
    // number.
    countDown = 10000;
    countDelay = 0;
    isHeartBeatCheck = !alone();
    lastHeartBeatTime = serverNow();
    touchCount = 0;
    // Empty lines fill the list, so addJoinLine can drop the oldest one from the first arrival on.
    joinLines.assign(kJoinLines, "");

    touchListener = EventListenerTouchOneByOne::create();
    touchListener->retain();
    touchListener->setSwallowTouches(true);
    touchListener->onTouchBegan = [this](Touch* touch, Event* event) { return onTouchBegan(touch, event); };
    _eventDispatcher->addEventListenerWithSceneGraphPriority(touchListener, this);
    // The Back key is taken and ignored: a race is left only by its end or a lost connection.
    keyboardListener = EventListenerKeyboard::create();
    keyboardListener->retain();
    keyboardListener->onKeyReleased = [](KeyCode, Event*) {};
    keyboardListener->onKeyPressed = [this](KeyCode key, Event* event) { onKeyPressed(key, event); };
    _eventDispatcher->addEventListenerWithSceneGraphPriority(keyboardListener, this);

    if (!alone()) schedule([this](float dt) { heartBeatFrameLoop(dt); }, 0.5f, kHeartBeatFrameLoop);
    GameManager::getInstance()->playBackGroundMusic("sound/bgm_3.mp3", true);
    state = 0;
    return true;
}

void LayerGame::onEnter() {
    Layer::onEnter();
    session().join(*this);
}

void LayerGame::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    // The order matters: STATE_ROOM clears the track and rebuilds it from the room list, and
    // memberInSetting then adds the waiting arrivals to the track and to that list. The other way
    // round the arrivals' new figures would be removed and built again without the marker over the
    // player's own.
    roomSetting(STATE_ROOM);
    // A race alone has nobody to take in.
    if (!alone()) memberInSetting();
}

void LayerGame::onExit() {
    // Through the session joined: the race server's manager may have been started over since.
    if (RaceSession* joined = getJoinedSession()) joined->leave(*this);
    unschedule(kFrameLoop);
    unschedule(kSecFrameLoop);
    unschedule(kHeartBeatFrameLoop);
    hud.nodeMiniMap->stopMiniMapFrameLoop();
    Layer::onExit();
}

bool LayerGame::isRaceShowing() const {
    engine::Scene* scene = getScene();
    return scene && engine::Director::getInstance()->getRunningScene() == scene;
}

int LayerGame::getRaceDistance() const {
    return nodeBackground->getTotalDistance();
}

int64_t LayerGame::ownMemberUID() const {
    ObjectMemberData* own = member();
    return own ? own->getMemberUID() : 0;
}

// ---- the server's steps ----

void LayerGame::roomSetting(int next) {
    ApplicationManager::ccLog("roomSetting");
    if (next < STATE_ROOM || next > STATE_GAMEOVER) return;
    roomState = next;
    GameManager* game = GameManager::getInstance();
    switch (next) {
    case STATE_ROOM: {
        for (NodeCharacter* figure : listNodeCharacter) figure->removeFromParent();
        mapNodeCharacter.clear();
        listNodeCharacter.clear();
        // The room's players, as a race alone builds them too (the tutorial adds nobody to the list, so its own
        // runner, the pace node, is normally alone on the track).
        RefVector<ObjectPlayerInfo>* room = UserData::getInstance()->getListRoomPlayerInfo();
        for (size_t i = room->size(); i-- > 0;) addFigure(room->at(i));
        hud.labelTrackRecord->setString(CommonUtil::getMilliSecondsToTime(UserData::getInstance()->getTrackRecord()));
        unschedule(kFrameLoop);
        schedule([this](float dt) { frameLoop(dt); }, kFrameLoop);
        break;
    }
    case STATE_READY:
        game->playEffectMusic("sound/effect_13.mp3");
        hud.spriteTimerBg->setVisible(false);
        hud.spriteBlindText->setVisible(false);
        gameReady(0);
        for (NodeCharacter* figure : listNodeCharacter) figure->readyToRun();
        nodeCharacter->readyToRun();
        break;
    case STATE_START:
        game->playEffectMusic("sound/effect_14.mp3");
        unschedule(kSecFrameLoop);
        schedule([this](float dt) { secFrameLoop(dt); }, 1.0f, kSecFrameLoop);
        gameStart();
        hud.nodeMiniMap->startMiniMapFrameLoop();
        if (!isScheduled(kFrameLoop)) schedule([this](float dt) { frameLoop(dt); }, kFrameLoop);
        for (NodeCharacter* figure : listNodeCharacter) {
            figure->startRunningAnimation();
            figure->startFrameLoopMove();
        }
        nodeCharacter->startRunningAnimation();
        break;
    // The new roomState does the work: frameLoop goes on stepping the pace and adds
    // finishCountdown.
    case STATE_FINISH:
        ApplicationManager::ccLog("STATE_FINISH");
        break;
    case STATE_GAMEOVER:
        // In a server race endRace closes the connection, so silence is expected from here on. The
        // flag is lowered as well as the timer stopped, because checkPauseResumeTime tests the
        // flag and does not run from that timer.
        session().endRace();
        isHeartBeatCheck = false;
        unschedule(kFrameLoop);
        unschedule(kHeartBeatFrameLoop);
        hud.nodeMiniMap->stopMiniMapFrameLoop();
        AudioEngine::getInstance()->stopBackgroundMusic();
        layerPopUpResult->openPopUp();
        break;
    }
    ApplicationManager::ccLog("%s end", kStateNames[next]);
}

NodeCharacter* LayerGame::addFigure(ObjectPlayerInfo* info) {
    const int64_t uid = info->getMemberUID();
    // A runner who comes in again replaces his old figure.
    if (NodeCharacter* old = mapNodeCharacter.at(uid)) {
        old->removeFromParent();
        listNodeCharacter.eraseObject(old);
        mapNodeCharacter.erase(uid);
    }
    NodeCharacter* figure = NodeCharacter::create(info);
    figure->setAnchorPoint(Vec2(0.5f, 0));
    figure->setCascadeOpacityEnabled(true);
    figure->setPosition(laneX(info), static_cast<float>(nodeBackground->getStartLinePosition()));
    figure->setScale(kTrackFigureScale);
    dressNickName(figure, info->getLineNumber());
    figure->setRaceFigures(&mapNodeCharacter, &listNodeCharacter);
    nodeBackground->addChild(figure, 1);
    mapNodeCharacter.insert(uid, figure);
    listNodeCharacter.pushBack(figure);
    hud.nodeMiniMap->memberIn(uid);
    return figure;
}

void LayerGame::memberInSetting() {
    UserData* user = UserData::getInstance();
    RefVector<ObjectPlayerInfo>* arrivals = user->getListInPlayerInfo();
    // Going down from the end lets each entry be erased without moving those still to come.
    // Arrivals queued as A, B are therefore taken in as B, A, and their lines appear in that
    // order.
    for (size_t i = arrivals->size(); i-- > 0;) {
        ObjectPlayerInfo* info = arrivals->at(i);
        user->getMapRoomPlayerInfo()->insert(info->getMemberUID(), info);
        user->getListRoomPlayerInfo()->pushBack(info);
        NodeCharacter* figure = addFigure(info);
        if (info->getMemberUID() == ownMemberUID()) {
            auto* marker = Sprite::create("sprite/location.png");
            marker->setAnchorPoint(Vec2(0.5f, 0));
            marker->setPosition(figure->getContentSize().width / 2, figure->getContentSize().height - 60);
            figure->addChild(marker, 100);
            marker->runAction(RepeatForever::create(
                Sequence::create(MoveBy::create(0.5f, Vec2(0, 3)), MoveBy::create(0.5f, Vec2(0, -3)))));
        }
        addJoinLine(info->getNickName() + "님이 입장하셨습니다.");
        arrivals->erase(i);
    }
}

void LayerGame::addJoinLine(const std::string& line) {
    // The list keeps its length: with three lines holding A, B and C, a new D leaves B, C and D.
    joinLines.erase(joinLines.begin());
    joinLines.push_back(line);
    std::string text;
    for (size_t i = 0; i < joinLines.size(); ++i) text += (i ? "\n" : "") + joinLines[i];
    hud.labelTextUserIn->setString(text);
}

void LayerGame::memberOutSetting() {
    UserData* user = UserData::getInstance();
    RefVector<ObjectPlayerInfo>* leavers = user->getListOutPlayerInfo();
    for (size_t i = leavers->size(); i-- > 0;) {
        const int64_t uid = leavers->at(i)->getMemberUID();
        if (NodeCharacter* figure = mapNodeCharacter.at(uid)) figure->removeCharacter();
        hud.nodeMiniMap->memberOut(uid);
        user->getMapRoomPlayerInfo()->erase(uid);
        leavers->erase(i);
    }
}

void LayerGame::memberBooster(long long memberUID) {
    if (NodeCharacter* figure = mapNodeCharacter.at(memberUID)) figure->effectBooster();
}

void LayerGame::receiveHeartBeat() {
    lastHeartBeatTime = serverNow();
    secondsWithoutHeartBeat = 0;
}

void LayerGame::heartBeatFrameLoop(float dt) {
    if (!isHeartBeatCheck) return;
    secondsWithoutHeartBeat += dt;
    if (secondsWithoutHeartBeat >= kSilenceSeconds) abandonSilentRace();
}

// Frames do not run in the background, so the silence there is measured on the server's clock.
void LayerGame::checkPauseResumeTime() {
    if (!isHeartBeatCheck) return;
    const int64_t away = serverNow() - GameManager::getInstance()->getCheckTime();
    if (away >= static_cast<int64_t>(kSilenceSeconds * 1000)) abandonSilentRace();
}

void LayerGame::abandonSilentRace() {
    // Lowered before the session is told, so later ticks cannot give up the same race again.
    isHeartBeatCheck = false;
    session().giveUpSilentRace();
}

// ---- every frame ----

void LayerGame::frameLoop(float dt) {
    // Runs ahead of standsStill, so a tap block wears off even while the race stands still.
    movement.passTapBlock(dt);
    if (standsStill()) return;
    nonTouchTimer += dt;

    if (roomState == STATE_ROOM) {
        // Whole seconds, cut down: 3999 ms left shows 3, and with less than 1000 ms left, or none,
        // the clock is hidden.
        const int64_t seconds = (UserData::getInstance()->getReadyTime() - serverNow()) / 1000;
        hud.labelClock->setVisible(seconds > 0);
        if (seconds > 0) hud.showClock(static_cast<int>(seconds));
        showRank(1);
    }
    // A false from paceStep ends the frame here, before the countdown, the diagnostics and the
    // speed effect.
    if ((roomState == STATE_START || roomState == STATE_FINISH) && !paceStep(dt)) return;
    if (roomState == STATE_FINISH) finishCountdown();

    hud.labelDebug->setString(session().diagnostics());
    hud.spritePlayEffect->setVisible(movement.getSpeed() >= 10);
}

bool LayerGame::paceStep(float dt) {
    // Kept because step changes the speed, and the scroll below and ownRunFinished take the one
    // from before it.
    const float speedBefore = movement.getSpeed();
    // The node holds the runner's height between frames: it goes into the movement before the step
    // and is written back after it.
    movement.setY(nodeCharacter->getPositionY());
    const RunnerMovement::Frame frame = movement.step(dt, static_cast<float>(nodeBackground->getStartLinePosition()),
                                                      static_cast<float>(nodeBackground->getEndLinePosition()));
    const float speed = movement.getSpeed();
    nodeCharacter->setPositionY(movement.getY());
    paceInfo->setRunningSpeed(speed);
    if (alone()) {
        // The runner keeps its place on the screen: the track scrolls under it by as much as it ran, and the
        // whole points of it add up to its distance.
        const float k = dt / RunnerMovement::kFrameSeconds;
        // k is the frame's length counted in kFrameSeconds, so at speed 6 a frame twice that long
        // scrolls 12 points. The distance is cut to a whole number each frame: 10 plus 6.7 is kept
        // as 16.
        nodeBackground->setPositionY(nodeBackground->getPositionY() + speedBefore * k);
        paceDistance = static_cast<int>(static_cast<float>(paceDistance) + speedBefore * k);
        paceInfo->setDistance(paceDistance);
    }
    if (!paceMoved()) return false;

    if (frame.finishedNow) {
        // The drain's end step must not bring the runner back to running.
        hud.stopBoosterDrain();
        // The tap history ends with the own run; taps of the second in progress stay in touchCount
        // and are not added.
        unschedule(kSecFrameLoop);
        if (!ownRunFinished(speedBefore)) return false;
    }
    if (frame.ranThisFrame) {
        hud.showRecord(movement.getRecord());
        // In a server race the places come from the figures on the track, the player's included,
        // and not from the pace node. While his figure is missing the rank shown stays as it was.
        if (NodeCharacter* own = ownFigure()) {
            std::vector<float> others;
            for (NodeCharacter* figure : listNodeCharacter)
                if (figure != own) others.push_back(figure->getPositionY());
            showRank(RunnerMovement::rank(own->getPositionY(), others));
        }
    }
    hud.showSpeed(speed, frame.runGauge);
    // After the own finish too: the server places runners by what they last said.
    session().reportRun(frame.distance, speed);
    return true;
}

// The result popup comes over the track: the HUD makes room for it.
bool LayerGame::ownRunFinished(float) {
    hideUI();
    return true;
}

NodeCharacter* LayerGame::ownFigure() {
    // Null in a server race until the player's own arrival has been taken in, so callers test it.
    return alone() ? nodeCharacter : mapNodeCharacter.at(ownMemberUID());
}

int LayerGame::runnerCount() {
    int runners = static_cast<int>(listNodeCharacter.size());
    NodeCharacter* own = ownFigure();
    // The pace node of a race alone is not in the list and is added here: an empty list gives 1.
    // In a server race the own figure is normally listed and so is not counted twice.
    if (own && !listNodeCharacter.contains(own)) ++runners;
    return runners;
}

void LayerGame::showRank(int rank) {
    hud.showRank(rank, runnerCount());
}

void LayerGame::finishCountdown() {
    const int64_t now = serverNow();
    const int64_t readyTime = UserData::getInstance()->getReadyTime();
    if (readyTime <= now) return;
    // In this stage getReadyTime is the moment counted down to. The part second counts as a whole
    // one: 4200 ms left gives 5, 999 gives 1, and exactly 5000 gives 6, which is not shown.
    const int64_t e = (readyTime - now) / 1000 + 1;
    // countDown holds the last number shown, so each appears once although this runs every frame;
    // a number skipped by a long frame is not made up for.
    if (e >= countDown || e > 5) return;
    countDown = static_cast<int>(e);
    GameManager::getInstance()->playEffectMusic("sound/effect_7.mp3");
    addChild(RaceHud::createCountdownNumber(countDown), kCountdownZ);
}

void LayerGame::secFrameLoop(float) {
    touchHistory.push_back(touchCount);
    touchCount = 0;
}

// ---- taps and the booster ----

bool LayerGame::onTouchBegan(Touch* touch, Event*) {
    return tapAt(touch->getLocation());
}

bool LayerGame::tapAt(const Vec2& point) {
    if (state == -1) return false;
    // Read before the tap is handed over, so the effect depends on whether touches were open when
    // the tap came.
    const bool open = movement.getCanTouch();
    const bool racing = roomState == STATE_START || roomState == STATE_FINISH;
    const RunnerMovement::Tap tap = movement.tap(CommonUtil::contains(hud.spriteBoost, point), racing);
    // False leaves the touch to whatever lies below; a true return swallows it, as the listener is
    // set to do.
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

void LayerGame::onKeyPressed(KeyCode key, Event*) {
    const bool booster = GameKeys::isBooster(key);
    if (!booster && !GameKeys::isTap(key)) return;
    // Keys follow the touches: with the touch listener off, or another node covering the layer,
    // they do nothing either.
    if (!touchListener->isEnabled()) return;
    if (_eventDispatcher->isCovered(this, Director::getInstance()->getRunningScene())) return;
    const Sprite* button = hud.spriteBoost;
    // tapAt takes points on the screen, so the button's position is converted from its parent's
    // space. The booster key thus goes through the same test as a finger on the button; with no
    // button it falls back to the point of a plain tap.
    tapAt(booster && button ? button->getParent()->convertToWorldSpace(button->getPosition())
                            : Vec2(kKeyTapX, kKeyTapY));
}

void LayerGame::callBackBooster() {
    // The report and the effect on the player's figure go together in the first callback;
    // boosterDrained is handed over for the end of the drain.
    hud.fireBooster(
        movement, boosterDuration,
        [this] {
            session().reportBooster();
            if (NodeCharacter* own = ownFigure()) own->effectBooster(boosterDuration);
        },
        [this] { boosterDrained(); });
}

void LayerGame::boosterDrained() {
    hud.dimBoosterButton();
    // The time the booster ran is not counted as time without taps.
    nonTouchTimer = 0;
    movement.boosterEnded();
}

void LayerGame::touchEffect(const Vec2& point) {
    hud.showTouchEffect(point);
}

// ---- the ready and go pictures, and the HUD at the own finish ----

void LayerGame::gameReady(int) {
    hud.showReady();
}

void LayerGame::gameStart() {
    hud.showStart();
    state = 0;
    // roomState is STATE_START by now, so the next frameLoop steps the pace with this move state.
    movement.setMoveState(RunnerMovement::MOVE_RUNNING);
}

void LayerGame::hideUI() {
    hud.slideAway();
}
