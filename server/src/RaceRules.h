#pragma once

// The arithmetic of a race, as the game computes it on the device: the track's length, a member's abilities
// with his equipment, the movement model the server's own runners use, what a reported run may claim, and
// the places at the end. Pure functions and small value types: no sockets, no clocks.

#include "Store.h"
#include "Tables.h"

#include <cstdint>
#include <random>
#include <vector>

namespace server::race {

// Points from the start line to the finish: the track has (distance + 1) tiles of 960 points, and the
// finish lies one tile before its end.
int32_t totalDistance(int32_t arenaDistance);

// A runner's abilities in the race's units: speed gained per tap, top speed (points per 1/60 s), booster
// seconds and the booster gauge's capacity; and his endurance, which the race itself does not use: it is
// his gold bonus in percent (0 … 100) on the place's gold.
struct Abilities {
    float acceleration = 0.5f, maxSpeed = 12.0f, boosterDuration = 3.0f;
    int32_t boosterMax = 100;
    float endurance = 0.0f;
};

// The member's own abilities plus, for every worn item whose base value of an ability is above 0, that
// value at the owned level (base + (level − 1) × step), summed slot by slot in single precision as the game
// does. Items the member does not own add nothing.
Abilities abilitiesOf(const Member& member, const std::vector<MemberEquip>& owned, const Tables& tables);

// The least time (ms) a runner of top speed `maxSpeed` needs for `distance` points.
int64_t fastestTimeMs(int32_t distance, float maxSpeed);

// The farthest a runner can truthfully be `elapsedMs` after the start: top speed all the way, stretched by
// `tolerance` (0.1 is 10 %) for clocks and frames that do not tick evenly.
int32_t farthestDistance(int64_t elapsedMs, float maxSpeed, double tolerance);

// The device's movement model, one frame of 1/60 s at a time.
struct Motion {
    float speed = 0;     // points per 1/60 s
    double distance = 0; // points from the start line
    float gauge = 0;     // booster gauge, 0 … capacity
    int32_t boosterFramesLeft = 0;
    bool boosting() const { return boosterFramesLeft > 0; }
};
constexpr int kFramesPerSecond = 60;
// A tap: while boosting it adds acceleration + 0.5; otherwise it fills the gauge by `gaugePerTap` (up to
// the capacity) and adds the acceleration.
void tap(Motion& m, const Abilities& a, int32_t gaugePerTap);
// Fires the booster when the gauge is full: +2 speed, the gauge empties, the booster runs its duration.
// False (and nothing changes) when the gauge is short.
bool fireBooster(Motion& m, const Abilities& a);
// One frame: advance by the speed, then the drag of 0.2·v + 0.0015·v³ per second, the booster's clock,
// and the speed kept within 0 … top speed.
void stepFrame(Motion& m, const Abilities& a);

// A runner the server plays: it taps at a human pace (its own rate, each interval a little uneven, never
// faster than the device's 60 ms tap block) and fires the booster as soon as the gauge is full.
class ComputerRunner {
public:
    ComputerRunner(const Abilities& abilities, int32_t gaugePerTap, uint32_t seed);
    // Runs the frames up to `frame` (frames since the start). Returns the frame it crossed `finish` at, or −1.
    int64_t runTo(int64_t frame, int32_t finish);
    const Motion& motion() const { return _motion; }
    float tapsPerSecond() const { return _tapsPerSecond; }
    int32_t boostersFired() const { return _boosters; }

private:
    void scheduleTap();
    Abilities _abilities;
    int32_t _gaugePerTap;
    std::mt19937 _random;
    float _tapsPerSecond;
    Motion _motion;
    int64_t _frame = 0;
    double _nextTapFrame = 0;
    bool _finished = false;
    int32_t _boosters = 0;
};

// One runner's standing at the end, for the places.
struct Standing {
    bool finished = false;
    int64_t recordMs = 0;    // finishers
    int64_t finishOrder = 0; // finishers: who was seen finishing first wins a tie of records
    double distance = 0;     // the others
    bool left = false;       // left the race before its end: behind everyone still there
};
// Places 1 … n, one each: finishers by record, then by finishing order; then those still there by
// distance; then those who left by distance. Equal standings keep their order in `runners`.
std::vector<int32_t> places(const std::vector<Standing>& runners);

} // namespace server::race
