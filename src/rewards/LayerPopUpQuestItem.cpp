/*
 * Builds the dialog once and hidden, then refills the same labels, picture and button for each
 * item it opens with. openPopUp() takes a reference to the item, writes its texts and starts the
 * opening animation. One touch listener passes presses to the two buttons, whose callbacks close
 * the popup or send the equip request. The answer then either refreshes the menu and the button or
 * shows a failure message.
 */
#include "rewards/LayerPopUpQuestItem.h"

#include "api/ApplicationManager.h"
#include "data/ObjectEquipDB.h"
#include "engine/Director.h"
#include "engine/event/EventListener.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "rewards/LayerPopUpQuest.h"
#include "ui/GameManager.h"
#include "ui/LayerToastMessage.h"
#include "ui/MenuHub.h"
#include "ui/NodeButton.h"
#include "util/CommonUtil.h"

#include <cstdio>

using namespace engine;

namespace {

const char* const kFont = "font/BM-HANNA.ttf";
constexpr Size kScreen(540, 960);
constexpr uint8_t kDimOpacity = 150;
const Color4B kOutline(60, 36, 120, 255);

// Dialog points (the picture is 380 × 330): the name strip along the top, the item's circle on the left, the
// abilities' inset beside it and the description's inset below, the two buttons under that.
constexpr Vec2 kTitleAt(190, 297);
constexpr float kTitleWidth = 290;
constexpr Vec2 kItemAt(66, 210);
constexpr float kItemScale = 0.9f;
constexpr Vec2 kOptionAt(241, 210);
constexpr float kOptionWidth = 226;
constexpr Vec2 kDescAt(190, 125); // the middle of the picture's lower inset, as in the level-up dialog
constexpr float kDescWidth = 320;
constexpr Vec2 kCloseAt(100, 42);
constexpr Vec2 kEquipAt(280, 42);
constexpr float kButtonScale = 0.85f;
constexpr float kNoEffectScale = 1.3f;

// The pattern needs exactly one floating-point conversion, because the value is passed as a
// double. The break goes in front of every line but the first, so the text never ends with an
// empty line.
void addLine(std::string& text, const char* pattern, float value) {
    if (value == 0) return;
    char line[48];
    std::snprintf(line, sizeof line, pattern, static_cast<double>(value));
    if (!text.empty()) text += "\n";
    text += line;
}

Label* whiteLabel(Node* parent, float size, const Vec2& at, float width) {
    Label* made = Label::createWithTTF("", kFont, size);
    made->setPosition(at);
    made->setDimensions(width, 0);
    made->setHorizontalAlignment(TextHAlignment::CENTER);
    parent->addChild(made, 1);
    return made;
}

NodeButton* button(Node* parent, const char* file, std::function<void()> callback, const Vec2& at) {
    NodeButton* made = NodeButton::create(file, std::move(callback), nullptr, 0);
    made->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    made->setPosition(at);
    // Drawn smaller by its size, not its scale: a press scales the button back to 1.
    made->setContentSize(made->getContentSize() * kButtonScale);
    parent->addChild(made, 2);
    return made;
}

} // namespace

LayerPopUpQuestItem::~LayerPopUpQuestItem() {
    safeRelease(objectEquipDB);
}

// A negative coordinate on either axis means the table holds no centre, and the picture itself is
// then measured.
Vec2 LayerPopUpQuestItem::itemAnchor(ObjectEquipDB* item) {
    const Vec2 centre = item->getCenterOfTexture();
    if (centre.x >= 0 && centre.y >= 0) return centre;
    // Only the items worn over the body get their centre with the table; measure the others' here.
    char file[48];
    // Must name the same file that openPopUp() sets as the texture, or the anchor would belong to
    // another picture.
    std::snprintf(file, sizeof file, "sprite/character/%d.png", item->getEquipID());
    return CommonUtil::getAnchorTextureCenterCached(file);
}

// With acceleration 0.015, booster 0.5 and the other two at 0, the result is "가속도 +0.015", a line
// break, then "부스터 +0.50".
std::string LayerPopUpQuestItem::optionText(ObjectEquipDB* item) {
    std::string text;
    addLine(text, "가속도 +%.3f", item->getEquipAcceleration());
    addLine(text, "최고속도 +%.2f", item->getEquipMaxSpeed());
    addLine(text, "부스터 +%.2f", item->getEquipBoosterDuration());
    addLine(text, "골드보너스 +%.2f", item->getEquipEndurance());
    return text.empty() ? kTextNoEffect : text;
}

bool LayerPopUpQuestItem::init() {
    if (!LayerPopUpBase::init()) return false;
    setContentSize(kScreen);

    layerBackground = LayerColor::create(Color4B(0, 0, 0, kDimOpacity), kScreen.width, kScreen.height);
    addChild(layerBackground);

    spritePanel = Sprite::create("sprite/store_item_buy.png");
    spritePanel->setPosition(kScreen.width / 2, kScreen.height / 2);
    spritePanel->setCascadeOpacityEnabled(true);
    addChild(spritePanel, 1);

    labelTitle = whiteLabel(spritePanel, 26, kTitleAt, 0);
    labelTitle->enableOutline(kOutline, 3);
    spriteItem = Sprite::create("sprite/character/2.png");
    spriteItem->setScale(kItemScale);
    spriteItem->setPosition(kItemAt);
    spritePanel->addChild(spriteItem, 1);
    labelOption = whiteLabel(spritePanel, 20, kOptionAt, kOptionWidth);
    labelDesc = whiteLabel(spritePanel, 18, kDescAt, kDescWidth);

    // Its picture reads "닫기".
    nodeButtonClose = button(
        spritePanel, "sprite/btn_24.png", [this] { closePopUp(); }, kCloseAt);
    nodeButtonEquip = button(
        spritePanel, "sprite/btn_22.png", [this] { callBackButtonEquip(); }, kEquipAt);

    listenToTouches([this](Touch* touch, Event* event) { return onTouchBegan(touch, event); });
    setVisible(false);
    return true;
}

void LayerPopUpQuestItem::openPopUp(ObjectEquipDB* item) {
    if (!item || !readyOpen()) return;
    // Retained before the old one is released: if the same item is opened again and the popup
    // holds its last reference, the other order would destroy it.
    item->retain();
    safeRelease(objectEquipDB);
    objectEquipDB = item;

    labelTitle->setString(item->getEquipName());
    // A long name shrinks into the strip rather than running over its ends.
    const float width = labelTitle->getContentSize().width;
    // A name 400 wide gets 290 / 400 = 0.725. Setting 1 otherwise undoes the shrink left by an
    // earlier long name, since the label is reused.
    labelTitle->setScale(width > kTitleWidth ? kTitleWidth / width : 1.0f);
    char file[48];
    std::snprintf(file, sizeof file, "sprite/character/%d.png", item->getEquipID());
    spriteItem->setTexture(file);
    // The sprite's position stays the same for every item, so the anchor alone brings the drawn
    // part to the circle's middle.
    spriteItem->setAnchorPoint(itemAnchor(item));

    const std::string option = optionText(item);
    labelOption->setString(option);
    labelOption->setScale(option == kTextNoEffect ? kNoEffectScale : 1.0f);
    // The description may hold line breaks written as a backslash followed by n; those two
    // characters become one real break.
    labelDesc->setString(CommonUtil::replaceAll(item->getEquipDesc(), "\\n", "\n"));
    showWorn(item->isEquipItem());

    runOpenAnimation();
}

// The size is read before the texture changes and written back after, so the button keeps the
// reduced size from button() whatever the new picture measures. Only the look changes here;
// callBackButtonEquip() asks the item itself whether it is worn.
void LayerPopUpQuestItem::showWorn(bool worn) {
    const Size size = nodeButtonEquip->getContentSize();
    nodeButtonEquip->getSpriteButtonFrame()->setTexture(worn ? "sprite/btn_23.png" : "sprite/btn_22.png");
    nodeButtonEquip->setContentSize(size);
}

bool LayerPopUpQuestItem::onTouchBegan(Touch* touch, Event*) {
    if (getState() != kStateOpen) return true;
    const Vec2 point = touch->getLocation();
    if (CommonUtil::contains(nodeButtonClose, point))
        nodeButtonClose->pushButton();
    else if (CommonUtil::contains(nodeButtonEquip, point))
        nodeButtonEquip->pushButton();
    return true;
}

void LayerPopUpQuestItem::callBackButtonEquip() {
    if (!objectEquipDB || objectEquipDB->isEquipItem()) return;
    // Both callbacks hold a bare this, which is why life goes along with the request.
    ApplicationManager::getInstance()->protocolMemberDataEquipU(
        life, objectEquipDB->getEquipType(), objectEquipDB->getEquipID(), [this] { callBackEquipSuccess(); },
        [this](const std::string& message) { callBackFailure(message); });
}

// Without a running menu the refreshes are skipped, yet the button still turns to its worn face.
// The popup stays open.
void LayerPopUpQuestItem::callBackEquipSuccess() {
    GameManager* game = GameManager::getInstance();
    game->getLayerToastMessage()->showMessage(kTextEquipped);
    game->playEffectMusic("sound/effect_1.mp3");
    if (MenuHub* menu = MenuHub::running()) {
        menu->uppdateGoldCash();
        menu->updateCharacterInfo();
        // The training page starts its frame loop when it is set up, so it is set up only while it is the tab
        // shown; choosing the tab later sets it up with the new look anyway.
        menu->refreshTrainingPage();
        menu->refreshStadium();
    }
    showWorn(true);
}

// Nothing but the message changes here, so while the item is not worn another press sends the
// request again.
void LayerPopUpQuestItem::callBackFailure(const std::string& message) {
    GameManager::getInstance()->getLayerToastMessage()->showMessage(message);
}

void LayerPopUpQuestItem::closePopUp() {
    if (!readyClose()) return;
    runCloseAnimation();
}

// Swallowing is turned off so that the closed popup no longer keeps touches from what lies
// beneath. Without a running menu or its quest popup, nothing is reopened.
void LayerPopUpQuestItem::onCloseAnimationEnd() {
    getTouchListener()->setSwallowTouches(false);
    if (MenuHub* menu = MenuHub::running())
        if (LayerPopUpQuest* quest = menu->getLayerPopUpQuest()) quest->checkReOpenQuestPopUp();
}
