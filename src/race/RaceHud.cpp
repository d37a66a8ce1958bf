/*
 * Builds the race's on-screen display and keeps it up to date. build creates the nodes under the
 * given parent and returns a RaceHud holding pointers to them, so it comes before the show
 * methods, which only alter those nodes. Taps fill the booster bar and light its button,
 * fireBooster empties the bar over time, and dimBoosterButton puts the resting pictures back.
 * Positions are laid out for a screen 540 points wide.
 */
#include "race/RaceHud.h"

#include "data/DataBase.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/Animation.h"
#include "engine/scene/Label.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "race/NodeBackground.h"
#include "race/NodeMiniMap.h"
#include "ui/GameManager.h"
#include "ui/LayerToastMessage.h"
#include "ui/LayoutMarks.h"

#include <algorithm>
#include <cstdio>
#include <string>

using engine::Vec2;

namespace {
constexpr int kHudZ = 1;
const Vec2 kMiddle(0.5f, 0.5f);
// Distance the rank, record, gauge and booster parts travel when slideAway clears them off.
constexpr float kHudSlide = 200;

engine::Sprite* addSprite(engine::Node* parent, const std::string& file, const Vec2& anchor, const Vec2& at,
                          int z = kHudZ) {
    auto* sprite = engine::Sprite::create(file);
    sprite->setAnchorPoint(anchor);
    sprite->setPosition(at);
    parent->addChild(sprite, z);
    return sprite;
}

engine::Label* addLabel(engine::Node* parent, const std::string& text, float size, const Vec2& anchor, const Vec2& at,
                        int outline = 0, int z = kHudZ) {
    auto* label = engine::Label::createWithTTF(text, RaceHud::kFontFile, size);
    if (outline > 0) label->enableOutline(engine::Color4B::BLACK, outline);
    label->setAnchorPoint(anchor);
    label->setPosition(at);
    parent->addChild(label, z);
    return label;
}

// A bar filling from the left, empty at first.
std::string format(const char* pattern, double value) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

// Overloads rather than one template, so that the argument's type matches the pattern: `%d` goes
// with this one, `%.1f` or `%.3f` with the one for double. Text beyond 63 bytes is cut; the
// countdown sentence takes 37 bytes in UTF-8 plus its digits, so it fits.
std::string format(const char* pattern, int value) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

engine::ProgressTimer* addBar(engine::Node* parent, const std::string& file, const Vec2& at) {
    auto* bar = engine::ProgressTimer::create(engine::Sprite::create(file));
    bar->setType(engine::ProgressTimer::Type::BAR);
    // The midpoint on the left edge and a change rate along x only make the bar grow to the right
    // at full height.
    bar->setMidpoint(Vec2(0, 0.5f));
    bar->setBarChangeRate(Vec2(1, 0));
    bar->setPercentage(0);
    bar->setAnchorPoint(kMiddle);
    bar->setPosition(at);
    parent->addChild(bar, kHudZ);
    return bar;
}
} // namespace

RaceHud RaceHud::build(engine::Node* parent) {
    RaceHud hud;

    hud.labelPlayerRanking = addLabel(parent, "1 ", 80, kMiddle, Vec2(48, 905), 3);
    hud.labelAllRanking = addLabel(parent, "/ 1", 50, Vec2(0, 0.5f), Vec2(70, 866), 3);
    hud.spriteTrackRecord = addSprite(parent, "sprite/highestrecord.png", kMiddle, Vec2(417, 925));
    // Anchored at its right edge, so a longer time grows to the left, and a child of the panel, so
    // it slides away with it.
    hud.labelTrackRecord = addLabel(hud.spriteTrackRecord, "99.99", 30, Vec2(1, 0.5f), Vec2(228, 25));
    hud.labelTrackRecord->setTextColor(engine::Color4B(255, 226, 66, 255));
    hud.labelMyRecord = addLabel(parent, "0.000", 50, kMiddle, Vec2(470, 856), 3);
    fitToScreen(hud.labelMyRecord);

    hud.spritePlayEffect = addSprite(parent, "sprite/play_effect_1.png", kMiddle, Vec2(270, 480), 999);
    hud.animationPlayEffect =
        engine::Animate::create(engine::Animation::create({"sprite/play_effect_1.png", "sprite/play_effect_2.png",
                                                           "sprite/play_effect_3.png", "sprite/play_effect_4.png"},
                                                          0.1f));
    // The loop is attached once here, and the sprite stays hidden until its visibility is switched
    // on.
    hud.spritePlayEffect->runAction(engine::RepeatForever::create(hud.animationPlayEffect));
    hud.spritePlayEffect->setVisible(false);

    hud.spriteBottomGauageFrame = addSprite(parent, "sprite/frame_run.png", kMiddle, Vec2(217, 62));
    hud.progressTimerGauage = addBar(hud.spriteBottomGauageFrame, "sprite/gauge_run.png", Vec2(190, 22));
    hud.labelSpeed = addLabel(hud.spriteBottomGauageFrame, "0.0", 25, Vec2(1, 0.5f), Vec2(390, 22));
    hud.spriteUpgradeBuff = addSprite(parent, "sprite/icon_upgrade.png", kMiddle, Vec2(80, 105));
    hud.spriteUpgradeBuff->setVisible(false);

    hud.spriteBottomBoostFrame = addSprite(parent, "sprite/frame_boost.png", kMiddle, Vec2(237, 28));
    hud.progressBoosterGauage = addBar(hud.spriteBottomBoostFrame, "sprite/gauge_boost_1.png", Vec2(196, 14));
    hud.spriteBoost = addSprite(parent, "sprite/btn_off.png", kMiddle, Vec2(472, 48));
    // Behind the button face, so only its rim shows around the button.
    const engine::Size button = hud.spriteBoost->getContentSize();
    hud.spriteBoostEffect =
        addSprite(hud.spriteBoost, "sprite/btn_effect.png", kMiddle, Vec2(button.width / 2, button.height / 2), -1);
    hud.spriteBoostEffect->setVisible(false);

    hud.spriteTimerBg = addSprite(parent, "sprite/timer_bg.png", kMiddle, Vec2(270, 730));
    const engine::Size panel = hud.spriteTimerBg->getContentSize();
    hud.labelClock =
        addLabel(hud.spriteTimerBg, "경기가 0초후에 시작됩니다.", 36, kMiddle, Vec2(panel.width / 2, panel.height / 2));
    hud.spriteBlindText = addSprite(parent, "sprite/text_blind.png", Vec2(0, 0.5f), Vec2(0, 215));
    hud.labelTextUserIn = addLabel(hud.spriteBlindText, "", 24, Vec2(0, 0), Vec2(10, 10));

    hud.spriteReady = addSprite(parent, "sprite/game_ready.png", kMiddle, Vec2(270, 690));
    hud.spriteReady->setVisible(false);
    hud.spriteStart = addSprite(parent, "sprite/game_go.png", kMiddle, Vec2(270, 710));
    hud.spriteStart->setVisible(false);

    hud.nodeMiniMap = NodeMiniMap::create();
    hud.nodeMiniMap->setAnchorPoint(kMiddle);
    hud.nodeMiniMap->setPosition(510, 570);
    parent->addChild(hud.nodeMiniMap, kHudZ);

    for (int i = 0; i < kTouchParticles; ++i) {
        engine::ParticleSystem* particle = engine::ParticleSystem::create("particle/particle_touch.plist");
        // Without the particle file the pool stays empty, and showTouchEffect then finds nothing
        // to play.
        if (!particle) break;
        particle->stopSystem();
        particle->setPosition(270, 480);
        particle->setVisible(false);
        parent->addChild(particle, 10000);
        hud.listTouchParticle.push_back(particle);
    }

    hud.labelSendDelayTime = addLabel(parent, "", 30, Vec2(0, 0.5f), Vec2(20, 130));
    hud.labelSendDelayTime->setVisible(false);
    hud.spriteHeartBeat = addSprite(parent, "sprite/heartbeat.png", Vec2(1, 0), Vec2(535, 5), 99999);
    hud.spriteHeartBeat->setOpacity(0);
    hud.labelDebug = addLabel(parent, "", 35, Vec2(0, 1), Vec2(20, 930), 2, 100000);
    hud.labelDebug->setVisible(false);
    hud.spriteFinishRecord = addSprite(parent, "sprite/finish_record.png", kMiddle, Vec2(270, 770), kHudZ);
    hud.labelFinishRecord = addLabel(hud.spriteFinishRecord, "", 46, kMiddle, Vec2(170, 48), 3);
    hud.labelFinishRecord->setTextColor(engine::Color4B(255, 226, 66, 255));
    hud.spriteFinishRecord->setVisible(false);
    // The count sits tucked under the big rank number's box on purpose.
    LayoutMarks::sitsOn(hud.labelAllRanking);
    return hud;
}

// Turns an arena into a track one unit longer than its distance: 100 gives 101. An unknown arena
// or a distance of 0 or less gives a length of 1, never 0. Arena 6 is the one that passes false as
// the second argument.
NodeBackground* RaceHud::createTrack(int arenaID) {
    ObjectArenaDB* arena = DataBase::getInstance()->getMapArenaDB()->at(arenaID);
    const int distance = arena ? arena->getDistance() : 0;
    return NodeBackground::create(distance > 0 ? distance + 1 : 1, arenaID != 6);
}

// The label comes back without a parent, so the caller has to add it. It stands for half a second,
// fades while shrinking to 0.8 for another half, then removes itself.
engine::Label* RaceHud::createCountdownNumber(int value) {
    auto* label = engine::Label::createWithTTF(std::to_string(value), kFontFile, 200);
    label->enableOutline(engine::Color4B::BLACK, 5);
    label->setAnchorPoint(kMiddle);
    label->setPosition(270, 480);
    label->runAction(engine::Sequence::create(
        engine::DelayTime::create(0.5f),
        engine::Spawn::create(engine::FadeOut::create(0.5f), engine::ScaleTo::create(0.5f, 0.8f)),
        engine::RemoveSelf::create()));
    return label;
}

// Shrinks a label, never enlarging it, until it keeps 4 points from both screen edges. A 200-point
// text centred at x 470 has 66 points for its right half of 100, so the scale becomes 0.66. The
// width is the content size, not the scaled one, so repeated calls don't add up.
void RaceHud::fitToScreen(engine::Label* label) {
    constexpr float kScreenWidth = 540, kMargin = 4;
    const float width = label->getContentSize().width;
    if (width <= 0) return;
    const float x = label->getPositionX();
    const float anchor = label->getAnchorPoint().x;
    // Room on each side of the anchor, as a share of the text that stands there.
    float scale = 1;
    // An anchor of 0 has no text on its left and an anchor of 1 none on its right; skipping that
    // side also avoids dividing by zero.
    if (anchor > 0) scale = std::min(scale, (x - kMargin) / (width * anchor));
    if (anchor < 1) scale = std::min(scale, (kScreenWidth - kMargin - x) / (width * (1 - anchor)));
    // The floor keeps the scale positive even when the label stands beyond a margin and the room
    // comes out negative.
    label->setScale(std::max(0.1f, scale));
}

void RaceHud::showClock(int seconds) {
    constexpr float kMargin = 7;
    labelClock->setString(format("경기가 %d초 후에 시작됩니다.", seconds));
    const float width = labelClock->getContentSize().width;
    const float room = spriteTimerBg->getContentSize().width - 2 * kMargin;
    // Going back to 1 when the text fits matters, since an earlier, longer number may have left
    // the label shrunk.
    labelClock->setScale(width > room ? room / width : 1);
}

void RaceHud::showRecord(float seconds) {
    labelMyRecord->setString(format("%.3f ", static_cast<double>(seconds)));
    // Fitted again on each update because the text's width changes with its digits.
    fitToScreen(labelMyRecord);
}

void RaceHud::showRank(int rank, int runners) {
    labelPlayerRanking->setString(format("%d ", rank));
    labelAllRanking->setString(format("/ %d", runners));
}

// The gauge value goes to the bar unchanged, so it has to be a percentage from 0 to 100 already.
void RaceHud::showSpeed(float speed, float runGauge) {
    labelSpeed->setString(format("%.1f", static_cast<double>(speed)));
    progressTimerGauage->setPercentage(runGauge);
}

void RaceHud::showBoosterGauge(const RunnerMovement& movement) {
    const int capacity = movement.getAbilities().boosterMax;
    // A gauge of 30 with a capacity of 40 shows 75 percent. A capacity of 0 shows an empty bar
    // instead of dividing by zero.
    progressBoosterGauage->setPercentage(capacity > 0 ? movement.getGauge() / static_cast<float>(capacity) * 100 : 0);
}

void RaceHud::lightBoosterButton() {
    // The glow's visibility doubles as the lit flag. Without this return, each further call would
    // stack another blinking loop on the glow; dimBoosterButton clears the flag.
    if (spriteBoostEffect->isVisible()) return;
    spriteBoost->setTexture("sprite/btn_on.png");
    spriteBoostEffect->setOpacity(0);
    spriteBoostEffect->setVisible(true);
    spriteBoostEffect->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::FadeIn::create(0.2f), engine::FadeOut::create(0.2f))));
}

// Returns whether the tap changed anything to show. Results other than a filled gauge or a
// speed-up leave the display untouched.
bool RaceHud::showTap(RunnerMovement::Tap tap, const RunnerMovement& movement) {
    if (tap != RunnerMovement::Tap::GAUGE_FILLED && tap != RunnerMovement::Tap::SPEED_UP) return false;
    if (tap == RunnerMovement::Tap::GAUGE_FILLED) lightBoosterButton();
    showBoosterGauge(movement);
    return true;
}

// Asks the movement first: if it refuses, a toast says the gauge is too low, and neither callback
// is called. Otherwise `fired`, which may be empty, runs at once, and `drained` runs after
// `seconds`, when the bar has emptied.
bool RaceHud::fireBooster(RunnerMovement& movement, float seconds, const std::function<void()>& fired,
                          std::function<void()> drained) {
    if (!movement.fireBooster()) {
        if (LayerToastMessage* toast = GameManager::getInstance()->getLayerToastMessage())
            toast->showMessage("부스터 게이지가 부족합니다.");
        return false;
    }
    if (fired) fired();
    GameManager::getInstance()->playEffectMusic("sound/effect_12.mp3");
    progressBoosterGauage->getSprite()->setTexture("sprite/gauge_boost_2.png");
    // A drain still running is dropped together with its `drained` callback; otherwise two actions
    // would set the same bar, and the older one would report its end too early.
    progressBoosterGauage->stopActionByTag(kBoosterDrainTag);
    // The bar starts from 100 whatever it showed before, so it acts as a countdown of the boost.
    engine::Action* drain = engine::Sequence::create(engine::ProgressFromTo::create(seconds, 100, 0),
                                                     engine::CallFunc::create(std::move(drained)));
    drain->setTag(kBoosterDrainTag);
    progressBoosterGauage->runAction(drain);
    return true;
}

// The pending `drained` callback never runs after this. The bar stays where it stood and keeps its
// boost picture until dimBoosterButton.
void RaceHud::stopBoosterDrain() {
    progressBoosterGauage->stopActionByTag(kBoosterDrainTag);
}

void RaceHud::dimBoosterButton() {
    spriteBoost->setTexture("sprite/btn_off.png");
    // Ends the blinking loop, so that the next lighting starts a single one.
    spriteBoostEffect->stopAllActions();
    spriteBoostEffect->setVisible(false);
    progressBoosterGauage->getSprite()->setTexture("sprite/gauge_boost_1.png");
}

// Takes the first hidden particle from the pool; visible means busy. Each is busy for 0.3 s, and a
// touch that finds none free shows nothing.
void RaceHud::showTouchEffect(const Vec2& point) {
    for (engine::ParticleSystem* particle : listTouchParticle) {
        if (particle->isVisible()) continue;
        particle->setVisible(true);
        particle->resetSystem();
        particle->setPosition(point);
        // The callback captures the particle and not the RaceHud, which is a plain value that
        // build returns and that may be gone by then. The action runs on the particle itself.
        particle->runAction(
            engine::Sequence::create(engine::DelayTime::create(0.3f), engine::CallFunc::create([particle] {
                                         particle->stopSystem();
                                         particle->setVisible(false);
                                     })));
        return;
    }
}

void RaceHud::showReady() {
    spriteReady->setVisible(true);
}

void RaceHud::showStart() {
    spriteReady->setVisible(false);
    // The fade below leaves the sprite visible at opacity 0, so showing it again needs the opacity
    // restored first.
    spriteStart->setOpacity(255);
    spriteStart->setVisible(true);
    spriteStart->runAction(engine::Sequence::create(engine::DelayTime::create(0.5f), engine::FadeOut::create(0.2f)));
}

void RaceHud::showFinishRecord(float seconds) {
    // Written as the running record is, so the panel reads what the HUD read at the line (cut to whole
    // thousandths, 15.4 s as a float would read 15.399).
    labelFinishRecord->setString(format("%.3f", static_cast<double>(seconds)) + "초");
    // A scaling still under way from an earlier call would work against the new one, which springs
    // from 0.6 to full size.
    spriteFinishRecord->stopAllActions();
    spriteFinishRecord->setVisible(true);
    spriteFinishRecord->setScale(0.6f);
    spriteFinishRecord->runAction(engine::EaseElasticOut::create(engine::ScaleTo::create(0.6f, 1)));
}

// Moves the top row up and the bottom row down. Children such as the speed label, the bars and the
// button's glow travel with their parents. The moves are relative, so a second call would push
// everything another 200 points.
void RaceHud::slideAway() {
    for (engine::Node* node :
         {static_cast<engine::Node*>(labelPlayerRanking), static_cast<engine::Node*>(labelAllRanking),
          static_cast<engine::Node*>(spriteTrackRecord), static_cast<engine::Node*>(labelMyRecord)})
        node->runAction(engine::MoveBy::create(0.3f, Vec2(0, kHudSlide)));
    for (engine::Node* node :
         {static_cast<engine::Node*>(spriteBottomGauageFrame), static_cast<engine::Node*>(spriteUpgradeBuff),
          static_cast<engine::Node*>(spriteBottomBoostFrame), static_cast<engine::Node*>(spriteBoost)})
        node->runAction(engine::MoveBy::create(0.3f, Vec2(0, -kHudSlide)));
}
