#pragma once

#include "ApiService.h"

#include <cstdint>
#include <string>

namespace server {

// Game rules shared by several operations. server/README.md states them for people.
namespace rules {

// A new runner: what the first login creates.
Member newMember(int64_t now);

// The gold-price step factor by owned level: 1 up to 100, 4 to 500, 8 to 1,000, 16 to 2,000, then 32.
int32_t levelFactor(int32_t level);
// What the next purchase (or level-up) of an item costs, with `ownedLevel` 0 when it is not owned yet.
// The same formulas the game shows its prices with, in 64 bits so no table can overflow them.
int64_t priceGoldOfLevel(const EquipRow& row, int32_t ownedLevel);
int64_t priceCashOfLevel(const EquipRow& row, int32_t ownedLevel);

// At most 6 Hangul syllables or 12 Latin letters and digits (a syllable counts as two), nothing else.
bool isValidNickname(const std::string& nickname);

// Adds gold, gems or training tickets; false (nothing added) when the amount is negative or the sum would
// not fit.
bool addGold(Member& member, int64_t gold);
bool addCash(Member& member, int64_t cash);
bool addTickets(Member& member, int64_t tickets);

// A uniform draw in [low, high]. The generator is seeded once per thread from the system's entropy and the
// clock, so nobody can time a request to a lucky draw.
int32_t randomInt(int32_t low, int32_t high);

// The server's local calendar date of a time (ms), as yyyymmdd; the day before a yyyymmdd date.
int32_t localDate(int64_t nowMs);
int32_t dayBefore(int32_t date);
// Counts one attendance day per calendar day, 1 to 8 and round again, and clears the day's reward flag.
// False when the day was already counted.
bool countAttendance(Member& member, int64_t now);

// Gift kinds of a mail (giftType).
enum Gift : int32_t { GIFT_GOLD = 0, GIFT_CASH = 1, GIFT_ITEM = 2, GIFT_RANDOM_BOX = 3, GIFT_TICKETS = 4 };
// Days a gift from the game waits in the gift box.
inline constexpr int32_t kGiftMailDays = 30;
// Puts a gift from the game (sender -1) into a member's gift box. False on a storage failure.
bool sendGiftMail(Store& store, int64_t memberUID, int64_t now, int32_t giftType, int32_t amount, int32_t reserveInt,
                  const std::string& message);

// The member's owned level of an item, 0 when not owned.
int32_t ownedLevel(Context& context, int32_t equipID);
// Gives an item at `level`, or raises an owned one by `level`. False on a storage failure.
bool grantItem(Context& context, int32_t equipID, int32_t level);

// Far beyond any training (30,000 years): a stored reduction is clamped to it before any sum, so no value in
// a member row can overflow the arithmetic.
inline constexpr int64_t kFarMs = 1'000'000'000'000'000;
// Time left of the member's training after the reduction already credited; 0 or less once it is done.
int64_t trainingRemaining(const Member& member, int64_t now);
// Credits a reduction the device reports to a running training: `tapMs` of taps, plus `bonusMs` granted as
// a whole (a watched advertisement). Never negative and never past the finish; taps are believed only as
// fast as the game takes them (one per 60 ms since the training last changed), so no report can end a
// training sooner than a player could have. Returns the milliseconds credited.
int64_t creditTrainingReduction(Context& context, int64_t tapMs, int64_t bonusMs = 0);
// The taps behind a tap reduction: each takes trainingTouchSeconds off, in whole milliseconds as the game
// sums them.
int32_t tapsIn(const Member& member, int64_t ms);

// Counts `amount` towards the member's quest in progress when it is of this kind; returns the quest's id
// when that completes it (state 2), else -1. Marks the quest list to be sent when anything changed.
int32_t advanceQuest(Context& context, int32_t questType, int32_t questSubType, int32_t amount);
// Pays a quest's reward: gold (rewardType 0), gems (1) or the item rewardReserveInt (2). Sets the quest to
// state 3. False on a storage failure.
bool payQuestReward(Context& context, MemberQuest quest);
// Hands out the first quest of the table the member has not had yet (state 1), unless one is still in
// progress or waiting for its reward: a member has one quest at a time. False when none is handed out.
bool giveNextQuest(Context& context);

} // namespace rules
} // namespace server
