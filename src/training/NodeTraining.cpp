/*
 * Runs the training page: a frame loop derives from the member's finish time, the reductions and
 * the server clock whether a training is idle, running or done, and redraws gauge, timer, buttons
 * and price to match. Taps on the treadmill add to two totals: the member's, which moves the
 * display, and the user's TPAddTime, which goes to the server with a result or an ad and is zeroed
 * once that succeeds. init builds the nodes, initTraning prepares the page and starts the loop,
 * and stopFrameLoop ends it and saves the remaining taps.
 */
#include "training/NodeTraining.h"

#include "api/ApplicationManager.h"
#include "data/DataBase.h"
#include "data/ObjectConfigDB.h"
#include "data/ObjectMemberData.h"
#include "data/ObjectPlayerInfo.h"
#include "data/UserData.h"
#include "engine/Director.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/Animation.h"
#include "engine/event/Touch.h"
#include "engine/scene/Label.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "race/NodeCharacter.h"
#include "rewards/LayerPopUpQuest.h"
#include "training/LayerPopUpTraining.h"
#include "ui/GameManager.h"
#include "ui/LayerPopUpCommon.h"
#include "ui/LayerToastMessage.h"
#include "ui/LayoutMarks.h"
#include "ui/MenuHub.h"
#include "ui/NodeButton.h"
#include "ui/TutorialHooks.h"
#include "util/CommonUtil.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>

using namespace engine;

namespace {

const char* const kFont = "font/BM-HANNA.ttf";
// schedule and unschedule have to use the same key, or the loop could not be stopped.
const char* const kFrameLoopKey = "trainingFrameLoop";
// Row whose integer says how many minutes of remaining training one gem or ticket covers; 1 is
// used when the row is absent.
constexpr int kConfigQuickMinutes = 7;
constexpr Vec2 kFigureAt(115, 178); // on the treadmill, where its belt carries the feet
constexpr Vec2 kTutorialPointerAt(306, 423);
const Color4B kOutline(4, 75, 137, 255);
const Color4B kTextDark(4, 75, 137, 255);
// Colour of the gem price while the member has fewer gems than it asks.
const Color4B kPriceShort(255, 60, 60, 255);

// Panel points (the background is 500 × 720 with its origin at the page's (20, 21)).
// The title rides on the panel's top edge; the sky above the treadmill is left to the sweat and the floating
// reductions.
constexpr Vec2 kTitleAt(250, 716);
constexpr Vec2 kTapLabelAt(250, 664);
constexpr Vec2 kMachineAt(250, 420);
constexpr Vec2 kRunEffectAt(40, 190); // on the treadmill, behind the runner
constexpr Vec2 kGaugeAt(250, 254);
constexpr Vec2 kTimerAt(250, 200);
constexpr Vec2 kHelpAt(250, 124);
constexpr float kButtonsY = 56;
constexpr Vec2 kTrainingButtonAt(250, kButtonsY);
// The two buttons of a running training stand 114 to either side of the panel's middle, where the
// single button of the idle and done states goes.
constexpr Vec2 kAdsButtonAt(136, kButtonsY);
constexpr Vec2 kQuickButtonAt(364, kButtonsY);
// Above the page's and panel's other children, which use 0 or 1, so sweat and floating reductions
// are drawn over them.
constexpr int kZEffect = 20;
constexpr float kHelpWidth = 430; // inside the inset under the timer

const char* const kTextIdleHints[] = {"훈련을 통해 캐릭터의 능력치를 업그레이드!", "탭당 시간단축은 상점 TAP 부스터로"};
const char* const kTextDone = "훈련완료";
const char* const kTextHelpDone = "훈련완료 버튼을 통해 훈련을 완료하세요.";
const char* const kTextHelpRunning = "화면을 클릭해 시간을 단축 시키세요.";
const char* const kTextAdDone = "광고 30분 단축 완료";
const char* const kTextNoAd = "더 이상 광고가 없습니다.";
const char* const kTextNoGems = "보석이 부족합니다.";

// The pattern must hold exactly one floating-point conversion. Text longer than 63 characters is
// cut by snprintf rather than written past the buffer.
std::string format(const char* pattern, double value) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

void toast(const std::string& message) {
    GameManager::getInstance()->getLayerToastMessage()->showMessage(message);
}

// A tap's reduction is added in single precision and cut toward zero, as the server's own sums are.
int64_t addTapReduction(int64_t total, float seconds) {
    // A total of 1,000 ms and a tap of 0.5 s give 1,500. Beyond 16,777,216 ms, some 4 hours 40
    // minutes, a float no longer holds every whole millisecond, so rewriting this with integers
    // would give slightly different sums.
    return static_cast<int64_t>(static_cast<float>(total) + seconds * 1000.0f);
}

Animation* frames(const char* pattern, float delay) {
    std::vector<std::string> files;
    // Each animation has two pictures, numbered 1 and 2, so the pattern needs one %d:
    // "sprite/training_%d.png" gives training_1 and training_2.
    for (int i = 1; i <= 2; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, pattern, i);
        files.emplace_back(name);
    }
    return Animation::create(files, delay);
}

Label* outlined(const std::string& text, float size) {
    Label* label = Label::createWithTTF(text, kFont, size);
    label->enableOutline(kOutline, 3);
    return label;
}

} // namespace

NodeTraining::~NodeTraining() {
    safeRelease(figureInfo);
}

bool NodeTraining::init() {
    if (!Node::init()) return false;
    setContentSize(Size(540, 800));
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    quickType = kQuickCash;
    isCanTrainingTouch = false;
    multiTouchBlockTime = 0;
    isCanTouch = true;
    trainingTouchCount = 0;
    isFastRunning = false;
    touchTimer = 0;
    frameLoopRunningCheck = false;
    trainingTextIndex = 0;

    spriteTrainingBackground = Sprite::create("sprite/training_popup.png");
    spriteTrainingBackground->setPosition(270, 381);
    addChild(spriteTrainingBackground);
    Sprite* panel = spriteTrainingBackground;

    spriteTrainingTitle = Sprite::create("sprite/training_title.png");
    spriteTrainingTitle->setPosition(kTitleAt);
    panel->addChild(spriteTrainingTitle);

    spriteRunningMachine = Sprite::create("sprite/training_1.png");
    spriteRunningMachine->setPosition(kMachineAt);
    panel->addChild(spriteRunningMachine);

    spriteRunEffect = Sprite::create("sprite/run_effect_1.png");
    spriteRunEffect->setPosition(kRunEffectAt);
    spriteRunEffect->setVisible(false);
    spriteRunningMachine->addChild(spriteRunEffect, 1);

    figureInfo = ObjectPlayerInfo::create();
    // The page keeps its own reference to the figure's data, because initTraning changes it long
    // after init. The destructor releases it.
    figureInfo->retain();
    figureInfo->setNickName("");
    figureInfo->setDistance(0);
    figureInfo->setRunningSpeed(0);
    nodeCharacter = NodeCharacter::create(figureInfo);
    nodeCharacter->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    nodeCharacter->setPosition(kFigureAt);
    spriteRunningMachine->addChild(nodeCharacter, 2);

    labelTapReduceTime = outlined("0.0sec / TAP", 30);
    labelTapReduceTime->setPosition(kTapLabelAt);
    panel->addChild(labelTapReduceTime);

    labelHelp = Label::createWithTTF("", kFont, 26);
    labelHelp->setTextColor(kTextDark);
    labelHelp->setPosition(kHelpAt);
    panel->addChild(labelHelp);

    // The empty gauge shows as a faint track under the filling one.
    Sprite* track = Sprite::create("sprite/training_gauge.png");
    track->setColor(Color3B(120, 130, 140));
    track->setOpacity(90);
    track->setPosition(kGaugeAt);
    panel->addChild(track);
    progressTraining = ProgressTimer::create(Sprite::create("sprite/training_gauge.png"));
    progressTraining->setType(ProgressTimer::Type::BAR);
    // Midpoint x 0 with a change rate of (1, 0) pins the bar's left edge and varies only its
    // width, so it fills from left to right at full height.
    progressTraining->setMidpoint(Vec2(0, 0.5f));
    progressTraining->setBarChangeRate(Vec2(1, 0));
    progressTraining->setPercentage(0);
    progressTraining->setPosition(kGaugeAt);
    panel->addChild(progressTraining);

    labelPercentage = outlined("0%", 22);
    labelPercentage->setPosition(kGaugeAt);
    panel->addChild(labelPercentage, 1);

    labelTimer = Label::createWithTTF("00:00:00", kFont, 36);
    labelTimer->setTextColor(Color4B::BLACK);
    labelTimer->setPosition(kTimerAt);
    panel->addChild(labelTimer);

    nodeButtonTraining = NodeButton::create(
        "sprite/btn_traing_1.png", [this] { callBackButtonTraining(); }, nullptr, 0);
    nodeButtonShowAds = NodeButton::create(
        "sprite/btn_training_ad.png", [this] { callBackButtonShowAds(); }, nullptr, 0);
    nodeButtonQuick = NodeButton::create(
        "sprite/btn_training_cash.png", [this] { callBackButtonQuick(); }, nullptr, 0);
    nodeButtonTraining->setPosition(kTrainingButtonAt);
    nodeButtonShowAds->setPosition(kAdsButtonAt);
    nodeButtonQuick->setPosition(kQuickButtonAt);
    // The buttons start hidden and at scale 0, exactly as drawState leaves them, until the first
    // frame shows those that suit the state.
    for (NodeButton* button : {nodeButtonTraining, nodeButtonShowAds, nodeButtonQuick}) {
        button->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
        button->setVisible(false);
        button->setScale(0);
        panel->addChild(button);
    }
    labelQuickPrice = outlined("0", 22);
    labelQuickPrice->setAnchorPoint(Vec2(0, 0.5f)); // starts right of the gem or ticket
    labelQuickPrice->setPosition(122, 20);
    // A child of the button's picture, so the price is hidden and scaled together with the button.
    nodeButtonQuick->getSpriteButtonFrame()->addChild(labelQuickPrice);

    for (const char* hint : kTextIdleHints) listTrainingText.emplace_back(hint);

    // Last, because drawState touches nearly every node made above. It also reads the member's
    // data, which therefore has to exist before the page is built.
    updateTrainingCenter();
    return true;
}

void NodeTraining::onExit() {
    // The program may be quitting: the taps since the last save must survive it.
    saveUnsavedTaps();
    Node::onExit();
}

NodeTraining::State NodeTraining::trainingState(const ObjectMemberData* member, int64_t now) {
    const int64_t finish = member->getTrainingFinishTime();
    // A finish time of -1 means that no training was started. It must be tested first, as the
    // comparison below would take it for a finished one.
    if (finish == -1) return State::Idle;
    // The reductions move the clock forward instead of the finish back. With finish 10,000 and now
    // 9,000, a reduction of 1,000 is still Running with nothing left, and 1,001 is Done.
    return finish < now + member->getTrainingAddTime() ? State::Done : State::Running;
}

float NodeTraining::trainingProgress(const ObjectMemberData* member, int64_t now) {
    const float total = static_cast<float>(member->getTrainingTotalTime());
    // Avoids dividing by zero: a training without a length counts as complete.
    if (total <= 0) return 100;
    const int64_t effective = now + member->getTrainingAddTime();
    const int64_t start = member->getTrainingFinishTime() - member->getTrainingTotalTime();
    // The difference is taken in 64-bit integers before the cast, since a float would round large
    // clock values coarsely. With a total of 3,600,000, a start at 6,400,000 and an effective time
    // of 8,200,000, this gives 50. The result is not clamped to 0–100.
    return static_cast<float>(effective - start) * 100.0f / total;
}

int64_t NodeTraining::trainingRemain(const ObjectMemberData* member, int64_t now) {
    // Can be 0 while the state is still Running and goes negative after that, so callers have to
    // allow for both.
    return member->getTrainingFinishTime() - (now + member->getTrainingAddTime());
}

int NodeTraining::quickUnits(int64_t remainMs, int minutesPerUnit) {
    // A configured 0 or negative value is raised to one minute, which keeps the division below
    // valid.
    const int64_t unit = static_cast<int64_t>(std::max(minutesPerUnit, 1)) * 60000;
    // The unit just begun is charged in full, and an exact multiple costs one more. At 5 minutes
    // per unit, 599,999 ms cost 2, 600,000 ms cost 3, and 0 or less still costs 1.
    return static_cast<int>(std::max<int64_t>(remainMs, 0) / unit + 1);
}

std::string NodeTraining::resultText() {
    UserData* user = UserData::getInstance();
    // The great-success title goes with 0.
    std::string text = user->getIsJackpot() == 0 ? "[ 훈련결과 대성공! ]\n" : "[ 훈련결과 ]\n";
    struct Line {
        const char* name;
        float value;
        const char* pattern;
    };
    const Line lines[] = {{"가속도", user->getTPAcceleration(), "+%.3f"},
                          {"최고속도", user->getTPMaxSpeed(), "+%.2f"},
                          {"부스터", user->getTPBoosterDuration(), "+%.2f"},
                          {"골드보너스", user->getTPEndurance(), "+%.2f"}};
    bool first = true;
    for (const Line& line : lines) {
        // Only values that grew get a line. The line break goes before each line but the first, so
        // the text does not end in an empty line after the list.
        if (!(line.value > 0)) continue;
        if (!first) text += "\n";
        text += line.name + format(line.pattern, line.value);
        first = false;
    }
    return text;
}

void NodeTraining::initTraning() {
    trainingTouchCount = 0;
    isCanTrainingTouch = false;
    isFastRunning = false;
    // Makes the next running frame start the animation anew. Within this code only init and this
    // method clear the flag.
    frameLoopRunningCheck = false;

    ObjectMemberData* member = UserData::getInstance()->getObjectMemberData();
    figureInfo->setMemberUID(member->getMemberUID());
    // The look has to be copied before updateCharacterImage, which redraws the figure from this
    // data.
    figureInfo->copyLookFrom(*member);
    nodeCharacter->updateCharacterImage();

    labelTapReduceTime->setString(format("%.1fsec / TAP", member->getTrainingTouchSeconds()));

    // At least one ticket makes the quick button spend tickets, otherwise gems. The choice holds
    // until initTraning runs again; the frame loop and callBackButtonQuick both follow quickType.
    if (member->getTrainingTicketTime() < 1) {
        quickType = kQuickCash;
        nodeButtonQuick->getSpriteButtonFrame()->setTexture("sprite/btn_training_cash.png");
        labelQuickPrice->setPosition(122, 20);
    } else {
        quickType = kQuickTicket;
        nodeButtonQuick->getSpriteButtonFrame()->setTexture("sprite/btn_training_ticket.png");
        labelQuickPrice->setPosition(126, 20);
    }
    labelQuickPrice->setTextColor(Color4B::WHITE);

    // The upper limit is the index of the last hint. One hint is picked per call and stays, as
    // drawing a new one each frame would make the text flicker.
    trainingTextIndex = CommonUtil::getRandomMinAndMax(0, static_cast<int>(listTrainingText.size()) - 1);

    updateTrainingCenter();
    startFrameLoop();
}

void NodeTraining::startFrameLoop() {
    // initTraning runs on every preparation and again after a quick finish, so the flag keeps the
    // loop from being scheduled twice.
    if (frameLoopScheduled) return;
    frameLoopScheduled = true;
    schedule([this](float dt) { frameLoop(dt); }, kFrameLoopKey);
}

void NodeTraining::stopFrameLoop() {
    if (frameLoopScheduled) unschedule(kFrameLoopKey);
    frameLoopScheduled = false;
    // Outside the condition on purpose: taps are saved even when the loop was not scheduled.
    saveUnsavedTaps();
}

void NodeTraining::saveUnsavedTaps() {
    // Skips the write when no tap came since the last save. stopFrameLoop and onExit can follow
    // one another, and the second then costs nothing.
    if (!unsavedTaps) return;
    unsavedTaps = false;
    UserData::getInstance()->saveGameData();
}

void NodeTraining::updateTrainingCenter() {
    drawState(false);
}

void NodeTraining::frameLoop(float dt) {
    // Frees the treadmill again after the pause that tapTreadmill began. This happens in the loop
    // alone, so without it only the first tap would count.
    if (!isCanTouch) {
        multiTouchBlockTime += dt;
        if (multiTouchBlockTime >= kTapBlockSeconds) {
            multiTouchBlockTime = 0;
            isCanTouch = true;
        }
    }
    // The fast run ends once no tap has come for kFastRunSeconds, since every counted tap sets
    // touchTimer back to 0.
    if (isFastRunning) {
        touchTimer += dt;
        if (touchTimer > kFastRunSeconds) {
            isFastRunning = false;
            touchTimer = 0;
            startAnimationNomal();
        }
    }
    // After the timers: if the fast run ends in the same frame as the training, drawState stops
    // the normal run that was just started.
    drawState(true);
    if (MenuHub* menu = MenuHub::running()) menu->updateNewSprite();
}

// One frame's redraw (fromFrame), or the one-off redraw of the centre, which leaves the buttons hidden for the
// next frame to show and writes neither the help nor the price.
void NodeTraining::drawState(bool fromFrame) {
    // Starts from all three hidden, so each state names just the buttons it wants. onTouchBegan
    // ignores invisible buttons, so after a one-off redraw none can be pressed until the next
    // frame.
    for (NodeButton* button : {nodeButtonTraining, nodeButtonShowAds, nodeButtonQuick}) {
        button->setVisible(false);
        button->setScale(0);
    }
    auto show = [fromFrame](NodeButton* button) {
        if (!fromFrame) return;
        button->setVisible(true);
        button->setScale(1);
    };
    ObjectMemberData* member = UserData::getInstance()->getObjectMemberData();
    const int64_t now = GameManager::getInstance()->getCurrentServerTime();
    switch (trainingState(member, now)) {
    case State::Idle:
    case State::Done: {
        // Uses the same now as the switch, so both calls agree even if the finish lies within this
        // frame.
        const bool done = trainingState(member, now) == State::Done;
        show(nodeButtonTraining);
        nodeButtonTraining->getSpriteButtonFrame()->setTexture(done ? "sprite/btn_traing_2.png"
                                                                    : "sprite/btn_traing_1.png");
        progressTraining->setPercentage(done ? 100 : 0);
        labelPercentage->setString(done ? "100%" : "0%");
        labelTimer->setString(done ? kTextDone : "00:00:00");
        if (fromFrame) setHelp(done ? kTextHelpDone : listTrainingText[trainingTextIndex]);
        // Blocks treadmill taps, which may shorten nothing outside a running training.
        isCanTrainingTouch = false;
        stopAnimation();
        break;
    }
    case State::Running: {
        show(nodeButtonShowAds);
        show(nodeButtonQuick);
        const float progress = trainingProgress(member, now);
        progressTraining->setPercentage(progress);
        labelPercentage->setString(format("%.2f%%", progress));
        // Passing the clock with the reductions already added makes the timer count the same
        // remainder as trainingRemain, so it jumps down with each tap.
        labelTimer->setString(
            CommonUtil::getTimeRemainDigital(now + member->getTrainingAddTime(), member->getTrainingFinishTime()));
        isCanTrainingTouch = true;
        // A training begun from the chooser gets its animation here: frameLoopRunningCheck may
        // still be set from an earlier training, and then the frame path below would not start it.
        if (!fromFrame) {
            startAnimationNomal();
            break;
        }
        setHelp(kTextHelpRunning);
        auto& config = *DataBase::getInstance()->getMapConfigDB();
        const int minutes = config.contains(kConfigQuickMinutes) ? config.at(kConfigQuickMinutes)->getConfigInt() : 1;
        const int units = quickUnits(trainingRemain(member, now), minutes);
        if (quickType == kQuickCash) {
            labelQuickPrice->setString(std::to_string(units));
            // Exactly the price is enough, as everywhere else in the game.
            labelQuickPrice->setTextColor(units <= member->getCash() ? Color4B::WHITE : kPriceShort);
        } else {
            const int tickets = member->getTrainingTicketTime();
            // Shows what the button would spend against what the member owns: 5 units with 3
            // tickets read "3 / 3". callBackButtonQuick limits the number in the same way.
            labelQuickPrice->setString(std::to_string(std::min(units, tickets)) + " / " + std::to_string(tickets));
            labelQuickPrice->setTextColor(Color4B::WHITE);
        }
        // Once per preparation and not per frame, as restarting the animation every frame would
        // hold it at its first picture and cut short the fast run.
        if (!frameLoopRunningCheck) {
            frameLoopRunningCheck = true;
            startAnimationNomal();
        }
        break;
    }
    }
}

void NodeTraining::setHelp(const std::string& text) {
    // Called every frame, mostly with the same text, so an unchanged one returns before the label
    // is laid out again.
    if (labelHelp->getString() == text) return;
    labelHelp->setString(text);
    // Measured and scaled anew for each text, so a short one after a long one is back at full
    // size. A width of 860 gives scale 0.5.
    labelHelp->setScale(1);
    const float width = labelHelp->getContentSize().width;
    if (width > kHelpWidth) labelHelp->setScale(kHelpWidth / width);
}

void NodeTraining::startAnimationNomal() {
    // Actions add up on a node, so the earlier loop must end first, or two would switch the same
    // picture at different speeds.
    stopAnimation();
    spriteRunningMachine->runAction(RepeatForever::create(Animate::create(frames("sprite/training_%d.png", 0.1f))));
    nodeCharacter->startRunAction();
}

void NodeTraining::startAnimationFast() {
    stopAnimation();
    // Half the normal delay, so the belt's two pictures alternate twice as fast.
    spriteRunningMachine->runAction(RepeatForever::create(Animate::create(frames("sprite/training_%d.png", 0.05f))));
    nodeCharacter->startRunActionFast();
    spriteRunEffect->setVisible(true);
    spriteRunEffect->runAction(RepeatForever::create(Animate::create(frames("sprite/run_effect_%d.png", 0.1f))));
}

void NodeTraining::stopAnimation() {
    // Clears everything a normal or fast run set up. Idle and done frames call this too, which
    // keeps the figure standing at its place on the belt.
    spriteRunningMachine->stopAllActions();
    spriteRunEffect->stopAllActions();
    spriteRunEffect->setVisible(false);
    nodeCharacter->stopRunAction();
    nodeCharacter->chracterPose(NodeCharacter::POSE_STAND);
    nodeCharacter->setPosition(kFigureAt);
}

bool NodeTraining::onTouchBegan(Touch* touch, Event*) {
    const Vec2 point = touch->getLocation();
    for (NodeButton* button : {nodeButtonTraining, nodeButtonShowAds, nodeButtonQuick}) {
        // Buttons come before the treadmill, so a press on one does not count as a training tap as
        // well.
        if (button->isVisible() && CommonUtil::contains(button, point)) {
            button->pushButton();
            return true;
        }
    }
    // The edges themselves are outside the area, and tapTreadmill decides whether the tap counts.
    // The touch is claimed in either case.
    if (kTapLeft < point.x && point.x < kTapRight && kTapBottom < point.y && point.y < kTapTop) tapTreadmill(point);
    return true;
}

bool NodeTraining::tapTreadmill(const Vec2& point) {
    if (!isCanTrainingTouch || !isCanTouch) return false;
    // From here until the frame loop lifts the block further taps are refused, so several fingers
    // or very quick taps yield one reduction per kTapBlockSeconds.
    isCanTouch = false;
    multiTouchBlockTime = 0;
    if (MenuHub* menu = MenuHub::running()) menu->touchEffect(point);
    trainingTimeRdeuceEffect();

    UserData* user = UserData::getInstance();
    ObjectMemberData* member = user->getObjectMemberData();
    ++trainingTouchCount;
    if (trainingTouchCount % kSaveEveryTaps == 0) {
        user->saveGameData(); // before this tap's reduction
        unsavedTaps = false;
    }
    const float seconds = member->getTrainingTouchSeconds();
    // Both totals grow by the same amount: TPAddTime waits to be sent to the server, while the
    // member's total brings the displayed finish nearer at once.
    user->setTPAddTime(addTapReduction(user->getTPAddTime(), seconds));
    member->setTrainingAddTime(addTapReduction(member->getTrainingAddTime(), seconds));
    // Set after the periodic save above, because that save does not contain this tap. The flag
    // makes the next saveUnsavedTaps write it.
    unsavedTaps = true;

    // A run that is already fast is not restarted, otherwise quick tapping would keep throwing the
    // animation back to its beginning.
    if (!isFastRunning) startAnimationFast();
    isFastRunning = true;
    touchTimer = 0;
    spawnSweat();
    return true;
}

void NodeTraining::spawnSweat() {
    Sprite* drop = Sprite::create("sprite/sweat.png");
    drop->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    drop->setScale(CommonUtil::getRandomMinAndMax(0.8f, 1.0f));
    drop->setOpacity(200);
    drop->setRotation(180);
    drop->setPosition(static_cast<float>(CommonUtil::getRandomMinAndMax(222, 262)), 530);
    spriteTrainingBackground->addChild(drop, kZEffect);

    // One draw picks the side for both movement and spin: right means dx of 20 to 60 with a turn
    // of 180, left the mirror image.
    const bool right = CommonUtil::getRandomMinAndMax(0, 1) == 1;
    const float dx =
        right ? CommonUtil::getRandomMinAndMax(20.0f, 60.0f) : CommonUtil::getRandomMinAndMax(-60.0f, -20.0f);
    const float dy = CommonUtil::getRandomMinAndMax(-50.0f, 10.0f);
    const float height = CommonUtil::getRandomMinAndMax(20.0f, 30.0f);
    // The fade ends after 0.5 s, but the spawn lasts as long as its longest part, the 1 s scaling.
    // The drop then removes itself, so drops do not pile up on the panel.
    drop->runAction(Sequence::create(
        Spawn::create(JumpBy::create(0.5f, Vec2(dx, dy), height, 1), RotateBy::create(0.5f, right ? 180.0f : -180.0f),
                      ScaleTo::create(1.0f, CommonUtil::getRandomMinAndMax(1.2f, 1.4f)), FadeOut::create(0.5f)),
        RemoveSelf::create()));
}

void NodeTraining::trainingTimeRdeuceEffect() {
    const float seconds = UserData::getInstance()->getObjectMemberData()->getTrainingTouchSeconds();
    Label* label = Label::createWithTTF(format("-%.2f초", seconds), kFont, 30);
    label->setTextColor(Color4B(32, 99, 199, 255));
    label->enableOutline(Color4B::WHITE, 3);
    LayoutMarks::sitsOn(label); // each tap's effect rises over the page and the ones before it
    // Page coordinates, not panel ones, as the label is added to the page itself. The scattered
    // start keeps quick taps from covering one another exactly.
    label->setPosition(static_cast<float>(CommonUtil::getRandomMinAndMax(240, 300)),
                       static_cast<float>(CommonUtil::getRandomMinAndMax(570, 590)));
    addChild(label, kZEffect);
    label->runAction(Sequence::create(Spawn::create(MoveBy::create(0.5f, Vec2(0, 80)), FadeOut::create(0.5f)),
                                      RemoveSelf::create()));
}

void NodeTraining::callBackButtonTraining() {
    UserData* user = UserData::getInstance();
    // The state is worked out afresh at the press and not taken from the last drawn frame. Running
    // needs no action, as this button is hidden then.
    switch (trainingState(user->getObjectMemberData(), GameManager::getInstance()->getCurrentServerTime())) {
    case State::Idle:
        if (MenuHub* menu = MenuHub::running())
            if (LayerPopUpTraining* chooser = menu->getLayerPopUpTraining()) chooser->openPopUp();
        break;
    case State::Done:
        // The collected tap reduction goes along with the request. It is zeroed in
        // callBackTrainingResult, so after a failure it is still there for another try.
        ApplicationManager::getInstance()->protocolTrainingResult(
            life, user->getTPAddTime(), [this] { callBackTrainingResult(); },
            [this](const std::string& message) { callBackTrainingResultFailure(message); });
        break;
    case State::Running:
        break;
    }
}

void NodeTraining::callBackTrainingResult() {
    UserData* user = UserData::getInstance();
    // The server has received the taps, so they must not be sent again with the next training.
    // Saving right away keeps a restart from bringing the old total back.
    user->setTPAddTime(0);
    user->saveGameData();
    unsavedTaps = false;
    // The quest check waits for the confirmation of this popup. The popup is not owned by the
    // page, so whileAlive drops the call if the page is gone.
    GameManager::getInstance()->getLayerPopUpCommon()->openPopUp(
        resultText(), "확인", life.whileAlive([this] { callBackTrainingQuestCheck(); }));
}

void NodeTraining::callBackTrainingResultFailure(const std::string& message) {
    toast(message);
}

void NodeTraining::callBackTrainingQuestCheck() {
    updateTrainingCenter();
    UserData* user = UserData::getInstance();
    // -1 means that no quest was completed. The id is cleared only once the quest popup was
    // opened, so without a running menu it is kept for a later check.
    if (user->getCompletedQuestID() != -1) {
        if (MenuHub* menu = MenuHub::running()) {
            menu->getLayerPopUpQuest()->openPopUp();
            user->setCompletedQuestID(-1);
        }
    }
    if (TutorialHooks* tutorial = TutorialHooks::runningInMenu()) tutorial->trainingEndSuccess();
}

void NodeTraining::callBackButtonShowAds() {
    ObjectMemberData* member = UserData::getInstance()->getObjectMemberData();
    // Strictly before the finish: a training ending this very moment has nothing left to shorten.
    const bool running = trainingState(member, GameManager::getInstance()->getCurrentServerTime()) == State::Running;
    if (!running || trainingRemain(member, GameManager::getInstance()->getCurrentServerTime()) <= 0) return;
    ApplicationManager::getInstance()->showVideoAD(
        life, [this] { callBackButtonShowAdsSuccess(); }, [this] { callBackButtonShowAdsFailed(); });
}

void NodeTraining::callBackButtonShowAdsSuccess() {
    // The taps not yet sent travel with the ad's reduction in one sum: 12,000 ms of taps are sent
    // as kAdReductionMs + 12,000. TPAddTime itself is left unchanged, so a failed request loses no
    // taps.
    ApplicationManager::getInstance()->protocolTrainingAddTime(
        life, UserData::getInstance()->getTPAddTime() + kAdReductionMs, [this] { callBackTrainingAddTimeSuccess(); },
        [](const std::string& message) { toast(message); });
}

void NodeTraining::callBackButtonShowAdsFailed() {
    GameManager::getInstance()->getLayerPopUpCommon()->openPopUp(kTextNoAd, nullptr);
}

void NodeTraining::callBackTrainingAddTimeSuccess() {
    UserData* user = UserData::getInstance();
    // The taps were part of the sum just accepted, so they are zeroed and saved as after a result.
    user->setTPAddTime(0);
    user->saveGameData();
    unsavedTaps = false;
    toast(kTextAdDone);
}

void NodeTraining::callBackButtonQuick() {
    UserData* user = UserData::getInstance();
    ObjectMemberData* member = user->getObjectMemberData();
    const int64_t now = GameManager::getInstance()->getCurrentServerTime();
    // The training may have finished since the button was drawn; the normal result button handles
    // that case and costs nothing.
    if (trainingState(member, now) != State::Running) return;
    auto& config = *DataBase::getInstance()->getMapConfigDB();
    const int minutes = config.contains(kConfigQuickMinutes) ? config.at(kConfigQuickMinutes)->getConfigInt() : 1;
    // Computed from the current remainder rather than read off the label, so the amount follows
    // the time of the press.
    const int units = quickUnits(trainingRemain(member, now), minutes);
    // One of the two stays 0, as a quick finish is paid in gems or in tickets, not in a mix.
    int useCash = 0, useTicket = 0;
    if (quickType == kQuickCash) {
        // Exactly the price is enough, as for every other purchase.
        if (units > member->getCash()) {
            toast(kTextNoGems);
            return;
        }
        useCash = units;
    } else {
        useTicket = std::min(units, member->getTrainingTicketTime());
    }
    ApplicationManager::getInstance()->protocolTrainingResultForced(
        life, useCash, useTicket, [this] { callBackButtonQuickSuccess(); },
        [](const std::string& message) { toast(message); });
}

void NodeTraining::callBackButtonQuickSuccess() {
    UserData* user = UserData::getInstance();
    const bool grown = user->getTPAcceleration() > 0 || user->getTPMaxSpeed() > 0 || user->getTPEndurance() > 0 ||
                       user->getTPBoosterDuration() > 0;
    // With any growth the usual result path runs, including popup, quest check and clearing of the
    // taps. Without growth there is nothing to list, so just the clearing is repeated here.
    if (grown) {
        callBackTrainingResult();
    } else {
        user->setTPAddTime(0);
        user->saveGameData();
        unsavedTaps = false;
    }
    if (TutorialHooks* tutorial = TutorialHooks::runningInMenu()) tutorial->pointAt(kTutorialPointerAt);
    if (MenuHub* menu = MenuHub::running()) menu->uppdateGoldCash();
    // Last, after the payment has gone through: the member may have no ticket left, and
    // initTraning then switches the quick button to gems. It also resets the tap count and redraws
    // the page.
    initTraning();
}

// Called by the chooser after a successful start; it does nothing unless a tutorial is running in
// the menu.
void NodeTraining::tellTutorialTrainingStarted() {
    if (TutorialHooks* tutorial = TutorialHooks::runningInMenu()) tutorial->trainingStartSuccess();
}
