#include "settings/LayerPopUpSetting.h"

#include "api/ApplicationManager.h"
#include "data/UserData.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/platform/AudioEngine.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "ui/GameManager.h"
#include "ui/LayerToastMessage.h"
#include "ui/NodeButton.h"
#include "util/CommonUtil.h"

#include <cstdio>

// The build normally sets this from its cache variable of the same name.
#ifndef RUNNER_REVIEW_URL
#define RUNNER_REVIEW_URL "https://play.google.com/store/apps/details?id=org.runnergame"
#endif

using namespace engine;

namespace {

const char* const kFont = "font/BM-HANNA.ttf";
const char* const kMenuMusic = "sound/bgm_2.mp3";
const char* const kSoundOn = "sprite/btn_sound_on.png";
const char* const kSoundOff = "sprite/btn_sound_off.png";
const char* const kEffectOn = "sprite/btn_effect_on.png";
const char* const kEffectOff = "sprite/btn_effect_off.png";
const char* const kVibrationOn = "sprite/btn_vibrationon.png";
const char* const kVibrationOff = "sprite/btn_vibrationoff.png";
const char* const kPushOn = "sprite/btn_noticeon_on.png";
const char* const kPushOff = "sprite/btn_noticeon_off.png";

constexpr Size kScreen(540, 960);
constexpr uint8_t kBlindOpacity = 150;

// Places on the panel picture (420 × 560, origin at its lower left). The picture has an upper box
// (y 341 … 460), a lower box (y 155 … 324), both x 24 … 396, the dark user-number bar (y 91 … 140, its caption
// "회원번호" ending at x 104) and a free strip for the close button (y 10 … 90).
//
// The four switches share the upper box in a row 90 apart. Four of their 110 × 96 pictures would not fit the
// box's 372 points, so they are shown at three quarters: that leaves the same 7 or 8 points between them as to
// the box's sides, and their captions stay 12 points high.
constexpr float kSwitchRowY = 395;
constexpr float kSwitchX[] = {75, 165, 255, 345}; // sound, effect, vibration, push
constexpr Size kSwitchSize(82.5f, 72);
// Coupon and notice side by side, the review under them, each at nine tenths of its 176 × 56 picture so two fit
// the box's width with room between them.
constexpr Size kWideButtonSize(158.4f, 50.4f);
constexpr Vec2 kCouponAt(122, 276);
constexpr Vec2 kNoticeAt(298, 276);
constexpr Vec2 kReviewAt(210, 203);
constexpr float kUserIdX = 118;
constexpr float kBarY = 115.5f;
constexpr Vec2 kCopyAt(348, kBarY);
constexpr Size kCopySize(84, 44); // as drawn
// From the user number's start to 8 points short of the copy button.
constexpr float kUserIdWidth = 180;
constexpr float kUserIdFontSize = 30;
constexpr Vec2 kCloseAt(210, 50);
constexpr Size kCloseSize(160, 56); // as drawn
constexpr float kCloseFontSize = 30;

// A new picture brings its own size back; the button keeps the size of its place.
void showPicture(NodeButton* button, const char* file, const Size& size) {
    button->getSpriteButtonFrame()->setTexture(file);
    button->setContentSize(size);
}

} // namespace

bool LayerPopUpSetting::init() {
    if (!LayerPopUpBase::init()) return false;
    setContentSize(kScreen);
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setPosition(kScreen.width / 2, kScreen.height / 2);

    // The other popups of the menu dim it the same way.
    layerBlind = LayerColor::create(Color4B(0, 0, 0, kBlindOpacity), kScreen.width, kScreen.height);
    addChild(layerBlind);

    spriteBackground = Sprite::create("sprite/option_popup.png");
    spriteBackground->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    spriteBackground->setPosition(kScreen.width / 2, kScreen.height / 2);
    spriteBackground->setCascadeOpacityEnabled(true);
    addChild(spriteBackground);

    auto button = [this](const char* file, void (LayerPopUpSetting::*callback)(), const Vec2& at, const Size& size) {
        NodeButton* made = NodeButton::create(
            file, [this, callback] { (this->*callback)(); }, nullptr, 0);
        made->setContentSize(size);
        made->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
        made->setPosition(at);
        spriteBackground->addChild(made);
        return made;
    };
    UserData* data = UserData::getInstance();
    nodeButtonClose = button("sprite/btn_11.png", &LayerPopUpSetting::callBackButtonClose, kCloseAt, kCloseSize);
    nodeButtonClose->setLabel("닫기", kCloseFontSize);
    nodeButtonSound = button(data->getMscVolume() ? kSoundOn : kSoundOff, &LayerPopUpSetting::callBackButtonSound,
                             Vec2(kSwitchX[0], kSwitchRowY), kSwitchSize);
    nodeButtonEffect = button(data->getSndVolume() ? kEffectOn : kEffectOff, &LayerPopUpSetting::callBackButtonEffect,
                              Vec2(kSwitchX[1], kSwitchRowY), kSwitchSize);
    nodeButtonVibration =
        button(data->getFlagVib() ? kVibrationOn : kVibrationOff, &LayerPopUpSetting::callBackButtonVibration,
               Vec2(kSwitchX[2], kSwitchRowY), kSwitchSize);
    nodeButtonPush = button(data->getIsPushOff() ? kPushOff : kPushOn, &LayerPopUpSetting::callBackButtonPush,
                            Vec2(kSwitchX[3], kSwitchRowY), kSwitchSize);
    nodeButtonCoupon =
        button("sprite/btn_coupon.png", &LayerPopUpSetting::callBackButtonCoupon, kCouponAt, kWideButtonSize);
    nodeButtonNotice =
        button("sprite/btn_notice.png", &LayerPopUpSetting::callBackButtonNotice, kNoticeAt, kWideButtonSize);
    nodeButtonReview =
        button("sprite/btn_review.png", &LayerPopUpSetting::callBackButtonReview, kReviewAt, kWideButtonSize);

    labelUserId = Label::createWithTTF("", kFont, kUserIdFontSize);
    labelUserId->setAnchorPoint(Vec2(0, 0.5f));
    labelUserId->setPosition(kUserIdX, kBarY);
    spriteBackground->addChild(labelUserId);

    nodeButtonCopy = button("sprite/btn_copy.png", &LayerPopUpSetting::callBackButtonCopyUserId, kCopyAt, kCopySize);

    listenToTouches([this](Touch* touch, Event* event) { return onTouchBegan(touch, event); });

    setVisible(false);
    return true;
}

std::string LayerPopUpSetting::userIdText(int64_t memberUID) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", static_cast<int32_t>(static_cast<uint32_t>(memberUID)));
    return text;
}

const char* LayerPopUpSetting::getReviewURL() {
    return RUNNER_REVIEW_URL;
}

bool LayerPopUpSetting::openPopUp() {
    if (!readyOpen()) return false;
    labelUserId->setString(userIdText(UserData::getInstance()->getObjectMemberData()->getMemberUID()));
    // Eleven characters at most ("-2147483648"); the widest of them would reach the copy button.
    labelUserId->setScale(1.0f);
    const float width = labelUserId->getContentSize().width;
    if (width > kUserIdWidth) labelUserId->setScale(kUserIdWidth / width);
    runOpenAnimation();
    return true;
}

void LayerPopUpSetting::closePopUp() {
    if (!readyClose()) return;
    runCloseAnimation();
}

bool LayerPopUpSetting::onTouchBegan(Touch* touch, Event*) {
    if (getState() != kStateOpen) return true;
    const Vec2 point = touch->getLocation();
    for (NodeButton* button : {nodeButtonClose, nodeButtonCopy, nodeButtonSound, nodeButtonEffect, nodeButtonVibration,
                               nodeButtonPush, nodeButtonCoupon, nodeButtonNotice, nodeButtonReview}) {
        if (CommonUtil::contains(button, point)) {
            button->pushButton();
            break;
        }
    }
    return true;
}

void LayerPopUpSetting::callBackButtonClose() {
    closePopUp();
}

// The switches live in optionData.dat, the file the start reads them from, so that is the file written.
void LayerPopUpSetting::callBackButtonSound() {
    UserData* data = UserData::getInstance();
    const bool on = !data->getMscVolume();
    data->setMscVolume(on);
    AudioEngine* audio = AudioEngine::getInstance();
    if (on) {
        audio->setBackgroundMusicVolume(1.0f);
        // The menu's music, from its start; the player can only be on the menu here.
        GameManager::getInstance()->playBackGroundMusic(kMenuMusic, true);
    } else {
        audio->setBackgroundMusicVolume(0);
        audio->stopBackgroundMusic();
    }
    showPicture(nodeButtonSound, on ? kSoundOn : kSoundOff, kSwitchSize);
    data->saveOptionData();
}

// The volume silences the effects playing now; while the flag is off GameManager starts no new ones.
void LayerPopUpSetting::callBackButtonEffect() {
    UserData* data = UserData::getInstance();
    const bool on = !data->getSndVolume();
    data->setSndVolume(on);
    AudioEngine::getInstance()->setEffectsVolume(on ? 1.0f : 0);
    showPicture(nodeButtonEffect, on ? kEffectOn : kEffectOff, kSwitchSize);
    data->saveOptionData();
}

// Nothing in the game vibrates yet; whatever does later reads the flag first.
void LayerPopUpSetting::callBackButtonVibration() {
    UserData* data = UserData::getInstance();
    const bool on = !data->getFlagVib();
    data->setFlagVib(on);
    showPicture(nodeButtonVibration, on ? kVibrationOn : kVibrationOff, kSwitchSize);
    data->saveOptionData();
}

// The notification switch is kept with the others, so the picture a player left is the one he finds after a
// restart. Nothing else reads it yet: the start's reminder is scheduled either way.
void LayerPopUpSetting::callBackButtonPush() {
    UserData* data = UserData::getInstance();
    const bool off = !data->getIsPushOff();
    data->setIsPushOff(off);
    showPicture(nodeButtonPush, off ? kPushOff : kPushOn, kSwitchSize);
    data->saveOptionData();
}

void LayerPopUpSetting::callBackButtonCoupon() {
    ApplicationManager::getInstance()->showCouponDialog(UserData::getInstance()->getObjectMemberData()->getMemberUID());
}

void LayerPopUpSetting::callBackButtonNotice() {
    ApplicationManager::getInstance()->openNotice(UserData::getInstance()->getObjectMemberData()->getMemberUID());
}

void LayerPopUpSetting::callBackButtonReview() {
    ApplicationManager::getInstance()->loadURLOnDeviceBrowser(getReviewURL());
}

// The number as shown, which is what a player reads out to the support desk.
void LayerPopUpSetting::callBackButtonCopyUserId() {
    ApplicationManager::getInstance()->copyTextClipBoard(labelUserId->getString().c_str());
    if (LayerToastMessage* toast = GameManager::getInstance()->getLayerToastMessage())
        toast->showMessage("복사 되었습니다");
}
