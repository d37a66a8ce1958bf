// The gift box's mails and the finish-fail roulette's prize.
#include "RewardsTest.h"

#include <limits>
#include <string>

namespace {

// Follows mails from arrival to receipt: which ones are listed, what each gift kind grants, which
// are refused, and how the roulette creates one after a failed race. Mails come either from the
// fixture's mail() or from spin(), and receive() turns one into changes to the member. The tests
// measure these by comparing rows read before and after. Expiry depends on the shared clock now,
// so tests let mails expire by moving it forward.
class Mail : public RewardsTest {
protected:
    rapidjson::Document receive(int64_t uid, int64_t mailUID) {
        return call("protocolMemberMailU", uid, "\"mailUID\":" + std::to_string(mailUID));
    }
    // The request itself names the prize, so the server has to check giftType and amount against
    // what the wheel offers for the failed race.
    rapidjson::Document spin(int64_t uid, int32_t giftType, int64_t amount,
                             const std::string& message = "완주실패보상룰렛") {
        return call("protocolMemberMailC", uid,
                    "\"message\":\"" + message + "\",\"giftType\":" + std::to_string(giftType) + ",\"amount\":" +
                        std::to_string(amount) + ",\"reserveInt\":0,\"reserveLong\":0,\"reserveString\":\"\"");
    }
};

TEST_F(Mail, TheListCarriesTheMembersOwnMailsWithTheirDaysLeft) {
    const int64_t uid = registeredMember("device-a", "달리기왕");
    const int64_t other = registeredMember("device-b", "남의선물");
    mail(uid, 0, 500, 0, now + 3 * kDay);
    mail(uid, 1, 10, 0, now + kHour); // expires later today: still one day shown
    mail(uid, 4, 2, 0, now - 1);      // already expired
    mail(other, 0, 999);
    auto doc = call("protocolMemberMailListR", uid);
    ASSERT_EQ(code(doc), 1);
    const auto& list = doc["listMemberMail"];
    // Of the four mails placed above, the expired one and the other member's are left out.
    ASSERT_EQ(list.Size(), 2u);
    EXPECT_EQ(list[0]["amount"].GetInt(), 500);
    EXPECT_EQ(list[0]["expiredate"].GetInt(), 3);
    EXPECT_EQ(list[0]["recvMemberUID"].GetInt64(), uid);
    EXPECT_EQ(list[1]["expiredate"].GetInt(), 1);
    // Days later both are gone.
    now += 3 * kDay;
    // The first mail expires at exactly this moment, so an expiry time equal to now already counts
    // as expired.
    EXPECT_TRUE(call("protocolMemberMailListR", uid)["listMemberMail"].Empty());
}

TEST_F(Mail, ReceivingGrantsTheGiftAndRemovesTheMail) {
    const int64_t uid = registeredMember("device-a", "달리기왕");
    // Gold, cash and tickets are expected increases, while level is the item's level afterwards;
    // item is -1 when none is granted. For giftType 2, amount is the item's ID and reserveInt the
    // levels it brings. The cases share one member and depend on their order: item 28 arrives at
    // level 1, then a gift of 3 raises it to 1 + 3 = 4.
    struct Case {
        int32_t giftType, amount, reserveInt;
        int64_t gold;
        int32_t cash, tickets, item, level;
    } cases[] = {
        {0, 500, 0, 500, 0, 0, -1, 0}, {1, 10, 0, 0, 10, 0, -1, 0},
        {4, 6, 0, 0, 0, 6, -1, 0},     {2, 28, 1, 0, 0, 0, 28, 1}, // the cat-ear headband at level 1
        {2, 28, 3, 0, 0, 0, 28, 4},                                // owned: raised by the gift's levels
        {2, 45, 0, 0, 0, 0, 45, 1},                                // a level below 1 is one level
    };
    for (const Case& c : cases) {
        const server::Member before = memberRow(uid);
        const int64_t id = mail(uid, c.giftType, c.amount, c.reserveInt);
        auto doc = receive(uid, id);
        ASSERT_EQ(code(doc), 1) << c.giftType << " " << message(doc);
        // Each case places a single mail and receives it before the next, so the list must be
        // empty again.
        EXPECT_TRUE(doc["listMemberMail"].Empty()) << c.giftType;
        EXPECT_FALSE(doc.HasMember("goldCount")) << "only a box reports contents";
        const server::Member after = memberRow(uid);
        EXPECT_EQ(after.gold - before.gold, c.gold) << c.giftType;
        EXPECT_EQ(after.cash - before.cash, c.cash) << c.giftType;
        EXPECT_EQ(after.trainingTicketTime - before.trainingTicketTime, c.tickets) << c.giftType;
        if (c.item >= 0) {
            EXPECT_EQ(levelOf(uid, c.item), c.level) << c.item;
        }
        // A mail is received once.
        EXPECT_EQ(message(receive(uid, id)), "존재하지 않는 선물입니다.");
    }
}

TEST_F(Mail, MailsThatCannotBeReceivedStay) {
    const int64_t uid = registeredMember("device-a", "달리기왕");
    const int64_t other = registeredMember("device-b", "남의선물");
    const int64_t othersMail = mail(other, 0, 500);
    const int64_t expired = mail(uid, 0, 500, 0, now + kHour);
    const int64_t badKind = mail(uid, 9, 1);
    const int64_t noItem = mail(uid, 2, 9999, 1);
    const int64_t noAmount = mail(uid, 0, 0);
    const int64_t gold = mail(uid, 0, 500);
    // Moves past the one-hour expiry of one mail; the others must still be valid, or they would be
    // refused as missing rather than for their own reasons.
    now += 2 * kHour;
    // Leaves room for only 100 more gold, so the gift of 500 would overflow the balance and has to
    // be refused whole.
    editMember(uid, [](server::Member& m) { m.gold = std::numeric_limits<int64_t>::max() - 100; });
    struct Case {
        int64_t mailUID;
        const char* refusal;
    } cases[] = {
        {othersMail, "존재하지 않는 선물입니다."},  {expired, "존재하지 않는 선물입니다."},
        {123456789, "존재하지 않는 선물입니다."},   {badKind, "받을 수 없는 선물입니다."},
        {noItem, "존재하지 않는 아이템입니다."},    {noAmount, "받을 수 없는 선물입니다."},
        {gold, "더 이상 골드를 받을 수 없습니다."},
    };
    // Another member's mail and an expired one get the same answer as an ID that was never used.
    for (const Case& c : cases) EXPECT_EQ(message(receive(uid, c.mailUID)), c.refusal) << c.mailUID;
    // The ID must be a JSON number; the same digits as a string make the request malformed.
    EXPECT_EQ(message(call("protocolMemberMailU", uid, "\"mailUID\":\"1\"")), "잘못된 요청입니다.");
    EXPECT_EQ(memberRow(uid).gold, std::numeric_limits<int64_t>::max() - 100);
    // Five mails were placed for this member, and only the expired one is dropped: 5 - 1 = 4.
    EXPECT_EQ(mails(uid).size(), 4u); // the refused ones stay; the expired one is gone
    EXPECT_EQ(mails(other).size(), 1u);
}

TEST_F(Mail, ARandomBoxReportsWhatItGrants) {
    const int64_t uid = registeredMember("device-a", "달리기왕");
    // Boxes until one held an item (one in ten does; two hundred without any would be a fault).
    bool sawItem = false;
    // Opens at least ten boxes, then goes on until one has held an item. With a one in ten chance,
    // 200 boxes without any has a probability of 0.9^200, below one in a billion.
    for (int i = 0; i < 200 && (!sawItem || i < 10); ++i) {
        const server::Member before = memberRow(uid);
        const auto equipBefore = equipment(uid);
        auto doc = receive(uid, mail(uid, 3, 1));
        ASSERT_EQ(code(doc), 1) << message(doc);
        const server::Member after = memberRow(uid);
        EXPECT_EQ(after.gold - before.gold, doc["goldCount"].GetInt());
        EXPECT_EQ(after.cash - before.cash, doc["cashCount"].GetInt());
        EXPECT_EQ(after.trainingTicketTime - before.trainingTicketTime, doc["trainingTicket"].GetInt());
        // Gold is in every box, whether or not it also holds an item.
        EXPECT_GT(doc["goldCount"].GetInt(), 0);
        const int32_t item = doc["equipID"].GetInt();
        const auto equipAfter = equipment(uid);
        if (item < 0) {
            EXPECT_EQ(equipAfter.size(), equipBefore.size());
            continue;
        }
        sawItem = true;
        ASSERT_TRUE(tables.equip(item));
        // Stays 0 when the item was not owned, so a new item is expected at level 1 and an owned
        // one a level higher than before.
        int32_t was = 0;
        for (const auto& e : equipBefore)
            if (e.equipID == item) was = e.level;
        EXPECT_EQ(levelOf(uid, item), was + 1);
        // The answer lists all of the member's equipment, not just the item won.
        EXPECT_EQ(doc["listMemberEquip"].Size(), equipAfter.size());
    }
    EXPECT_TRUE(sawItem);
}

TEST_F(Mail, TheRouletteSendsOneOfItsPrizesOncePerFailedRace) {
    const int64_t uid = registeredMember("device-a", "달리기왕");
    EXPECT_EQ(message(spin(uid, 1, 1)), "완주에 실패한 경기가 없습니다.");
    ASSERT_EQ(raceWithBots("fail-1", 3, uid, 8, false).status, server::RaceRecording::Status::RECORDED);
    const int32_t fee = tables.arena(3)->admissionFee; // 1,500
    // Prizes the wheel does not hold for this arena, forged by a client.
    struct Forged {
        // The gold entries sit close to real prizes: the bare fee, one more than twice the fee
        // (3,001), and twice the fee of arena 1, which is not where the race was run.
        int32_t giftType;
        int64_t amount;
    } forged[] = {
        {0, fee}, {0, 2 * fee + 1}, {0, 2 * tables.arena(1)->admissionFee},
        {1, 2},   {1, 100},         {4, 7},
        {3, 2},   {2, 28},          {1, -1},
        {0, 0},   {5, 1},
    };
    for (const Forged& f : forged) {
        auto doc = spin(uid, f.giftType, f.amount);
        EXPECT_EQ(code(doc), 0) << f.giftType << " " << f.amount;
        EXPECT_EQ(message(doc), "룰렛 보상이 올바르지 않습니다.") << f.giftType << " " << f.amount;
    }
    EXPECT_TRUE(mails(uid).empty());

    // The refused prizes did not use up the spin, so a real one, 9 x 1,500 = 13,500 gold, is still
    // accepted for the same race.
    auto won = spin(uid, 0, 9 * fee, "완주실패보상룰렛");
    ASSERT_EQ(code(won), 1) << message(won);
    ASSERT_EQ(won["listMemberMail"].Size(), 1u);
    EXPECT_EQ(won["listMemberMail"][0]["giftType"].GetInt(), 0);
    EXPECT_EQ(won["listMemberMail"][0]["amount"].GetInt(), 9 * fee);
    // The prize comes from no member, which the sender ID -1 marks.
    EXPECT_EQ(won["listMemberMail"][0]["sendMemberUID"].GetInt64(), -1);
    EXPECT_STREQ(won["listMemberMail"][0]["message"].GetString(), "완주실패보상룰렛");
    // One spin per race, whatever it names.
    EXPECT_EQ(message(spin(uid, 1, 1)), "무료 룰렛은 한번만 돌릴 수 있습니다.");
    EXPECT_EQ(mails(uid).size(), 1u);

    // A finished race since: nothing to spin for. Then a failed one in arena 1: its prizes, by its fee.
    raceWithBots("done-2", 3, uid, 4, true);
    EXPECT_EQ(message(spin(uid, 1, 1)), "완주에 실패한 경기가 없습니다.");
    raceWithBots("fail-3", 1, uid, 7, false);
    // fee is still that of arena 3, so this amount is refused after a race in arena 1. The refusal
    // leaves the spin for the next line, which uses arena 1's own fee.
    EXPECT_EQ(code(spin(uid, 0, 2 * fee)), 0);
    EXPECT_EQ(code(spin(uid, 0, 2 * tables.arena(1)->admissionFee)), 1);
    // The prizes each arrive as their kind.
    raceWithBots("fail-4", 1, uid, 7, false);
    ASSERT_EQ(code(spin(uid, 4, 12)), 1);
    const server::Member before = memberRow(uid);
    // Takes the last mail, the tickets just won; the earlier gold prizes were never received and
    // are still in the box.
    EXPECT_EQ(code(receive(uid, mails(uid).back().mailUID)), 1);
    EXPECT_EQ(memberRow(uid).trainingTicketTime - before.trainingTicketTime, 12);
    // A message longer than a gift box row is refused.
    raceWithBots("fail-5", 1, uid, 7, false);
    // The new failed race makes a spin available, so the refusal comes from the message length and
    // not from a missing race.
    EXPECT_EQ(message(spin(uid, 1, 1, std::string(121, 'm'))), "잘못된 요청입니다.");
}

} // namespace
