/*
 * Starts a mail with its numbers at -1 and its texts empty; a sendMemberUID never set therefore
 * reads as the administrator.
 */
#include "data/ObjectMemberMail.h"

ObjectMemberMail::ObjectMemberMail() {
    init();
}

ObjectMemberMail::~ObjectMemberMail() = default;

bool ObjectMemberMail::init() {
    mailUID = -1;
    recvMemberUID = -1;
    sendMemberUID = -1;
    sendNickname.clear();
    message.clear();
    giftType = -1;
    amount = -1;
    reserveInt = -1;
    reserveLong = -1;
    reserveString.clear();
    expiredate = -1;
    return true;
}
