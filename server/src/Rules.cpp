#include "Rules.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <limits>
#include <random>

namespace server::rules {

Member newMember(int64_t now) {
    Member m;
    m.memberGrade = 0;
    m.cash = 30;
    m.gold = 1000;
    m.gender = -1;
    // Abilities in the race's units: speed gained per tap, top speed (points per 1/60 s), gold bonus,
    // booster seconds.
    m.acceleration = 0.5f;
    m.maxSpeed = 12.0f;
    m.endurance = 0.0f;
    m.boosterDuration = 3.0f;
    // The default look: the first colours; hair and face come with the registration.
    m.skinID = -1;
    m.shirtsID = -1;
    m.pantsID = -1;
    m.hairID = -1;
    m.faceID = -1;
    m.headID = -1;
    m.decoID = -1;
    m.trainingTotalTime = -1;
    m.trainingAddTime = 0;
    // A negative finish time means no training is running, and creditTrainingReduction then
    // credits nothing.
    m.trainingFinishTime = -1;
    m.trainingUpdateTime = now;
    m.trainingTouchSeconds = 1.0f;
    m.trainingTicketTime = 0;
    m.boosterMax = 100;
    m.boosterCurrent = 0;
    m.boostBoosterStartTime = -1;
    m.boostBoosterFinishTime = -1;
    m.attendance = 0;
    m.attendanceReward = 0;
    m.createdAt = now;
    return m;
}

// Upper bounds are inclusive: level 100 still gives 1, level 101 gives 4.
int32_t levelFactor(int32_t level) {
    if (level <= 100) return 1;
    if (level <= 500) return 4;
    if (level <= 1000) return 8;
    if (level <= 2000) return 16;
    return 32;
}

// The factor applies to the whole owned level, so the price jumps at each bound: with a base of
// 100 and 10 per level, owning level 100 costs 1100 and level 101 costs 4140. The cast makes the
// product 64-bit before it can overflow.
int64_t priceGoldOfLevel(const EquipRow& row, int32_t ownedLevel) {
    if (ownedLevel <= 0) return row.priceGold;
    return row.priceGold + static_cast<int64_t>(levelFactor(ownedLevel)) * row.addPriceGoldPerLevel * ownedLevel;
}

int64_t priceCashOfLevel(const EquipRow& row, int32_t ownedLevel) {
    if (ownedLevel <= 0) return row.priceCash;
    return row.priceCash + static_cast<int64_t>(ownedLevel) * row.addPriceCashPerLevel;
}

bool isValidNickname(const std::string& nickname) {
    int weight = 0;
    size_t i = 0;
    if (nickname.empty()) return false;
    while (i < nickname.size()) {
        const auto c = static_cast<unsigned char>(nickname[i]);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
            weight += 1;
            i += 1;
            continue;
        }
        // A Hangul syllable, U+AC00 … U+D7A3, is three bytes: 0xEA 0xB0 0x80 … 0xED 0x9E 0xA3.
        if (c >= 0xEA && c <= 0xED && i + 2 < nickname.size()) {
            const auto c1 = static_cast<unsigned char>(nickname[i + 1]),
                       c2 = static_cast<unsigned char>(nickname[i + 2]);
            if ((c1 & 0xC0) == 0x80 && (c2 & 0xC0) == 0x80) {
                const uint32_t code = ((c & 0x0F) << 12) | ((c1 & 0x3F) << 6) | (c2 & 0x3F);
                if (code >= 0xAC00 && code <= 0xD7A3) {
                    weight += 2;
                    i += 3;
                    continue;
                }
            }
        }
        return false;
    }
    return weight <= 12;
}

bool addGold(Member& m, int64_t gold) {
    // Subtracting from the maximum keeps the test itself from overflowing. On false the balance is
    // unchanged.
    if (gold < 0 || m.gold > std::numeric_limits<int64_t>::max() - gold) return false;
    m.gold += gold;
    return true;
}

bool addCash(Member& m, int64_t cash) {
    // The limit is that of the 32-bit field although the amount is 64-bit: a balance of 2147483640
    // takes 7 more but refuses 8.
    if (cash < 0 || m.cash > std::numeric_limits<int32_t>::max() - cash) return false;
    m.cash += static_cast<int32_t>(cash);
    return true;
}

bool addTickets(Member& m, int64_t tickets) {
    if (tickets < 0 || m.trainingTicketTime > std::numeric_limits<int32_t>::max() - tickets) return false;
    m.trainingTicketTime += static_cast<int32_t>(tickets);
    return true;
}

int32_t randomInt(int32_t low, int32_t high) {
    // Each thread seeds its own generator on its first call, so no lock is needed.
    thread_local std::mt19937_64 generator{[] {
        std::random_device device;
        const auto clock = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
        std::seed_seq seed{device(), device(), static_cast<uint32_t>(clock), static_cast<uint32_t>(clock >> 32)};
        return std::mt19937_64(seed);
    }()};
    // Both ends can be drawn. The distribution requires low <= high, so an empty or reversed range
    // returns low.
    if (high <= low) return low;
    return std::uniform_int_distribution<int32_t>(low, high)(generator);
}

// The day in the process's time zone as one number, year * 10000 + month * 100 + day, so later
// dates compare greater.
int32_t localDate(int64_t nowMs) {
    const std::time_t seconds = static_cast<std::time_t>(nowMs / 1000);
    std::tm local{};
    localtime_r(&seconds, &local);
    return (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
}

int32_t dayBefore(int32_t date) {
    // Calendar arithmetic at noon UTC, so no time zone or summer time can skip or repeat a day.
    std::tm day{};
    day.tm_year = date / 10000 - 1900;
    day.tm_mon = date / 100 % 100 - 1;
    // May become day 0, which timegm normalizes into the previous month: 20240301 ends up as
    // 20240229.
    day.tm_mday = date % 100 - 1;
    day.tm_hour = 12;
    const std::time_t t = timegm(&day);
    std::tm out{};
    gmtime_r(&t, &out);
    return (out.tm_year + 1900) * 10000 + (out.tm_mon + 1) * 100 + out.tm_mday;
}

bool countAttendance(Member& m, int64_t now) {
    constexpr int32_t kAttendanceDays = 8; // the attendance card has eight stamps, then starts again
    const int32_t today = localDate(now);
    if (m.lastAttendanceDate == today) return false;
    // Stamps run from 1 to 8: 7 becomes 8, 8 wraps to 1, and a negative count starts at 1.
    m.attendance = (m.attendance < 0 ? 0 : m.attendance) % kAttendanceDays + 1;
    m.attendanceReward = 0;
    m.lastAttendanceDate = today;
    return true;
}

bool sendGiftMail(Store& store, int64_t memberUID, int64_t now, int32_t giftType, int32_t amount, int32_t reserveInt,
                  const std::string& message) {
    constexpr int64_t kDayMs = 24LL * 60 * 60 * 1000;
    MemberMail mail;
    mail.recvMemberUID = memberUID;
    mail.sendMemberUID = -1;
    mail.sendNickname = "관리자";
    mail.message = message;
    mail.giftType = giftType;
    mail.amount = amount;
    mail.reserveInt = reserveInt;
    mail.expireAt = now + kGiftMailDays * kDayMs;
    return store.insertMail(mail);
}

int32_t ownedLevel(Context& context, int32_t equipID) {
    for (const auto& e : context.equipment())
        if (e.equipID == equipID) return e.level;
    return 0;
}

bool grantItem(Context& context, int32_t equipID, int32_t level) {
    const int64_t owned = ownedLevel(context, equipID);
    context.sendEquip = true;
    const int64_t raised = std::min<int64_t>(owned + std::max(1, level), std::numeric_limits<int32_t>::max());
    return context.putEquip(MemberEquip{equipID, static_cast<int32_t>(raised)});
}

// trainingAddTime is time already taken off: with 60000 ms until the finish and 15000 credited,
// 45000 remain. The result is zero or negative once training is over.
int64_t trainingRemaining(const Member& m, int64_t now) {
    return (m.trainingFinishTime - now) - std::clamp<int64_t>(m.trainingAddTime, 0, kFarMs);
}

int64_t creditTrainingReduction(Context& c, int64_t tapMs, int64_t bonusMs) {
    Member& m = c.member;
    if (m.trainingFinishTime < 0 || trainingRemaining(m, c.now) <= 0) return 0;
    constexpr int64_t kFastestTapMs = 60; // the game ignores taps closer together than this
    const int64_t since = std::clamp<int64_t>(c.now - m.trainingUpdateTime, 0, kFarMs);
    const int64_t tapStep = std::max<int64_t>(0, static_cast<int64_t>(m.trainingTouchSeconds * 1000.0f));
    // Caps the claimed tap time by the taps that fit since the last credit: 6000 ms allow 100
    // taps, at 1 second each 100000 ms. The inner minimum bounds the step so that the product
    // cannot exceed kFarMs.
    const int64_t tapLimit = since / kFastestTapMs * std::min<int64_t>(tapStep, kFarMs / (since / kFastestTapMs + 1));
    const int64_t reduction = std::clamp<int64_t>(tapMs, 0, tapLimit) + std::clamp<int64_t>(bonusMs, 0, kFarMs);
    if (reduction <= 0) return 0;
    // Never credits more than is left, so the remaining time stops at 0.
    const int64_t credited = std::min(reduction, trainingRemaining(m, c.now));
    m.trainingAddTime = std::clamp<int64_t>(m.trainingAddTime, 0, kFarMs) + credited;
    // Moves the start of the next tap allowance, so the same stretch of time cannot back two
    // claims.
    m.trainingUpdateTime = c.now;
    return credited;
}

int32_t tapsIn(const Member& m, int64_t ms) {
    const float step = m.trainingTouchSeconds * 1000.0f;
    if (!(step >= 1.0f) || ms <= 0) return 0; // also a NaN
    // The cap keeps the conversion to an integer defined even for an infinite step.
    const auto stepMs = static_cast<int64_t>(std::min(step, 1e12f));
    return static_cast<int32_t>(std::min<int64_t>(ms / stepMs, std::numeric_limits<int32_t>::max()));
}

int32_t advanceQuest(Context& context, int32_t questType, int32_t questSubType, int32_t amount) {
    if (amount <= 0) return -1;
    for (auto quest : context.quests()) {
        if (quest.state != 1) continue;
        const QuestRow* row = context.tables.quest(quest.questID);
        if (!row || row->questType != questType || row->questSubType != questSubType) continue;
        const int64_t progress = std::min<int64_t>(static_cast<int64_t>(quest.progress) + amount, row->questGoal);
        quest.progress = static_cast<int32_t>(progress);
        const bool completed = quest.progress >= row->questGoal;
        if (completed) quest.state = 2;
        context.putQuest(quest);
        context.sendQuests = true;
        return completed ? quest.questID : -1;
    }
    return -1;
}

bool payQuestReward(Context& context, MemberQuest quest) {
    const QuestRow* row = context.tables.quest(quest.questID);
    if (row) {
        switch (row->rewardType) {
        case 0:
            if (!addGold(context.member, std::max(0, row->rewardAmount))) return false;
            break;
        case 1:
            context.member.cash = static_cast<int32_t>(std::min<int64_t>(
                static_cast<int64_t>(context.member.cash) + std::max(0, row->rewardAmount), INT32_MAX));
            break;
        case 2:
            if (context.tables.equip(row->rewardReserveInt) && !grantItem(context, row->rewardReserveInt, 1))
                return false;
            break;
        default:
            break;
        }
    }
    quest.state = 3;
    context.sendQuests = true;
    return context.putQuest(quest);
}

bool giveNextQuest(Context& context) {
    const auto had = context.quests();
    if (std::any_of(had.begin(), had.end(), [](const MemberQuest& q) { return q.state == 1 || q.state == 2; }))
        return false;
    for (const QuestRow& row : context.tables.quests()) {
        const bool given =
            std::any_of(had.begin(), had.end(), [&](const MemberQuest& q) { return q.questID == row.questID; });
        if (given) continue;
        context.sendQuests = true;
        return context.putQuest(MemberQuest{row.questID, 0, 1});
    }
    return false;
}

} // namespace server::rules
