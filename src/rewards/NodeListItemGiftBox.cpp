#include "rewards/NodeListItemGiftBox.h"

#include "api/ApplicationManager.h"
#include "data/DataBase.h"
#include "data/ObjectEquipDB.h"
#include "data/ObjectMemberMail.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "rewards/LayerPopUpMedalBox.h"
#include "rewards/NodeGiftBox.h"
#include "ui/GameManager.h"
#include "ui/LayerPopUpCommon.h"
#include "ui/MenuHub.h"
#include "ui/NodeButton.h"
#include "util/CommonUtil.h"

#include <cstdio>

using namespace engine;

namespace {

const char* const kFont = "font/BM-HANNA.ttf";
// Row points (the row picture is 462 × 114, its picture square centred at (57, 57)).
constexpr Vec2 kPictureAt(57, 57);
constexpr Vec2 kButtonAt(402, 57);
constexpr float kTextLeft = 118;
constexpr float kTextRight = 344; // clear of the button
constexpr float kGiftY = 84, kSenderY = 50, kMessageY = 27;
constexpr Vec2 kExpireAt(452, 99); // right end, over the button
constexpr float kTicketScale = 0.8f;
// Skin, shirts and trousers are drawn across the figure's body, wider than the square; the small pieces
// (hair, face, head wear, decoration) fit it as they are.
constexpr float kBodyItemScale = 0.75f;
constexpr int kLastBodyType = 3;
const Color4B kTextSoft(110, 80, 60, 255);

// A text wider than the room it has shrinks to fit, rather than running into the button.
void fitWidth(Label* label, float width) {
    label->setScale(1);
    const float wide = label->getContentSize().width;
    if (wide > width) label->setScale(width / wide);
}

Label* leftLabel(Node* parent, const std::string& text, float size, const Color4B& color, float y) {
    Label* label = Label::createWithTTF(text, kFont, size);
    label->setTextColor(color);
    label->setAnchorPoint(Vec2(0, 0.5f));
    label->setPosition(kTextLeft, y);
    fitWidth(label, kTextRight - kTextLeft);
    parent->addChild(label, 1);
    return label;
}

const ObjectEquipDB* equipRow(int equipID) {
    auto& table = *DataBase::getInstance()->getMapEquipDB();
    return table.contains(equipID) ? table.at(equipID) : nullptr;
}

std::string format(const char* pattern, int value) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

} // namespace

NodeListItemGiftBox* NodeListItemGiftBox::create(ObjectMemberMail* mail) {
    auto* row = new NodeListItemGiftBox();
    if (row->init(mail)) {
        row->autorelease();
        return row;
    }
    delete row;
    return nullptr;
}

std::string NodeListItemGiftBox::giftText(const ObjectMemberMail* mail) {
    switch (mail->getGiftType()) {
    case kGiftGold:
        return format("%d코인", mail->getAmount());
    case kGiftGems:
        return format("%d보석", mail->getAmount());
    case kGiftItem: {
        // An item the table does not know still says what kind of gift it is.
        const ObjectEquipDB* row = equipRow(mail->getAmount());
        return (row ? row->getEquipName() : std::string("아이템")) + format("+%d", mail->getReserveInt());
    }
    case kGiftRandomBox:
        return "랜덤박스";
    case kGiftTickets:
        return format("훈련권X%d", mail->getAmount());
    default:
        return "";
    }
}

std::string NodeListItemGiftBox::giftPicture(const ObjectMemberMail* mail) {
    return giftPicture(mail->getGiftType(), mail->getAmount());
}

std::string NodeListItemGiftBox::giftPicture(int type, int amount) {
    switch (type) {
    case kGiftGold:
        return "sprite/icon_gold.png";
    case kGiftGems:
        return "sprite/icon_cash.png";
    case kGiftItem:
        return format("sprite/character/%d.png", amount);
    case kGiftRandomBox:
        return "sprite/present_5.png";
    case kGiftTickets:
        return "sprite/training_ticket_10.png";
    default:
        return "";
    }
}

std::string NodeListItemGiftBox::senderText(int64_t sendMemberUID) {
    if (sendMemberUID == -1) return "보낸사람 : 관리자";
    char text[64];
    std::snprintf(text, sizeof text, "보낸사람 : %lld", static_cast<long long>(sendMemberUID));
    return text;
}

bool NodeListItemGiftBox::init(ObjectMemberMail* mail) {
    if (!ListItem::init() || !mail) return false;
    mailUID = mail->getMailUID();
    giftType = mail->getGiftType();
    isReceiving = false;
    setCascadeOpacityEnabled(true);

    spriteBackground = Sprite::create("sprite/present_list.png");
    spriteBackground->setAnchorPoint(Vec2::ZERO);
    addChild(spriteBackground);
    setContentSize(spriteBackground->getContentSize());

    // A gift kind this game does not know has no picture.
    const std::string picture = giftPicture(mail);
    spriteGift = picture.empty() ? Sprite::create() : Sprite::create(picture);
    spriteGift->setPosition(kPictureAt);
    if (giftType == kGiftTickets) spriteGift->setScale(kTicketScale);
    if (giftType == kGiftItem) {
        // The middle of the item's drawn part sits on the square, wherever it lies on the figure's canvas.
        // Pictures the table gave no centre (skin, shirts, trousers) are measured here.
        const ObjectEquipDB* row = equipRow(mail->getAmount());
        Vec2 centre = row ? row->getCenterOfTexture() : Vec2(-1, -1);
        if (centre.x < 0 || centre.y < 0) centre = CommonUtil::getAnchorTextureCenterCached(picture);
        spriteGift->setAnchorPoint(centre);
        if (row && row->getEquipType() <= kLastBodyType) spriteGift->setScale(kBodyItemScale);
    }
    addChild(spriteGift, 1);

    labelGift = leftLabel(this, giftText(mail), 28, Color4B::BLACK, kGiftY);
    labelSender = leftLabel(this, senderText(mail->getSendMemberUID()), 17, kTextSoft, kSenderY);
    labelMessage = leftLabel(this, mail->getMessage(), 17, kTextSoft, kMessageY);

    labelExpire = Label::createWithTTF(format("%d일", mail->getExpiredate()), kFont, 22);
    labelExpire->setTextColor(Color4B::BLACK);
    labelExpire->setAlignment(TextHAlignment::RIGHT);
    labelExpire->setAnchorPoint(Vec2(1, 0.5f));
    labelExpire->setPosition(kExpireAt);
    addChild(labelExpire, 1);

    nodeButtonReceive = NodeButton::create(
        "sprite/btn_present.png", [this] { callBackNodeButtonReceive(); }, nullptr, 0);
    nodeButtonReceive->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    nodeButtonReceive->setPosition(kButtonAt);
    addChild(nodeButtonReceive, 1);
    return true;
}

void NodeListItemGiftBox::onSelect(Touch* touch, int) {
    if (CommonUtil::contains(nodeButtonReceive, touch->getLocation())) nodeButtonReceive->pushButton();
}

void NodeListItemGiftBox::callBackNodeButtonReceive() {
    if (isReceiving) return;
    isReceiving = true;
    // The answer is shown even when the list has let the row go meanwhile (the gift is taken all the same).
    const int type = giftType;
    auto rowDone = life.whileAlive([this] { isReceiving = false; });
    ApplicationManager::getInstance()->receiveMemberMail(
        LifeToken::game(), mailUID,
        [rowDone, type] {
            rowDone();
            showReceived(type);
        },
        [rowDone](const std::string& message) {
            rowDone();
            showRefused(message);
        });
}

void NodeListItemGiftBox::ReceiveSuccessMemberGiftCallback() {
    isReceiving = false;
    showReceived(giftType);
}

void NodeListItemGiftBox::ReceiveFailureMemberGiftCallback(const std::string& message) {
    isReceiving = false;
    showRefused(message);
}

void NodeListItemGiftBox::showReceived(int giftType) {
    MenuHub* menu = MenuHub::running();
    if (giftType == kGiftRandomBox) {
        if (menu) menu->getLayerPopUpMedalBox()->openPopUp(NodeGiftBox::kBoxRandom);
    } else {
        GameManager::getInstance()->getLayerPopUpCommon()->openPopUp(kTextReceived, "확인", nullptr);
    }
    if (!menu) return;
    menu->uppdateGoldCash();
    // Last: rebuilding the list lets the row go.
    menu->getNodeGiftBox()->updateGifList();
}

void NodeListItemGiftBox::showRefused(const std::string& message) {
    GameManager::getInstance()->getLayerPopUpCommon()->openPopUp(message, nullptr);
}
