/*
 * Plays the opening of a medal box as a chain of timed actions: the popup fades in, the player
 * taps the box, it shakes and bursts, and its contents rise one after another before the close
 * button appears. Each stage starts the next from a callback at the end of its own action, so the
 * stages can't be called out of order. Two states gate touches: the popup's own open state and
 * medalBoxState, which goes from waiting to opening to shown. The pieces are built once in init
 * and used again at each opening, so resetPieces must undo whatever the chain changed. The amounts
 * and the item come from UserData and are read when the contents appear.
 */
#include "rewards/LayerPopUpMedalBox.h"

#include "data/DataBase.h"
#include "data/ObjectEquipDB.h"
#include "data/UserData.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/event/EventListener.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "rewards/NodeGiftBox.h"
#include "ui/GameManager.h"
#include "ui/MenuHub.h"
#include "ui/NodeButton.h"
#include "util/CommonUtil.h"

#include <algorithm>
#include <cstdio>
#include <string>

using namespace engine;

namespace {

constexpr Size kScreen(540, 960);
constexpr uint8_t kBlindOpacity = 150;
const char* const kFont = "font/BM-HANNA.ttf";
// The blind and the stage share z 0, so the blind has to be added first to lie beneath the stage.
constexpr int kZBlind = 0, kZStage = 0, kZBox = 1, kZButton = 2, kZCaption = 3, kZItem = 4;
// These count within a parent: the cover and the effects inside the box, the light inside its
// item, where -1 puts it behind the picture.
constexpr int kZCover = 1, kZBoxEffect = 2, kZItemLight = -1;
// The tag lets closePopUp stop a running fade without touching the popup's other actions, such as
// the timer that ends the show.
constexpr int kOpenCloseTag = 0x6d6278; // the popup's own fade in and out

constexpr Vec2 kBoxAt(270, 340); // the middle of its bottom edge
constexpr Vec2 kCoverInBox(69, 103);
constexpr Vec2 kBoxLightInBox(69, 259);
constexpr Vec2 kCloseAt(270, 100);
// The popup's stage spans the screen from y 8 to 800, over the menu's tab bar, so the close button stands on
// the popup; under the closed box a line tells the player what to do, blinking until he does it.
constexpr Vec2 kStageAt(270, 404);
constexpr Vec2 kHintAt(270, 290);
constexpr float kHintBlinkSeconds = 0.6f;
const char* const kTextHint = "상자를 터치해서 열어보세요!";
constexpr float kFadeSeconds = 0.1f;

// The shake: 20 steps of 0.05 s, squashing while it jitters 4 points left and right; then the spring back.
constexpr int kShakeSteps = 20;
constexpr float kShakeStepSeconds = 0.05f;
constexpr float kShakeJitter = 4;
constexpr float kSpringSeconds = 0.2f;
// The burst: the flash grows to ten times its size, easing out.
constexpr float kBurstSeconds = 0.3f;
constexpr float kBurstScale = 10;
constexpr float kBurstEaseRate = 3;
constexpr float kBoxLightInSeconds = 0.2f;
constexpr float kBoxLightOutSeconds = 0.5f;
// The contents rise one after the other.
constexpr float kItemsY = 650;
// An item starts at y 650 and its caption at 580; both rise 50, so they come to rest at 700 and
// 630 with the same distance between them.
constexpr float kCaptionBelowItem = 70;
constexpr float kRise = 50;
constexpr float kEntranceSeconds = 0.3f;
constexpr float kLightTurnSeconds = 5;
constexpr float kCaptionWidth = 112; // four entries stand 120 apart
// Both rows have 120 points between entries and are centred on x 270, the middle of the screen:
// (150 + 390) / 2 and (90 + 450) / 2.
const float kThreeItemsX[] = {150, 270, 390};
const float kFourItemsX[] = {90, 210, 330, 450};
// These captions and the fourth picture only fill the pieces at creation; callBackShowItems writes
// the real amounts, item name and item picture before anything is faded in.
const char* const kCaptions[] = {"골드", "보석", "훈련권", "아이템"};
const char* const kItemPictures[] = {"sprite/icon_gold.png", "sprite/icon_cash.png", "sprite/training_ticket_10.png",
                                     "sprite/character/1.png"};

// The pattern must hold exactly one %d. The result is cut at 63 bytes, which the short paths and
// captions used here stay below even with the longest int.
std::string format(const char* pattern, int value) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

// A box whose answer lacked a value still shows a count, not the "none yet" of the session state.
int shown(int value) {
    return std::max(value, 0);
}

// The table is asked with contains before at, so an unknown id gives null just as a negative one
// does. Null makes callBackShowItems lay out three entries instead of four.
const ObjectEquipDB* equipRow(int equipID) {
    if (equipID < 0) return nullptr;
    auto& table = *DataBase::getInstance()->getMapEquipDB();
    return table.contains(equipID) ? table.at(equipID) : nullptr;
}

} // namespace

bool LayerPopUpMedalBox::init() {
    if (!LayerPopUpBase::init()) return false;
    setContentSize(kScreen);
    // Shown is also the resting state between openings. It stays in force during the fade-in, when
    // onTouchBegan is held off by the popup's own state instead.
    medalBoxState = kStateShown;

    spriteBlind = LayerColor::create(Color4B(0, 0, 0, kBlindOpacity), kScreen.width, kScreen.height);
    addChild(spriteBlind, kZBlind);

    Sprite* stage = Sprite::create("sprite/medalbox_stage.png");
    stage->setPosition(kStageAt);
    addChild(stage, kZStage);
    labelHint = Label::createWithTTF(kTextHint, kFont, 26);
    labelHint->enableOutline(Color4B(40, 30, 80, 255), 3);
    labelHint->setPosition(kHintAt);
    addChild(labelHint, kZCaption);

    spriteBox = Sprite::create("sprite/medalbox_1.png");
    // With the anchor on the bottom edge the box squashes and springs against the ground: its foot
    // stays at y 340 while its height changes.
    spriteBox->setAnchorPoint(Vec2(0.5f, 0));
    spriteBox->setPosition(kBoxAt);
    spriteBox->setCascadeColorEnabled(true);
    spriteBox->setCascadeOpacityEnabled(true);
    addChild(spriteBox, kZBox);

    spriteBoxCover = Sprite::create("sprite/medalbox_cover_1.png");
    spriteBoxCover->setPosition(kCoverInBox);
    // The cover, the light and the flash are children of the box, so they follow its jitter and
    // scaling, and their positions are in the box's own points.
    spriteBox->addChild(spriteBoxCover, kZCover);
    spriteBoxLight = Sprite::create("sprite/medaleffect_1.png");
    spriteBoxLight->setPosition(kBoxLightInBox);
    spriteBox->addChild(spriteBoxLight, kZBoxEffect);
    spriteLightCircle = Sprite::create("sprite/medaleffect_3.png");
    spriteLightCircle->setPosition(kCoverInBox);
    spriteBox->addChild(spriteLightCircle, kZBoxEffect);

    Sprite* items[kItemCount];
    Sprite* lights[kItemCount];
    Label* captions[kItemCount];
    for (int i = 0; i < kItemCount; ++i) {
        items[i] = Sprite::create(kItemPictures[i]);
        items[i]->setCascadeOpacityEnabled(true); // its light comes in with it
        addChild(items[i], kZItem);
        lights[i] = Sprite::create("sprite/medaleffect_21.png");
        const Size& size = items[i]->getContentSize();
        lights[i]->setPosition(size.width / 2, size.height / 2);
        items[i]->addChild(lights[i], kZItemLight);
        captions[i] = Label::createWithTTF(kCaptions[i], kFont, 25);
        captions[i]->enableOutline(Color4B(40, 30, 20, 255), 3);
        addChild(captions[i], kZCaption);
    }
    // The members are named one by one, while the code below works in loops; the three getters
    // turn a number from 1 to 4 back into the member.
    spriteItem1 = items[0], spriteItem2 = items[1], spriteItem3 = items[2], spriteItem4 = items[3];
    spriteItemLight1 = lights[0], spriteItemLight2 = lights[1], spriteItemLight3 = lights[2];
    spriteItemLight4 = lights[3];
    labeltemDesc1 = captions[0], labeltemDesc2 = captions[1], labeltemDesc3 = captions[2], labeltemDesc4 = captions[3];

    nodeButtonClose = NodeButton::create(
        "sprite/btn_11.png", [this] { closePopUp(); }, "확인", 20);
    nodeButtonClose->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    nodeButtonClose->setPosition(kCloseAt);
    addChild(nodeButtonClose, kZButton);

    listenToTouches([this](Touch* touch, Event* event) { return onTouchBegan(touch, event); });
    // This has to come after every piece is created, because it uses them all without checking for
    // null.
    resetPieces();
    setVisible(false);
    return true;
}

// Numbers are 1-based, as in the member names; anything outside 1 to 4 gives null. The same holds
// for the two getters below.
Sprite* LayerPopUpMedalBox::getSpriteItem(int n) const {
    Sprite* const items[] = {spriteItem1, spriteItem2, spriteItem3, spriteItem4};
    return n >= 1 && n <= kItemCount ? items[n - 1] : nullptr;
}
Sprite* LayerPopUpMedalBox::getSpriteItemLight(int n) const {
    Sprite* const lights[] = {spriteItemLight1, spriteItemLight2, spriteItemLight3, spriteItemLight4};
    return n >= 1 && n <= kItemCount ? lights[n - 1] : nullptr;
}
Label* LayerPopUpMedalBox::getLabelItemDesc(int n) const {
    Label* const captions[] = {labeltemDesc1, labeltemDesc2, labeltemDesc3, labeltemDesc4};
    return n >= 1 && n <= kItemCount ? captions[n - 1] : nullptr;
}

// Brings the pieces back to the closed box, from whatever point the last show had reached. Actions
// are stopped before values are set, since a running one would overwrite them in the next frame.
// Item and caption positions are not restored here; callBackShowItems sets them before each rise.
void LayerPopUpMedalBox::resetPieces() {
    // Stops what runs on the popup itself: the open or close fade and the timer for
    // callBackShowEnd. The actions of the children have to be stopped one by one.
    stopAllActions();
    for (Node* piece :
         {static_cast<Node*>(spriteBox), static_cast<Node*>(spriteBoxCover), static_cast<Node*>(spriteBoxLight),
          static_cast<Node*>(spriteLightCircle), static_cast<Node*>(nodeButtonClose)})
        piece->stopAllActions();
    spriteBox->setScale(1);
    spriteBox->setPosition(kBoxAt);
    spriteBoxCover->setVisible(true);
    spriteBoxLight->setVisible(true);
    spriteBoxLight->setOpacity(0);
    spriteLightCircle->setVisible(false);
    spriteLightCircle->setScale(1);
    nodeButtonClose->setVisible(false);
    nodeButtonClose->setScale(0);
    labelHint->stopAllActions();
    labelHint->setVisible(true);
    // Stopping the blink can leave the hint half faded, so it goes back to full before the new one
    // starts. One blink runs from 255 to 90 and back in 1.2 s.
    labelHint->setOpacity(255);
    labelHint->runAction(RepeatForever::create(
        Sequence::create(FadeTo::create(kHintBlinkSeconds, 90), FadeTo::create(kHintBlinkSeconds, 255))));
    for (int n = 1; n <= kItemCount; ++n) {
        Sprite* item = getSpriteItem(n);
        Sprite* light = getSpriteItemLight(n);
        Label* caption = getLabelItemDesc(n);
        item->stopAllActions();
        light->stopAllActions();
        caption->stopAllActions();
        item->setOpacity(0);
        caption->setOpacity(0);
        light->setVisible(false);
        light->setRotation(0);
    }
}

// Opens the popup with the box still closed. When readyOpen refuses, nothing is touched, so a call
// at the wrong time can't reset a show in progress.
void LayerPopUpMedalBox::openPopUp(int type) {
    if (!readyOpen()) return;
    if (MenuHub* menu = MenuHub::running()) menu->getNodeGiftBox()->initMedalBox();
    resetPieces();
    // A type this game does not know opens as the gold-medal box rather than as missing pictures.
    const int picture = type >= NodeGiftBox::kBoxGold && type <= NodeGiftBox::kBoxRandom ? type : NodeGiftBox::kBoxGold;
    spriteBox->setTexture(format("sprite/medalbox_%d.png", picture));
    spriteBoxCover->setTexture(format("sprite/medalbox_cover_%d.png", picture));

    setVisible(true);
    setOpacity(0);
    setScale(1);
    // Both touch gates change together at the end of the fade, so a tap during the fade can't
    // start the box.
    Action* open = Sequence::create(FadeIn::create(kFadeSeconds), CallFunc::create([this] {
                                        completeOpen();
                                        medalBoxState = kStateWaiting;
                                    }));
    open->setTag(kOpenCloseTag);
    runAction(open);
}

void LayerPopUpMedalBox::closePopUp() {
    if (!readyClose()) return;
    stopAllActionsByTag(kOpenCloseTag);
    Action* close = Sequence::create(FadeOut::create(kFadeSeconds), Hide::create(), CallFunc::create([this] {
                                         completeClose();
                                         // From here on touches are no longer kept from the screen
                                         // below. The listener is asked for after completeClose
                                         // and may be null.
                                         if (EventListenerTouchOneByOne* listener = getTouchListener())
                                             listener->setSwallowTouches(false);
                                     }));
    close->setTag(kOpenCloseTag);
    runAction(close);
}

// Claims every touch, whatever the state, and acts on few: the box while waiting, the close button
// once the contents are shown. While the box is opening neither branch applies, so taps can't skip
// or restart the show.
bool LayerPopUpMedalBox::onTouchBegan(Touch* touch, Event*) {
    if (getState() != kStateOpen) return true;
    const Vec2 point = touch->getLocation();
    if (medalBoxState == kStateShown) {
        if (CommonUtil::contains(nodeButtonClose, point)) nodeButtonClose->pushButton();
    } else if (medalBoxState == kStateWaiting) {
        if (CommonUtil::contains(spriteBox, point)) callBackOpenStart();
    }
    return true;
}

void LayerPopUpMedalBox::callBackOpenStart() {
    // Set before the actions start, so a second tap can't run another shake on the same box.
    medalBoxState = kStateOpening;
    labelHint->stopAllActions();
    labelHint->setVisible(false);
    GameManager::getInstance()->playEffectMusic("sound/effect_10.mp3");
    std::vector<FiniteTimeAction*> steps;
    for (int i = 1; i <= kShakeSteps; ++i) {
        // The width grows evenly to 1.20 at step 20. The height falls by 0.02 a step to 0.80 at
        // step 10, then by 0.01 a step to 0.70 at step 20.
        const float x = 1 + 0.01f * static_cast<float>(i);
        const float y = i <= 10 ? 1 - 0.02f * static_cast<float>(i) : 0.8f - 0.01f * static_cast<float>(i - 10);
        // Odd steps move left and even ones right by the same amount. The number of steps must
        // stay even, or the box would end 4 points beside its place.
        const float side = i % 2 == 1 ? -kShakeJitter : kShakeJitter;
        steps.push_back(
            Spawn::create(ScaleTo::create(kShakeStepSeconds, x, y), MoveBy::create(kShakeStepSeconds, Vec2(side, 0))));
    }
    // The burst begins when the shake ends, after 20 × 0.05 = 1 s. The callback takes no time in
    // the sequence, so the three spring steps run on for 0.6 s beneath the flash.
    steps.push_back(CallFunc::create([this] { callBackBoxOpen(); }));
    steps.push_back(ScaleTo::create(kSpringSeconds, 1.15f, 1.1f));
    steps.push_back(ScaleTo::create(kSpringSeconds, 0.9f, 0.9f));
    steps.push_back(ScaleTo::create(kSpringSeconds, 1.0f, 1.0f));
    spriteBox->runAction(Sequence::createWithVector(steps));
}

void LayerPopUpMedalBox::callBackBoxOpen() {
    spriteLightCircle->setVisible(true);
    spriteLightCircle->setScale(0);
    GameManager::getInstance()->playEffectMusic("sound/effect_11.mp3");
    spriteLightCircle->runAction(
        Sequence::create(EaseOut::create(ScaleTo::create(kBurstSeconds, kBurstScale), kBurstEaseRate), Hide::create(),
                         CallFunc::create([this] { callBackShowBoxLight(); })));
}

// The cover goes when the flash has ended, and the light fades in from the opacity of 0 that
// resetPieces gave it. The contents start once it is fully lit.
void LayerPopUpMedalBox::callBackShowBoxLight() {
    spriteBoxCover->setVisible(false);
    spriteBoxLight->runAction(
        Sequence::create(FadeIn::create(kBoxLightInSeconds), CallFunc::create([this] { callBackShowItems(); })));
}

// Fills in the texts, places the entries, then starts all entrances at once with staggered delays.
// Everything is set while items and captions are still at opacity 0, so the changes are not seen.
void LayerPopUpMedalBox::callBackShowItems() {
    UserData* user = UserData::getInstance();
    labeltemDesc1->setString(format("%d골드", shown(user->getMedalBoxGold())));
    labeltemDesc2->setString(format("%d보석", shown(user->getMedalBoxCash())));
    labeltemDesc3->setString(format("훈련권 X%d", shown(user->getMedalBoxTrainingTicket())));

    // An item the equipment table does not know can be neither drawn nor named: the box shows the rest.
    const int equipID = user->getMedalBoxEquipID();
    const ObjectEquipDB* equip = equipRow(equipID);
    isShowItem = equip != nullptr;
    const int count = isShowItem ? 4 : 3;
    const float* xs = isShowItem ? kFourItemsX : kThreeItemsX;
    // Set at each opening because the rise is a relative move: without this the items would start
    // 50 points higher every time.
    for (int n = 1; n <= count; ++n) getSpriteItem(n)->setPosition(xs[n - 1], kItemsY);
    if (isShowItem) {
        const std::string picture = format("sprite/character/%d.png", equipID);
        spriteItem4->setTexture(picture);
        // The middle of the drawn part of the figure's canvas; skin, shirts and trousers get it measured here.
        Vec2 centre = equip->getCenterOfTexture();
        if (centre.x < 0 || centre.y < 0) centre = CommonUtil::getAnchorTextureCenterCached(picture);
        // The anchor puts the drawn middle of the figure on its column. The light is a child
        // placed in canvas points, so it needs the same centre times the size: a centre of (0.5,
        // 0.4) on a 200 × 300 canvas gives (100, 120). The size is read after setTexture, so it
        // belongs to the new picture.
        spriteItem4->setAnchorPoint(centre);
        const Size& size = spriteItem4->getContentSize();
        spriteItemLight4->setPosition(centre.x * size.width, centre.y * size.height);
        labeltemDesc4->setString(equip->getEquipName());
    }
    for (int n = 1; n <= count; ++n) {
        const Vec2& at = getSpriteItem(n)->getPosition();
        Label* caption = getLabelItemDesc(n);
        caption->setPosition(at.x, at.y - kCaptionBelowItem);
        // A long item name or a large sum shrinks rather than running into its neighbour.
        caption->setScale(1);
        const float wide = caption->getContentSize().width;
        // A caption 140 wide gets scale 112 / 140 = 0.8, which leaves 8 points to its neighbour.
        // The scale is first put back to 1 because the last opening may have shrunk this label.
        if (wide > kCaptionWidth) caption->setScale(kCaptionWidth / wide);
    }
    // The first light needs no delay. It still comes in with its item, whose opacity passes on to
    // it.
    showLight(1);

    for (int n = 1; n <= count; ++n) {
        Sprite* item = getSpriteItem(n);
        // Each entry waits for the one before to finish: the delays are 0, 0.3, 0.6 and 0.9 s.
        const float delay = static_cast<float>(n - 1) * kEntranceSeconds;
        item->runAction(Sequence::create(
            DelayTime::create(delay), CallFunc::create([this, n] {
                GameManager::getInstance()->playEffectMusic("sound/effect_9.mp3");
                if (n > 1) showLight(n);
            }),
            Spawn::create(FadeIn::create(kEntranceSeconds), MoveBy::create(kEntranceSeconds, Vec2(0, kRise)))));
        getLabelItemDesc(n)->runAction(Sequence::create(
            DelayTime::create(delay),
            Spawn::create(FadeIn::create(kEntranceSeconds), MoveBy::create(kEntranceSeconds, Vec2(0, kRise)))));
    }
    for (int n = 1; n <= kItemCount; ++n) {
        Sprite* light = getSpriteItemLight(n);
        if (n > count) {
            light->setVisible(false);
            continue;
        }
        light->runAction(RepeatForever::create(RotateBy::create(kLightTurnSeconds, 360)));
    }
    // The last entry starts at (count - 1) × 0.3 s and takes 0.3 s, so the end comes after 0.9 s
    // with three entries and 1.2 s with four.
    runAction(Sequence::create(DelayTime::create(static_cast<float>(count) * kEntranceSeconds),
                               CallFunc::create([this] { callBackShowEnd(); })));
}

void LayerPopUpMedalBox::showLight(int n) {
    if (Sprite* light = getSpriteItemLight(n)) light->setVisible(true);
}

// Ends the show: the box light fades for 0.5 s, and only then does the close button appear, at
// full scale after the 0 set by resetPieces. The menu's counters are refreshed at once, if a menu
// is the running scene.
void LayerPopUpMedalBox::callBackShowEnd() {
    medalBoxState = kStateShown;
    spriteBoxLight->runAction(Sequence::create(FadeOut::create(kBoxLightOutSeconds), CallFunc::create([this] {
                                                   nodeButtonClose->setVisible(true);
                                                   nodeButtonClose->setScale(1);
                                               })));
    if (MenuHub* menu = MenuHub::running()) menu->uppdateGoldCash();
}
