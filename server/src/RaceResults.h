#pragma once

#include "Store.h"
#include "Tables.h"

#include <cstdint>
#include <string>
#include <vector>

namespace server {

// One runner of a finished race as the race server saw it.
struct RaceRunner {
    int64_t memberUID = -1; // the member, or any negative number for a runner the race server plays itself
    int32_t rank = 0;       // the place: 1 … the number of runners, each once
    int64_t recordMs = 0;   // the finishing time, 1 ms … 1 hour; not read for a runner who did not finish
    bool finished = false;
};

struct FinishedRace {
    // Names this race for ever, so a result sent twice is applied once: 1 to 64 bytes, never used again for
    // another race, also across restarts of the race server (say, its start time with the room's number).
    std::string raceID;
    int32_t arenaID = 0;             // an arena of the table
    std::vector<RaceRunner> runners; // 1 to 8, each member at most once
};

struct RaceRecording {
    enum class Status {
        RECORDED,         // applied now
        ALREADY_RECORDED, // the race id was applied before: nothing changed, the entries are the first answer's
        INVALID,          // the race breaks a rule above: nothing changed, no entries
        STORAGE_FAILED,   // nothing changed, no entries; the race server may send it again
    };
    Status status = Status::INVALID;
    // Per runner, in the order given: the results message of the race server carries these.
    std::vector<RaceEntry> entries;
};

// Records a finished race, all of it in one transaction: each member's place and time, a new best of his
// own in the arena and whether it is the arena's record of all time, the arena table's gold and gems for
// the place plus the gold bonus of his endurance, the medals of places 1 to 3 (per arena, in total and for
// the day's medal ranking), the progress of his quest, and the race as his latest in the arena (which the
// finish-fail roulette checks). Runners who are not members get no rewards and keep no records.
//
// Thread safety: callable from any thread (the race server's own), beside the API server's requests; it
// waits for the store's write lock like a request and has committed when it returns. Not from inside an
// API operation (the store's lock is already held there). `tables` is read only.
RaceRecording recordRaceResult(Store& store, const Tables& tables, int64_t now, const FinishedRace& race);

// The arena's best record of all time (ms), 0 when nobody has one: what the race server shows a room.
// Callable from any thread, like recordRaceResult.
int64_t arenaTrackRecord(Store& store, int32_t arenaID);

} // namespace server
