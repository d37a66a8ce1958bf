#pragma once

#include "ApiService.h"

#include <cstdint>

namespace server {

// The boxes of the gift box: the three medal boxes, the advertisement box, and the random box that comes as a
// mail. Each holds gold, gems and training tickets, and sometimes an item.
enum BoxType : int32_t {
    BOX_GOLD_MEDAL = 1,
    BOX_SILVER_MEDAL = 2,
    BOX_BRONZE_MEDAL = 3,
    BOX_ADVERTISEMENT = 4,
    BOX_RANDOM = 5
};

// Draws the contents of a box, grants them to the member (an item he owns goes up a level) and puts them in
// the answer as "goldCount", "cashCount", "trainingTicket" and "equipID", which the game's box shows.
// Refuses, granting nothing, when a balance cannot take its part; an unknown type grants nothing.
Outcome openBox(Context& context, int32_t boxType);

} // namespace server
