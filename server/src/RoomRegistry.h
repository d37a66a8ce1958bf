#pragma once

// The registry of friends' rooms, in the database every race process shares (Store's race_room rows): a
// room's name is claimed there before the room opens, so a name is held by one room at a time across all the
// processes, and a friend who reaches another process is sent on to the one that holds it. Each call is a
// transaction of its own.
#include "Store.h"

#include <cstdint>
#include <string>

namespace server {

// How long a registry row is believed without its holder renewing it, and how often a holder renews: a
// process that died leaves rooms nobody can join (nor re-create) for at most a lease.
inline constexpr int64_t kRoomLeaseMs = 30'000;
inline constexpr int64_t kRoomRenewMs = 10'000;

enum class RoomClaimed { CLAIMED, TAKEN, FAILED };

// Claims `room.name` for `room.holder` until `room.expiresAt`: TAKEN while a row of that name is still
// believed at `now` (anyone's, the holder's own too: a second room of one name is refused), else the row is
// (re)written. Two processes claiming one name at once: one wins, the other finds his row (TAKEN).
RoomClaimed claimRoom(Store& store, const RoomClaim& room, int64_t now);

struct FoundRoom {
    enum Status { FOUND, NONE, FAILED } status = FAILED;
    RoomClaim room;
};
// The row of `name` still believed at `now`; NONE when there is none or it has expired.
FoundRoom findLiveRoom(Store& store, const std::string& name, int64_t now);

// Drops `name` when `holder` holds it (a room over or deserted); another holder's row of the name stays.
bool releaseRoom(Store& store, const std::string& name, const std::string& holder);

// Moves every row of `holder` on to `expiresAt`: the holder still lives.
bool renewRooms(Store& store, const std::string& holder, int64_t expiresAt);

} // namespace server
