#pragma once

#include "data/DataProperty.h"
#include "engine/base/Ref.h"

#include <cstdint>

// One gift-box mail, keyed by mailUID. giftType: 0 gold, 1 gems, 2 the equipment item amount at level
// reserveInt, 3 a random box, 4 training tickets. A sendMemberUID of -1 is the administrator.
class ObjectMemberMail : public engine::Ref {
public:
    ~ObjectMemberMail() override;

    DATA_PROPERTY(int64_t, mailUID, MailUID)
    DATA_PROPERTY(int64_t, recvMemberUID, RecvMemberUID)
    DATA_PROPERTY(int64_t, sendMemberUID, SendMemberUID)
    DATA_PROPERTY_TEXT(sendNickname, SendNickname)
    DATA_PROPERTY_TEXT(message, Message)
    DATA_PROPERTY(int, giftType, GiftType)
    DATA_PROPERTY(int, amount, Amount)
    DATA_PROPERTY(int, reserveInt, ReserveInt)
    DATA_PROPERTY(int64_t, reserveLong, ReserveLong)
    DATA_PROPERTY_TEXT(reserveString, ReserveString)
    DATA_PROPERTY(int, expiredate, Expiredate)

public:
    ObjectMemberMail();
    ENGINE_CREATE_FUNC(ObjectMemberMail)
    bool init();
};
