// The gift box's mails: the list, receiving one, and the finish-fail roulette's prize.
#include "ApiService.h"
#include "Boxes.h"
#include "Rules.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace server {

namespace {

constexpr const char* kNoSuchMail = "존재하지 않는 선물입니다.";
constexpr const char* kCannotReceive = "받을 수 없는 선물입니다.";
constexpr const char* kNoSuchItem = "존재하지 않는 아이템입니다.";
constexpr const char* kNoFailedRace = "완주에 실패한 경기가 없습니다.";
constexpr const char* kAlreadySpun = "무료 룰렛은 한번만 돌릴 수 있습니다.";
constexpr const char* kNotAPrize = "룰렛 보상이 올바르지 않습니다.";
// A mail's message is shown on one row of the gift box.
constexpr size_t kMaxMessageBytes = 120;
// An item gift raises an item at most this many levels.
constexpr int32_t kMaxItemGiftLevel = 100;

// The twelve prizes of the finish-fail roulette, by segment: the gift kind and the amount, gold amounts as
// a multiple of the arena's admission fee. The game draws the segment and names its prize; a prize is
// believed only when it is one of these.
struct Prize {
    int32_t giftType;
    int32_t amount;
    bool timesFee;
};
constexpr Prize kRoulettePrizes[12] = {
    {rules::GIFT_CASH, 1, false},       //  0: 1 gem
    {rules::GIFT_GOLD, 2, true},        //  1: 2 × the fee in gold
    {rules::GIFT_CASH, 3, false},       //  2
    {rules::GIFT_TICKETS, 6, false},    //  3: an hour of training tickets
    {rules::GIFT_GOLD, 3, true},        //  4
    {rules::GIFT_RANDOM_BOX, 1, false}, //  5
    {rules::GIFT_CASH, 5, false},       //  6
    {rules::GIFT_GOLD, 5, true},        //  7
    {rules::GIFT_CASH, 10, false},      //  8
    {rules::GIFT_TICKETS, 12, false},   //  9: two hours
    {rules::GIFT_GOLD, 9, true},        // 10
    {rules::GIFT_RANDOM_BOX, 1, false}, // 11
};

bool isRoulettePrize(int32_t fee, int32_t giftType, int32_t amount) {
    return amount >= 1 && std::any_of(std::begin(kRoulettePrizes), std::end(kRoulettePrizes), [&](const Prize& p) {
               const int64_t expected = p.timesFee ? static_cast<int64_t>(p.amount) * fee : p.amount;
               return p.giftType == giftType && expected == amount;
           });
}

Outcome mailList(Context& c) {
    c.sendMails = true;
    return Outcome::ok();
}

// Receives one mail: its gift goes to the member and the mail is gone. A random box is opened at once and
// its contents come back as a box's do.
Outcome receiveMail(Context& c) {
    const int64_t mailUID = c.in.int64("mailUID");
    if (!c.in.ok()) return Outcome::refuse(text::kMalformed);
    if (!c.store.deleteExpiredMails(c.now)) return Outcome::refuse(text::kStorageFailed);
    const auto mails = c.store.listMails(c.member.memberUID, c.now);
    const auto mail =
        std::find_if(mails.begin(), mails.end(), [&](const MemberMail& m) { return m.mailUID == mailUID; });
    if (mail == mails.end()) return Outcome::refuse(kNoSuchMail);

    Member& m = c.member;
    switch (mail->giftType) {
    case rules::GIFT_GOLD:
        if (mail->amount < 1) return Outcome::refuse(kCannotReceive);
        if (!rules::addGold(m, mail->amount)) return Outcome::refuse(text::kGoldFull);
        break;
    case rules::GIFT_CASH:
        if (mail->amount < 1) return Outcome::refuse(kCannotReceive);
        if (!rules::addCash(m, mail->amount)) return Outcome::refuse(text::kCashFull);
        break;
    case rules::GIFT_ITEM:
        if (!c.tables.equip(mail->amount)) return Outcome::refuse(kNoSuchItem);
        if (!rules::grantItem(c, mail->amount, std::clamp(mail->reserveInt, 1, kMaxItemGiftLevel)))
            return Outcome::refuse(text::kStorageFailed);
        break;
    case rules::GIFT_RANDOM_BOX:
        if (Outcome opened = openBox(c, BOX_RANDOM); opened.resultCode != 1) return opened;
        break;
    case rules::GIFT_TICKETS:
        if (mail->amount < 1) return Outcome::refuse(kCannotReceive);
        if (!rules::addTickets(m, mail->amount)) return Outcome::refuse(text::kTicketsFull);
        break;
    default:
        return Outcome::refuse(kCannotReceive);
    }
    if (!c.store.deleteMail(mail->mailUID) || !c.saveMember()) return Outcome::refuse(text::kStorageFailed);
    c.sendMails = true;
    return Outcome::ok();
}

// The finish-fail roulette's prize, sent by the game after the spin it drew. Its latest race (in whichever
// arena) must have ended without a finish and not have had its spin yet, and the prize must be one of the
// wheel's for that arena's fee. The prize arrives as a mail with the game's message.
Outcome rouletteMail(Context& c) {
    const std::string message = c.in.string("message");
    const int32_t giftType = c.in.int32("giftType");
    const int32_t amount = c.in.int32("amount");
    c.in.int32("reserveInt");
    c.in.int64("reserveLong");
    c.in.string("reserveString");
    if (!c.in.ok() || message.size() > kMaxMessageBytes) return Outcome::refuse(text::kMalformed);

    const auto races = c.store.listLatestRaces(c.member.memberUID);
    const auto latest = std::max_element(
        races.begin(), races.end(), [](const MemberRace& a, const MemberRace& b) { return a.raceSeq < b.raceSeq; });
    if (latest == races.end() || latest->finished) return Outcome::refuse(kNoFailedRace);
    if (latest->spun) return Outcome::refuse(kAlreadySpun);
    const ArenaRow* arena = c.tables.arena(latest->arenaID);
    if (!arena || !isRoulettePrize(arena->admissionFee, giftType, amount)) return Outcome::refuse(kNotAPrize);

    MemberRace spun = *latest;
    spun.spun = true;
    if (!rules::sendGiftMail(c.store, c.member.memberUID, c.now, giftType, amount, 0, message) ||
        !c.store.putLatestRace(c.member.memberUID, spun))
        return Outcome::refuse(text::kStorageFailed);
    c.sendMails = true;
    return Outcome::ok();
}

} // namespace

void registerMailOperations(ApiService& service) {
    service.addMemberOperation("protocolMemberMailListR", mailList, ApiService::Access::READ);
    service.addMemberOperation("protocolMemberMailU", receiveMail);
    service.addMemberOperation("protocolMemberMailC", rouletteMail);
}

} // namespace server
