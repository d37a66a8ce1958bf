#pragma once

#include "Store.h"

#include <cstdint>

namespace server::rankings {

// Race rankings are kept for the first five arenas; the game shows the sixth tab of its board empty.
inline constexpr int32_t kRankedArenas = 5;
// Rows a ranking answer lists (the member's own place is counted over everybody).
inline constexpr int32_t kListedRows = 50;

// Medal points order the medal ranking: a gold medal is worth three bronze ones, a silver two.
int32_t medalPoint(int32_t gold, int32_t silver, int32_t bronze);

// Adds a race's medals to the member's medals of the day of `now`. False on a storage failure.
bool addMedals(Store& store, int64_t memberUID, int64_t now, int32_t gold, int32_t silver, int32_t bronze);

// Gems for the places of a day's medal ranking, as the ranking board tells the players; paid by mail once
// the day is over.
inline constexpr int32_t kMedalRankRewards[] = {300, 200, 150, 100, 50};
// Pays the rewards of every day before the day of `now` that has not been paid yet. Whichever write comes
// first on a new day (a login, a race result) does it. False on a storage failure.
bool settleMedalDays(Store& store, int64_t now);

} // namespace server::rankings
