#pragma once

// The server fixture with shortcuts to the states the reward operations start from: races recorded as the
// race server would, quests and mails put in place directly.
#include "RaceResults.h"
#include "ServerTest.h"

#include <string>
#include <vector>

class RewardsTest : public ServerTest {
protected:
    static constexpr int64_t kDay = 24 * kHour;

    // A race of the given runners in an arena, recorded at the test's clock.
    server::RaceRecording race(const std::string& raceID, int32_t arenaID, std::vector<server::RaceRunner> runners) {
        return server::recordRaceResult(*store, tables, now.load(),
                                        server::FinishedRace{raceID, arenaID, std::move(runners)});
    }
    // The member alone with seven runners the race server plays, placed `rank` (finished or not).
    server::RaceRecording raceWithBots(const std::string& raceID, int32_t arenaID, int64_t uid, int32_t rank,
                                       bool finished, int64_t recordMs = 30000) {
        std::vector<server::RaceRunner> runners;
        for (int32_t place = 1; place <= 8; ++place)
            runners.push_back(place == rank ? server::RaceRunner{uid, place, recordMs, finished}
                                            : server::RaceRunner{-place, place, 20000 + place * 1000, true});
        return race(raceID, arenaID, runners);
    }

    void putQuest(int64_t uid, int32_t questID, int32_t progress, int32_t state) {
        store->begin();
        ASSERT_TRUE(store->putQuest(uid, server::MemberQuest{questID, progress, state}));
        ASSERT_TRUE(store->commit());
    }
    std::vector<server::MemberQuest> quests(int64_t uid) {
        store->begin();
        auto list = store->listQuests(uid);
        store->commit();
        return list;
    }
    std::vector<server::MemberEquip> equipment(int64_t uid) {
        store->begin();
        auto list = store->listEquip(uid);
        store->commit();
        return list;
    }
    int32_t levelOf(int64_t uid, int32_t equipID) {
        for (const auto& e : equipment(uid))
            if (e.equipID == equipID) return e.level;
        return 0;
    }
    server::MemberArena arenaRow(int64_t uid, int32_t arenaID) {
        store->begin();
        auto list = store->listArenas(uid);
        store->commit();
        for (const auto& a : list)
            if (a.arenaID == arenaID) return a;
        return {};
    }
    // A mail from the game in the member's gift box; its mailUID.
    int64_t mail(int64_t uid, int32_t giftType, int32_t amount, int32_t reserveInt = 0, int64_t expireAt = 0) {
        server::MemberMail m;
        m.recvMemberUID = uid;
        m.message = "테스트 선물";
        m.giftType = giftType;
        m.amount = amount;
        m.reserveInt = reserveInt;
        m.expireAt = expireAt ? expireAt : now + 7 * kDay;
        store->begin();
        EXPECT_TRUE(store->insertMail(m));
        store->commit();
        return m.mailUID;
    }
    std::vector<server::MemberMail> mails(int64_t uid) {
        store->begin();
        auto list = store->listMails(uid, now);
        store->commit();
        return list;
    }
};
