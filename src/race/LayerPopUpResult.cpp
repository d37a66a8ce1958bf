/*
 * Builds the whole result screen once, hidden, and fills it from the room's runner list when it
 * opens. init creates the podium, the rows and the buttons at fixed spots; openPopUp hides the
 * podium and rows again and shows only what each runner's rank and record call for, through
 * fillRow and placeReward. The lists run in parallel, so one index means the same row, or the same
 * podium spot, in each of them. Buttons and closing act only in kStateOpen. Closing is a round
 * trip: closePopUp asks for the member data, success stops the fireworks and changes to the menu
 * scene, and failure shows a message and leaves the popup as it is.
 */
#include "race/LayerPopUpResult.h"

#include "api/ApplicationManager.h"
#include "data/ObjectPlayerInfo.h"
#include "data/UserData.h"
#include "engine/Director.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/event/EventListener.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "race/LayerPopUpRoulette.h"
#include "race/NodeCharacter.h"
#include "settings/LayerPopUpSetting.h"
#include "ui/GameManager.h"
#include "ui/LayerPopUpCommon.h"
#include "ui/NodeButton.h"
#include "util/CommonUtil.h"

#include <cstdio>

using namespace engine;

namespace {

constexpr Size kScreen(540, 960);
constexpr uint8_t kBackdropOpacity = 150;
// Among the layer's children the fireworks lie over the backdrop, which has the default order, and
// under the popup picture, so rockets rise from behind it.
constexpr int kZPicture = 2;
constexpr int kZFirework = 1;
constexpr int kZHighlight = 10;
constexpr Vec2 kEffectAt(270, 910);
constexpr Vec2 kPopUpAt(270, 415);
constexpr const char* kFont = "font/BM-HANNA.ttf";

// In the popup picture's points. Silver, gold, bronze.
constexpr Vec2 kPodiumAt[LayerPopUpResult::kPodiumCount] = {Vec2(84, 642), Vec2(243, 668), Vec2(400, 624)};
constexpr Vec2 kPodiumNameAt[LayerPopUpResult::kPodiumCount] = {Vec2(84, 542), Vec2(242, 542), Vec2(400, 542)};
// In podium order, not place order: the text for second place comes first. fillRow overwrites
// these with real nicknames before a label is shown.
const char* const kPodiumNameText[LayerPopUpResult::kPodiumCount] = {"2위 닉네임", "1위 닉네임", "3위 닉네임"};
// Place 1 stands in the middle.
constexpr int kPodiumOfPlace[LayerPopUpResult::kPodiumCount] = {1, 0, 2};

constexpr float kRowTopY = 550;
constexpr float kRowStepY = 54;
constexpr float kRankX = 47;
constexpr float kNickNameX = 137;
constexpr float kTimeX = 272;
// This x and kRewardX are only starting positions; placeReward moves both pieces whenever a row is
// filled, since the reward's width varies.
constexpr float kGoldIconX = 360;
constexpr float kGoldIconScale = 0.7f;
constexpr float kRewardX = 412;
// The icon and the reward are centred as a pair around this x, the gap between them kRewardGap.
constexpr float kRewardPairCentreX = 392;
constexpr float kRewardGap = 5;
// Widest a nickname may draw: between the rank badge and the time in a row, within its block on the podium.
constexpr float kRowNickNameWidth = 120;
constexpr float kPodiumNameWidth = 116;
constexpr Vec2 kRouletteAt(70, 48);
constexpr Vec2 kCloseAt(242, 48);

constexpr float kFadeSeconds = 0.1f;
constexpr float kFireworkEverySeconds = 1.0f;
constexpr float kRocketSeconds = 0.6f;
constexpr float kRocketEaseRate = 1.5f;
constexpr float kBurstSeconds = 2.0f;
constexpr float kMenuFadeSeconds = 1.0f;
// The arena of the review prompt: a first place there is the first win most players get.
constexpr int kReviewArenaID = 1;

const char* const kTextFinishFail = "완주실패";
const char* const kTextReview = "1등을 축하합니다!\n1등 기념으로 리뷰쓰러 갈까요?";
const char* const kFireworkKey = "frameLoopFirework";
const char* const kSecondFireworkKey = "secondFirework";

const Color4B kWhite(255, 255, 255, 255);
const Color4B kRed(255, 0, 0, 255);

// Centre height of a row, for places counted from 1, so kRowTopY lies one step above the first
// row: place 1 is at 550 - 54 = 496 and place 8 at 550 - 432 = 118. fillRow and placeReward count
// rows from 0 instead, so don't pass their index here.
float rowY(int place) {
    return kRowTopY - kRowStepY * place;
}

Label* makeLabel(const char* text, float size, const Vec2& anchor, const Vec2& at) {
    Label* label = Label::createWithTTF(text, kFont, size);
    label->setAnchorPoint(anchor);
    label->setPosition(at);
    return label;
}

// Nicknames run up to a dozen characters; a long one shrinks instead of running into its neighbours.
void setTextFitting(Label* label, const std::string& text, float width) {
    // The string goes in first because the width is measured from it. Text 160 wide in a 120 block
    // gets scale 120 / 160 = 0.75; text that fits is set back to 1, which clears the scale left by
    // a longer name.
    label->setString(text);
    const float drawn = label->getContentSize().width;
    label->setScale(drawn > width ? width / drawn : 1.0f);
}

// Finds the player's entry in the room list by member UID. It returns null when the list has no
// such entry, and openPopUp and isReviewDue both allow for that.
ObjectPlayerInfo* ownRunner() {
    const int64_t uid = UserData::getInstance()->getObjectMemberData()->getMemberUID();
    for (ObjectPlayerInfo* runner : *UserData::getInstance()->getListRoomPlayerInfo())
        if (runner->getMemberUID() == uid) return runner;
    return nullptr;
}

} // namespace

LayerPopUpResult::LayerPopUpResult() = default;
LayerPopUpResult::~LayerPopUpResult() = default;

bool LayerPopUpResult::init() {
    if (!LayerPopUpBase::init()) return false;
    setContentSize(kScreen);

    layerBackground = LayerColor::create(Color4B(0, 0, 0, kBackdropOpacity), kScreen.width, kScreen.height);
    addChild(layerBackground);

    spriteEffect = Sprite::create("sprite/result_effect.png");
    spriteEffect->setPosition(kEffectAt);
    addChild(spriteEffect, kZPicture);

    spritePopUp = Sprite::create("sprite/result_popup.png");
    spritePopUp->setPosition(kPopUpAt);
    // Lets a fade of the picture reach the figures, labels and buttons that are its children; the
    // figures pass it on to their own parts in the same way.
    spritePopUp->setCascadeOpacityEnabled(true);
    addChild(spritePopUp, kZPicture);
    const Size popUp = spritePopUp->getContentSize();

    for (int i = 0; i < kPodiumCount; ++i) {
        ObjectPlayerInfo* placeholder = ObjectPlayerInfo::create();
        placeholder->setSkinID(-6);
        placeholder->setShirtsID(-3);
        placeholder->setPantsID(-1);
        placeholder->setHairID(7);
        placeholder->setFaceID(30);
        placeholder->setHeadID(18);
        placeholder->setDecoID(-1);
        // The list holds a reference to the placeholder for as long as the popup lives, so the
        // figure created from it next never points at a freed info.
        listPlaceholder.pushBack(placeholder);

        NodeCharacter* figure = NodeCharacter::create(placeholder);
        // Anchored at the bottom centre, so kPodiumAt gives the point the figure stands on,
        // whatever its height.
        figure->setAnchorPoint(Vec2(0.5f, 0));
        figure->setPosition(kPodiumAt[i]);
        figure->setCascadeOpacityEnabled(true);
        spritePopUp->addChild(figure);
        listPodium.pushBack(figure);

        Label* name = makeLabel(kPodiumNameText[i], 24, Vec2::ANCHOR_MIDDLE, kPodiumNameAt[i]);
        name->setTextColor(Color4B(0, 0, 0, 255));
        spritePopUp->addChild(name);
        listPodiumName.pushBack(name);
    }

    spriteMe = Sprite::create("sprite/result_me.png");
    spriteMe->setPosition(popUp.width / 2, popUp.height / 2);
    spritePopUp->addChild(spriteMe, kZHighlight);

    for (int place = 1; place <= kRowCount; ++place) {
        const float y = rowY(place);
        // Kept as a plain Node because the badge is a Sprite for places 1 to 3 and a Label from 4
        // on; later code only shows or hides it.
        Node* rank;
        if (place <= 3) {
            char file[32];
            std::snprintf(file, sizeof file, "sprite/result_%d.png", place);
            rank = Sprite::create(file);
            rank->setPosition(kRankX, y);
        } else {
            char text[8];
            std::snprintf(text, sizeof text, "%d", place);
            rank = makeLabel(text, 32, Vec2::ANCHOR_MIDDLE, Vec2(kRankX, y));
        }
        spritePopUp->addChild(rank);
        listRank.pushBack(rank);

        Label* nickName = makeLabel("닉네임", 20, Vec2::ANCHOR_MIDDLE, Vec2(kNickNameX, y));
        spritePopUp->addChild(nickName);
        listNickName.pushBack(nickName);

        Label* time = makeLabel("00.00", 22, Vec2::ANCHOR_MIDDLE, Vec2(kTimeX, y));
        spritePopUp->addChild(time);
        listTime.pushBack(time);

        Sprite* gold = Sprite::create("sprite/icon_gold.png");
        // Icon and reward are both anchored at their left edge, which placeReward relies on when
        // it sets their x.
        gold->setAnchorPoint(Vec2(0, 0.5f));
        gold->setScale(kGoldIconScale);
        gold->setPosition(kGoldIconX, y);
        spritePopUp->addChild(gold);
        listGoldIcon.pushBack(gold);

        Label* reward = makeLabel("999999", 18, Vec2(0, 0.5f), Vec2(kRewardX, y));
        reward->setHorizontalAlignment(TextHAlignment::CENTER);
        spritePopUp->addChild(reward);
        listReward.pushBack(reward);
    }

    nodeButtonRoulette = NodeButton::create(
        "sprite/icon_roulette.png", [this] { callBackButtonRoulette(); }, nullptr, 0);
    nodeButtonClose = NodeButton::create(
        "sprite/btn_21.png", [this] { closePopUp(); }, nullptr, 0);
    nodeButtonRoulette->setPosition(kRouletteAt);
    nodeButtonClose->setPosition(kCloseAt);
    for (NodeButton* button : {nodeButtonRoulette, nodeButtonClose}) {
        button->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
        spritePopUp->addChild(button);
    }

    listenToTouches([this](Touch* touch, Event* event) { return onTouchBegan(touch, event); });

    setVisible(false);
    return true;
}

void LayerPopUpResult::openPopUp() {
    // Nothing below may run for a refused opening: it would save the game data, restart the timer
    // and refill the rows again.
    if (!readyOpen()) return;
    ApplicationManager::getInstance()->showBannerAd();
    UserData* user = UserData::getInstance();
    // The gauge is stored before saveGameData so that the save includes it. The source is tested
    // first because calling an empty std::function throws.
    if (boosterGauageSource) user->setBoosterGauage(boosterGauageSource());
    user->saveGameData();

    schedule([this](float dt) { frameLoopFirework(dt); }, kFireworkEverySeconds, kFireworkKey);

    // Everything starts hidden, so a place without a runner stays blank and the sample texts from
    // init never show.
    for (int i = 0; i < kRowCount; ++i) {
        for (Node* element : std::initializer_list<Node*>{listRank.at(i), listNickName.at(i), listTime.at(i),
                                                          listGoldIcon.at(i), listReward.at(i)})
            element->setVisible(false);
    }
    for (int i = 0; i < kPodiumCount; ++i) {
        listPodium.at(i)->setVisible(false);
        listPodiumName.at(i)->setVisible(false);
    }

    engine::RefVector<ObjectPlayerInfo>* runners = user->getListRoomPlayerInfo();
    // Looks up each place in turn, since the list need not be sorted by rank. The search stops at
    // the smaller of kRowCount and the number of runners: with five runners only ranks 1 to 5 get
    // a row. If two runners share a rank the first in the list takes the row, and a rank nobody
    // holds leaves its row hidden.
    for (int place = 1; place <= kRowCount && place <= static_cast<int>(runners->size()); ++place) {
        for (ObjectPlayerInfo* runner : *runners) {
            if (runner->getRank() != place) continue;
            fillRow(place - 1, runner);
            break;
        }
    }

    ObjectPlayerInfo* own = ownRunner();
    if (own) {
        const int place = own->getRank();
        GameManager::getInstance()->playEffectMusic(place > 3 ? "sound/effect_5.mp3" : "sound/effect_4.mp3");
        // Someone without a row has nothing to point at.
        spriteMe->setVisible(place >= 1 && place <= kRowCount);
        if (spriteMe->isVisible()) spriteMe->setPositionY(rowY(place));
    } else {
        spriteMe->setVisible(false);
    }

    setVisible(true);
    // Visible but fully transparent, so that FadeIn has something to bring up from zero.
    setOpacity(0);
    // Only a player who is in the list and has no record gets the roulette button. onTouchBegan
    // checks the same visibility, so hiding the button also turns it off.
    nodeButtonRoulette->setVisible(own && own->getRecord() <= 0);
    // Decided now and captured by value, so the answer used after the fade is the one that held
    // when the results were filled in.
    const bool review = isReviewDue(own);
    runAction(Sequence::create(FadeIn::create(kFadeSeconds), CallFunc::create([this, review] {
                                   if (review) offerReview();
                                   completeOpen();
                               })));
}

// Shows one row, and for a finisher in the first three rows the matching podium figure too. Row 0
// is place 1 and goes to podium index 1, the middle; row 1 goes to index 0 and row 2 to index 2. A
// runner without a record still gets a row, but his podium spot stays hidden.
void LayerPopUpResult::fillRow(int row, ObjectPlayerInfo* runner) {
    Label* nickName = listNickName.at(row);
    Label* time = listTime.at(row);
    Label* reward = listReward.at(row);
    for (Node* element : std::initializer_list<Node*>{listRank.at(row), nickName, time, listGoldIcon.at(row), reward})
        element->setVisible(true);
    setTextFitting(nickName, runner->getNickName(), kRowNickNameWidth);

    if (runner->getRecord() > 0) {
        time->setString(CommonUtil::getMilliSecondsToTime(runner->getRecord()) + "초");
        time->setTextColor(kWhite);
        if (row < kPodiumCount) {
            const int podium = kPodiumOfPlace[row];
            NodeCharacter* figure = listPodium.at(podium);
            // The figure is pointed at the runner first; updateCharacterImage then redraws it from
            // that info in place of the placeholder's look.
            figure->setObjectPlayerInfo(runner);
            figure->updateCharacterImage();
            figure->setVisible(true);
            figure->startJumpAction();
            Label* name = listPodiumName.at(podium);
            setTextFitting(name, runner->getNickName(), kPodiumNameWidth);
            name->setVisible(true);
        }
        std::string text = CommonUtil::numberFormatComma(runner->getRewardGold());
        // Extra gold goes on a second line, and only when there is some: 1500 with 200 extra reads
        // "1,500" above "(+200)".
        if (runner->getRewardAddGold() >= 1)
            text += "\n(+" + CommonUtil::numberFormatComma(runner->getRewardAddGold()) + ")";
        reward->setString(text);
    } else {
        time->setString(kTextFinishFail);
        time->setTextColor(kRed);
        reward->setString("0");
    }
    // Has to come after the reward text is set, because the layout depends on the label's width.
    placeReward(row);
}

// Lays icon and reward side by side as one block. With an icon drawn 28 wide and a reward 57 wide
// the block is 28 + 5 + 57 = 90, so the icon's left edge is at 392 - 45 - 5 = 342 and the reward's
// at 342 + 28 + 5 = 375. The icon's content size ignores its scale, hence the factor
// kGoldIconScale.
void LayerPopUpResult::placeReward(int row) {
    Sprite* icon = listGoldIcon.at(row);
    Label* reward = listReward.at(row);
    const float iconWidth = icon->getContentSize().width * kGoldIconScale;
    const float iconX = kRewardPairCentreX - (iconWidth + kRewardGap + reward->getContentSize().width) / 2 - kRewardGap;
    icon->setPositionX(iconX);
    reward->setPositionX(iconX + iconWidth + kRewardGap);
}

bool LayerPopUpResult::isReviewDue(ObjectPlayerInfo* own) const {
    UserData* user = UserData::getInstance();
    return own && own->getRank() == 1 && user->getArenaID() == kReviewArenaID && !user->getIsReview();
}

void LayerPopUpResult::offerReview() {
    UserData* user = UserData::getInstance();
    // The flag is set and saved before the question appears, so declining it, or leaving the app
    // meanwhile, counts as asked as well.
    user->setIsReview(true);
    user->saveIsFirstData();
    GameManager::getInstance()->getLayerPopUpCommon()->openPopUp(
        kTextReview, "리뷰쓰기", "취소",
        [] { ApplicationManager::getInstance()->loadURLOnDeviceBrowser(LayerPopUpSetting::getReviewURL()); }, nullptr);
}

bool LayerPopUpResult::onTouchBegan(Touch* touch, Event*) {
    // Touches during the fade, or while closing, are claimed without effect, so they press no
    // button here and do not pass to what lies below.
    if (getState() != kStateOpen) return true;
    const Vec2 point = touch->getLocation();
    if (CommonUtil::contains(nodeButtonClose, point))
        nodeButtonClose->pushButton();
    else if (nodeButtonRoulette->isVisible() && CommonUtil::contains(nodeButtonRoulette, point))
        nodeButtonRoulette->pushButton();
    return true;
}

void LayerPopUpResult::closePopUp() {
    // The state stays open while the request runs, so a second press sends a second request;
    // callBackMemberDataRSuccess deals with the extra answer.
    if (getState() != kStateOpen) return;
    ApplicationManager::getInstance()->memberDataR(
        life, [this] { callBackMemberDataRSuccess(); },
        [this](const std::string& message) { callBackMemberDataRFailure(message.c_str()); });
}

void LayerPopUpResult::callBackMemberDataRSuccess() {
    // A second answer (the close pressed twice before the first came) finds the popup gone already.
    if (getState() == kStateClosed) return;
    ApplicationManager::getInstance()->hideBannerAd();
    // Both timers are stopped, including a second rocket still waiting for its delay, so none
    // starts during the one-second change to the menu.
    unschedule(kFireworkKey);
    unschedule(kSecondFireworkKey);
    setVisible(false); // stops swallowing too
    completeClose();
    Director::getInstance()->replaceScene(GameManager::getInstance()->prepareSceneMenu(), kMenuFadeSeconds);
}

void LayerPopUpResult::callBackMemberDataRFailure(const char* message) {
    // The state is not touched, so the result stays open underneath and the player can press close
    // again to retry. A null message becomes an empty text.
    GameManager::getInstance()->getLayerPopUpCommon()->openPopUp(message ? message : "", nullptr);
}

void LayerPopUpResult::callBackButtonRoulette() {
    if (layerPopUpRoulette) layerPopUpRoulette->openPopUp(LayerPopUpRoulette::kTypeFinishFail);
}

// Launches one rocket per tick and, on a random draw of 1, another 0.1 to 0.4 s later. That delay
// is shorter than the one-second tick, so the second rocket has normally gone before its key is
// used again.
void LayerPopUpResult::frameLoopFirework(float) {
    firework();
    if (CommonUtil::getRandomMinAndMax(0, 1) == 1)
        scheduleOnce([this](float) { firework(); }, CommonUtil::getRandomMinAndMax(0.1f, 0.4f), kSecondFireworkKey);
}

void LayerPopUpResult::firework() {
    // The two height ranges do not overlap: a rocket climbs at least 820 - 640 = 180 points and at
    // most 950 - 570 = 380.
    const Vec2 start(CommonUtil::getRandomMinAndMax(60, 480), CommonUtil::getRandomMinAndMax(570, 640));
    const Vec2 end(CommonUtil::getRandomMinAndMax(35, 505), CommonUtil::getRandomMinAndMax(820, 950));
    ParticleSystem* rocket = ParticleSystem::create("particle/particle_firework1.plist");
    if (!rocket) return;
    rocket->setPosition(start);
    // The rocket's plist flies to the right; turn it along its path.
    rocket->setRotation(90 - CommonUtil::getAngleBetweenTwoPoint(start, end));
    addChild(rocket, kZFirework);
    rocket->runAction(Sequence::create(
        EaseOut::create(MoveTo::create(kRocketSeconds, end), kRocketEaseRate), CallFunc::create([this, rocket] {
            // Runs when the move has ended but before RemoveSelf, so the rocket's position can
            // still be read and is the end of its path. The burst is a child of the popup, not of
            // the rocket, and so outlives it until its own two seconds are over.
            if (ParticleSystem* burst = ParticleSystem::create("particle/particle_firework2.plist")) {
                burst->setPosition(rocket->getPosition());
                addChild(burst, kZFirework);
                burst->runAction(Sequence::create(DelayTime::create(kBurstSeconds), RemoveSelf::create()));
            }
        }),
        RemoveSelf::create()));
}
