#pragma once

#include "data/DataProperty.h"
#include "ui/ListItem.h"
#include "util/LifeToken.h"

#include <cstdint>
#include <string>

namespace engine {
class Label;
class Sprite;
} // namespace engine
class NodeButton;
class ObjectMemberMail;

// One mail of the gift box: the gift's picture and text, who sent it, its message, the days it has left, and
// the receive button. The row copies what it needs of the mail, because every answer that carries the mail
// list replaces the records (and the gift tab then rebuilds its rows).
//
// Receiving sends the mail's id; the answer has already taken the gift into the member record and replaced
// the mail list when the row hears of it. A random box then opens in the medal box popup (type 5) to show
// what it held; any other gift is confirmed in the common dialog. Either way the page rebuilds its list,
// which lets this row go, and the menu's counters show the new gold and gems. A refusal shows the server's
// text in the common dialog. While its request is out, the row's button does nothing. The answer is shown
// even when the list has let the row go in the meantime.
class NodeListItemGiftBox : public ListItem {
public:
    static constexpr int kGiftGold = 0, kGiftGems = 1, kGiftItem = 2, kGiftRandomBox = 3, kGiftTickets = 4;
    static constexpr const char* kTextReceived = "상품을 수령받았습니다.";

    // The row of one mail; the mail is not kept.
    static NodeListItemGiftBox* create(ObjectMemberMail* mail);
    using ListItem::init;
    bool init(ObjectMemberMail* mail);

    // The gift's text and picture as the row shows them (an item's name from the equipment table).
    static std::string giftText(const ObjectMemberMail* mail);
    static std::string giftPicture(const ObjectMemberMail* mail);
    // The same for a gift coded as a mail codes it (the attendance days' rewards are): "" for a kind unknown.
    static std::string giftPicture(int giftType, int amount);
    // "보낸사람 : 관리자" for the administrator (-1), else the sender's member number.
    static std::string senderText(int64_t sendMemberUID);

    // A tap on the row presses the receive button when it lies on it.
    void onSelect(engine::Touch* touch, int index) override;
    void callBackNodeButtonReceive();
    void ReceiveSuccessMemberGiftCallback();
    void ReceiveFailureMemberGiftCallback(const std::string& message);

    DATA_PROPERTY(int64_t, mailUID, MailUID)
    DATA_PROPERTY(int, giftType, GiftType)
    // The receive request is out.
    DATA_PROPERTY(bool, isReceiving, IsReceiving)
    // Children, so only links.
    DATA_PROPERTY(engine::Sprite*, spriteBackground, SpriteBackground)
    DATA_PROPERTY(engine::Sprite*, spriteGift, SpriteGift)
    DATA_PROPERTY(engine::Label*, labelGift, LabelGift)
    DATA_PROPERTY(engine::Label*, labelSender, LabelSender)
    DATA_PROPERTY(engine::Label*, labelMessage, LabelMessage)
    DATA_PROPERTY(engine::Label*, labelExpire, LabelExpire)
    DATA_PROPERTY(NodeButton*, nodeButtonReceive, NodeButtonReceive)

protected:
    NodeListItemGiftBox() = default;

private:
    // What an answer shows; the row itself may be gone by then.
    static void showReceived(int giftType);
    static void showRefused(const std::string& message);

    // The answer may come back after the list has let the row go.
    LifeToken life;
};
