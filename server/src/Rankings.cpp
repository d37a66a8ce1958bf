/*
 * Keeps each member's medal totals per local day and pays the prizes once a day is over. addMedals
 * folds a race into the day's row and derives its points again from the new totals;
 * settleMedalDays ranks each unsettled earlier day, mails the prizes by place and then marks the
 * day. The two meet in the store through the date number from rules::localDate, and a failed write
 * ends either one with false.
 */
#include "Rankings.h"
#include "Rules.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <limits>

namespace server::rankings {

namespace {
// The 64-bit parameters keep the sum from overflowing before it is clamped to 0 and the 32-bit
// maximum.
int32_t saturatingSum(int64_t a, int64_t b) {
    return static_cast<int32_t>(std::clamp<int64_t>(a + b, 0, std::numeric_limits<int32_t>::max()));
}
} // namespace

int32_t medalPoint(int32_t gold, int32_t silver, int32_t bronze) {
    // Negative counts weigh nothing: 2 gold, 1 silver and 3 bronze give 6 + 2 + 3 = 11.
    const int64_t point = 3LL * std::max(0, gold) + 2LL * std::max(0, silver) + std::max(0, bronze);
    return static_cast<int32_t>(std::min<int64_t>(point, std::numeric_limits<int32_t>::max()));
}

bool addMedals(Store& store, int64_t memberUID, int64_t now, int32_t gold, int32_t silver, int32_t bronze) {
    if (gold <= 0 && silver <= 0 && bronze <= 0) return true;
    const int32_t today = rules::localDate(now);
    MedalDay day = store.findMedalDay(today, memberUID).value_or(MedalDay{today, memberUID});
    day.goldMedalCount = saturatingSum(day.goldMedalCount, gold);
    day.silverMedalCount = saturatingSum(day.silverMedalCount, silver);
    day.bronzeMedalCount = saturatingSum(day.bronzeMedalCount, bronze);
    day.medalPoint = medalPoint(day.goldMedalCount, day.silverMedalCount, day.bronzeMedalCount);
    day.updatedAt = now;
    return store.putMedalDay(day);
}

bool settleMedalDays(Store& store, int64_t now) {
    constexpr int32_t kPaidPlaces = static_cast<int32_t>(std::size(kMedalRankRewards));
    for (const int32_t day : store.listUnsettledMedalDays(rules::localDate(now))) {
        // Indexes kMedalRankRewards, so the ranking is asked for no more rows than that array has.
        int32_t place = 0;
        for (const MedalRankRow& row : store.listMedalRanking(day, kPaidPlaces)) {
            char message[96];
            // Splits the date number: 20240305 and place 0 read as 2024.03.05 and place 1.
            std::snprintf(message, sizeof message, "%d.%02d.%02d 메달 랭킹 %d위 보상", day / 10000, day / 100 % 100,
                          day % 100, place + 1);
            if (!rules::sendGiftMail(store, row.medals.memberUID, now, rules::GIFT_CASH, kMedalRankRewards[place], 0,
                                     message))
                return false;
            ++place;
        }
        if (!store.markMedalDaySettled(day)) return false;
    }
    return true;
}

} // namespace server::rankings
