/*
 * Builds a 540 by 960 screen of two figure cards, a dice, a nickname button and an OK button, and
 * sends touches through one handler that tests them in a fixed order. One pair of rolled colours,
 * shirtsID and pantsID, is written into the looks of both figures, and the same two fields go into
 * the registration request. The text dialog and the server answer through callbacks handed over
 * together with the life token. The layer takes touches only once init has set the ready state,
 * because the handler uses nearly every node that init creates.
 */
#include "lobby/LayerRegister.h"

#include "api/ApplicationManager.h"
#include "data/ObjectMemberData.h"
#include "data/ObjectPlayerInfo.h"
#include "data/UserData.h"
#include "race/NodeCharacter.h"
#include "ui/GameManager.h"
#include "ui/LayerPopUpCommon.h"
#include "ui/LayerToastMessage.h"
#include "ui/NodeButton.h"
#include "util/CommonUtil.h"

#include "engine/Director.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {

constexpr float kFigureScale = 1.6f;

const char* const kFont = "font/BM-HANNA.ttf";
const char* const kTextNickNameHint = "터치하여 캐릭터명을 입력하세요.";
const char* const kTextNoGender = "성별을 선택해주세요.";
const char* const kTextNoNickName = "닉네임을 입력해주세요.";

constexpr int kZPanel = 1;
constexpr int kZFront = 2;
constexpr float kNickNameFontSize = 24;
const Color4B kHintColour(145, 160, 170, 255);

// The built-in colours a new runner may start with: the first six of the table.
constexpr int kColourFirst = -6, kColourLast = -1;
// Both figures share skin and face; the hair is the only part in which the two looks differ.
constexpr int kSkinID = -1, kFaceID = 14, kHairMan = 12, kHairWoman = 9;

// Layer coordinates, because the check mark is a child of the layer and not of a card.
const Vec2 kCheckMan(152, 404);
const Vec2 kCheckWoman(402, 404);

} // namespace

// Balances the two retain calls in init. The nodes need no release here, since the child tree
// holds them.
LayerRegister::~LayerRegister() {
    safeRelease(lookMen);
    safeRelease(lookWomen);
}

bool LayerRegister::init() {
    if (!Layer::init()) return false;
    setContentSize(Size(540, 960));
    // onTouchBegan turns touches away in this state, so it can't meet a button that does not exist
    // yet.
    layerRegisterState = kStateBuilding;

    layerBackground = LayerColor::create(Color4B(0, 21, 55, 255), 540, 960);
    layerBackground->setPosition(Vec2(0, 0));
    addChild(layerBackground);
    spriteTitle = Sprite::create("sprite/register_character.png");
    spriteTitle->setPosition(Vec2(270, 860));
    addChild(spriteTitle, kZPanel);

    selectGender = kGenderNone;
    // Rolled before the looks are made, because makeLook reads both fields.
    shirtsID = CommonUtil::getRandomMinAndMax(kColourFirst, kColourLast);
    pantsID = CommonUtil::getRandomMinAndMax(kColourFirst, kColourLast);

    spriteMen = Sprite::create("sprite/register_men.png");
    spriteMen->setPosition(Vec2(144, 550));
    addChild(spriteMen, kZPanel);
    spriteWomen = Sprite::create("sprite/register_women.png");
    spriteWomen->setPosition(Vec2(395, 550));
    addChild(spriteWomen, kZPanel);
    lookMen = makeLook(kHairMan);
    lookMen->retain();
    lookWomen = makeLook(kHairWoman);
    lookWomen->retain();
    nodeCharacterMen = addFigure(spriteMen, lookMen);
    nodeCharacterWomen = addFigure(spriteWomen, lookWomen);

    nodeButtonDice = NodeButton::create(
        "sprite/register_random.png", [this] { callBackButtonDice(); }, nullptr, 0);
    nodeButtonDice->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    nodeButtonDice->setPosition(Vec2(270, 552));
    addChild(nodeButtonDice, kZFront);

    // Starts hidden to match kGenderNone; its first position is only a placeholder until
    // callBackButtonCheck moves and shows it.
    spriteCheck = Sprite::create("sprite/register_check.png");
    spriteCheck->setPosition(kCheckMan);
    spriteCheck->setVisible(false);
    addChild(spriteCheck, kZFront);

    labelNickNameTitle = Label::createWithTTF("닉네임", kFont, 30);
    labelNickNameTitle->setTextColor(Color4B::WHITE);
    labelNickNameTitle->setPosition(Vec2(270, 290));
    addChild(labelNickNameTitle);

    // The lambda does not run from a touch directly: onTouchBegan finds the button under the
    // finger and calls pushButton on it.
    nodeButtonNickName = NodeButton::create(
        "sprite/register_nickname.png", [this] { callBackButtonName(); }, kTextNickNameHint, kNickNameFontSize);
    nodeButtonNickName->getLabelButtonText()->setTextColor(kHintColour);
    nodeButtonNickName->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    nodeButtonNickName->setPosition(Vec2(270, 240));
    addChild(nodeButtonNickName);

    labelRule = Label::createWithTTF("닉네임은 한글 6자, 영문 12자 까지 입력 가능합니다.(특수문자 불가능)", kFont, 16);
    labelRule->setTextColor(Color4B(180, 180, 180, 255));
    labelRule->setPosition(Vec2(270, 200));
    addChild(labelRule);

    nodeButtonOk = NodeButton::create(
        "sprite/btn_8.png", [this] { callBackButtonOk(); }, "완료", 36);
    nodeButtonOk->getLabelButtonText()->enableOutline(Color4B(81, 147, 55, 255), 4);
    nodeButtonOk->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    nodeButtonOk->setPosition(Vec2(270, 100));
    addChild(nodeButtonOk);

    touchListener = EventListenerTouchOneByOne::create();
    touchListener->onTouchBegan = [this](Touch* touch, Event* event) { return onTouchBegan(touch, event); };
    _eventDispatcher->addEventListenerWithSceneGraphPriority(touchListener, this);
    layerRegisterState = kStateReady;
    return true;
}

// Copies the current colours into a new look, so a later change of shirtsID or pantsID does not
// reach it by itself; the dice has to write both looks again. Head wear and decoration stay at -1,
// for none.
ObjectPlayerInfo* LayerRegister::makeLook(int hairID) const {
    ObjectPlayerInfo* look = ObjectPlayerInfo::create();
    look->setSkinID(kSkinID);
    look->setShirtsID(shirtsID);
    look->setPantsID(pantsID);
    look->setHairID(hairID);
    look->setFaceID(kFaceID);
    look->setHeadID(-1);
    look->setDecoID(-1);
    return look;
}

// The position is in the card's own coordinates, as the figure becomes a child of the card and
// moves with it. The figure is created from the look, so the look has to exist first.
NodeCharacter* LayerRegister::addFigure(Sprite* panel, ObjectPlayerInfo* look) {
    NodeCharacter* figure = NodeCharacter::create(look);
    figure->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    figure->setPosition(Vec2(121, 200));
    // Large enough to fill the card under its title: the player picks a look, so the look is what shows.
    figure->setScale(kFigureScale);
    panel->addChild(figure, kZFront);
    return figure;
}

Label* LayerRegister::getLabelNickName() const {
    return nodeButtonNickName->getLabelButtonText();
}

// The dice overlaps both panels, so it is tested before them.
bool LayerRegister::onTouchBegan(Touch* touch, Event*) {
    if (layerRegisterState == kStateBuilding) return false;
    const Vec2 point = touch->getLocation();
    if (CommonUtil::contains(nodeButtonDice, point))
        nodeButtonDice->pushButton();
    else if (CommonUtil::contains(spriteMen, point))
        callBackButtonCheck(kGenderMan);
    else if (CommonUtil::contains(spriteWomen, point))
        callBackButtonCheck(kGenderWoman);
    else if (CommonUtil::contains(nodeButtonNickName, point))
        nodeButtonNickName->pushButton();
    else if (CommonUtil::contains(nodeButtonOk, point))
        nodeButtonOk->pushButton();
    // The touch is claimed even when it hit none of the controls.
    return true;
}

// A later choice simply replaces the earlier one. Any value other than kGenderMan puts the mark on
// the woman's card, so pass only the two gender constants.
void LayerRegister::callBackButtonCheck(int gender) {
    selectGender = gender;
    spriteCheck->setPosition(gender == kGenderMan ? kCheckMan : kCheckWoman);
    spriteCheck->setVisible(true);
}

// Rolls one pair for both figures: with shirt -2 and trousers -5, man and woman both wear -2 and
// -5. A roll may repeat the previous pair, and then the picture stays the same.
void LayerRegister::callBackButtonDice() {
    shirtsID = CommonUtil::getRandomMinAndMax(kColourFirst, kColourLast);
    pantsID = CommonUtil::getRandomMinAndMax(kColourFirst, kColourLast);
    for (NodeCharacter* figure : {nodeCharacterMen, nodeCharacterWomen}) {
        figure->getObjectPlayerInfo()->setShirtsID(shirtsID);
        figure->getObjectPlayerInfo()->setPantsID(pantsID);
        // Comes after both setters, so that the redraw takes in the new shirt and the new trousers
        // together.
        figure->updateCharacterImage();
    }
}

void LayerRegister::callBackButtonName() {
    ApplicationManager::getInstance()->openTextInput(
        life, "닉네임 입력", "닉네임을 입력해주세요", "Ok", "Cancel",
        [this](const std::string& text) { changeNickName(text); }, true);
}

// Stores the text before the server has judged it. An empty text is stored too, and the OK button
// then stops at its test for an empty nickname.
void LayerRegister::changeNickName(const std::string& text) {
    UserData::getInstance()->getObjectMemberData()->setNickName(text.c_str());
    // A new caption is white: the hint's grey goes with the old one.
    nodeButtonNickName->setLabel(text, kNickNameFontSize);
}

// Only gender and a nickname are checked here; whether the nickname keeps the rule is the server's to say.
void LayerRegister::callBackButtonOk() {
    LayerPopUpCommon* dialog = GameManager::getInstance()->getLayerPopUpCommon();
    // Gender is tested first, so with both missing the player is asked for the gender and sees the
    // nickname message only on a later try.
    if (selectGender == kGenderNone) {
        dialog->openPopUp(kTextNoGender, nullptr);
        return;
    }
    const std::string& nickName = UserData::getInstance()->getObjectMemberData()->getNickName();
    if (nickName.empty() || nickName == kTextNickNameHint) {
        dialog->openPopUp(kTextNoNickName, nullptr);
        return;
    }
    // The nickname is not among the arguments, so it must be in the member record by now. A woman
    // with shirt -3 and trousers -1 goes out as 1, -3, -1.
    ApplicationManager::getInstance()->protocolMemberDataNicknameGenderU(
        life, selectGender, shirtsID, pantsID, [this] { nickNameSuccessCallBack(); },
        [this](const std::string& message) { nickNameErrorCallBack(message); });
}

void LayerRegister::nickNameSuccessCallBack() {
    Director::getInstance()->replaceScene(GameManager::getInstance()->prepareSceneMenu(), 1.0f);
}

// Resets nothing: gender, colours and the stored nickname stay as they were, so the next OK sends
// them again unless the player changes them.
void LayerRegister::nickNameErrorCallBack(const std::string& message) {
    GameManager::getInstance()->getLayerToastMessage()->showMessage(message);
}
