/*
 * Does the sums of a race: worn equipment and its levels become Abilities, which then bound what a
 * report may claim and drive the computer runners, and places ranks everyone at the end. Movement
 * works frame by frame on a Motion, where tap and fireBooster raise the speed and stepFrame then
 * moves, slows and caps it. ComputerRunner keeps that order: the input due in a frame first, then
 * the step.
 */
#include "RaceRules.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace server::race {

// The extra tile cancels out, leaving arenaDistance × 960: 10 gives 9600.
int32_t totalDistance(int32_t arenaDistance) {
    return (arenaDistance + 1) * 960 - 960;
}

Abilities abilitiesOf(const Member& member, const std::vector<MemberEquip>& owned, const Tables& tables) {
    Abilities a;
    a.acceleration = member.acceleration;
    a.maxSpeed = member.maxSpeed;
    a.boosterDuration = member.boosterDuration;
    a.boosterMax = member.boosterMax;
    a.endurance = member.endurance;
    for (const int32_t id :
         {member.skinID, member.shirtsID, member.pantsID, member.hairID, member.faceID, member.headID, member.decoID}) {
        if (id <= 0) continue;
        const EquipRow* row = tables.equip(id);
        auto it = std::find_if(owned.begin(), owned.end(), [&](const MemberEquip& e) { return e.equipID == id; });
        if (!row || it == owned.end() || it->level < 1) continue;
        // Level 1 gives the base alone: base 0.2, step 0.05 and level 3 add 0.2 + 2 × 0.05 = 0.3.
        // With a base of 0 the step adds nothing at any level.
        const auto levels = static_cast<float>(it->level - 1);
        if (row->equipAcceleration > 0.0f)
            a.acceleration += row->equipAcceleration + levels * row->addAccelerationPerLevel;
        if (row->equipMaxSpeed > 0.0f) a.maxSpeed += row->equipMaxSpeed + levels * row->addMaxSpeedPerLevel;
        if (row->equipBoosterDuration > 0.0f)
            a.boosterDuration += row->equipBoosterDuration + levels * row->addBoosterDurationPerLevel;
        if (row->equipEndurance > 0.0f) a.endurance += row->equipEndurance + levels * row->addEndurancePerLevel;
    }
    // A broken row must not make a runner unbeatable or frozen: the checks below divide by the top speed.
    auto sane = [](float v, float lo, float hi, float fallback) {
        return std::isfinite(v) ? std::clamp(v, lo, hi) : fallback;
    };
    a.acceleration = sane(a.acceleration, 0.0f, 100.0f, 0.5f);
    // The lower limit of 1 keeps fastestTimeMs from dividing by zero.
    a.maxSpeed = sane(a.maxSpeed, 1.0f, 1000.0f, 12.0f);
    a.boosterDuration = sane(a.boosterDuration, 0.0f, 60.0f, 3.0f);
    // At least 1, because with a capacity of 0 fireBooster would find the gauge full without a
    // tap.
    a.boosterMax = std::clamp(a.boosterMax, 1, 100000);
    a.endurance = sane(a.endurance, 0.0f, 100.0f, 0.0f); // the bonus stops at doubling the gold
    return a;
}

// Rounded up, so that nobody is let over the line a fraction early: 960 points at top speed 12
// take 1333.3 ms, which gives 1334.
int64_t fastestTimeMs(int32_t distance, float maxSpeed) {
    const double pointsPerMs = static_cast<double>(maxSpeed) * kFramesPerSecond / 1000.0;
    return static_cast<int64_t>(std::ceil(std::max(0, distance) / pointsPerMs));
}

// A time before the start counts as 0, so the result is not negative and can serve as the upper
// bound of a clamp from 0. The cap of 1e9 keeps the cast within int32_t.
int32_t farthestDistance(int64_t elapsedMs, float maxSpeed, double tolerance) {
    const double points = static_cast<double>(maxSpeed) * kFramesPerSecond * std::max<int64_t>(0, elapsedMs) / 1000.0;
    return static_cast<int32_t>(std::min(points * (1.0 + tolerance), 1e9));
}

// The speed is not capped here; stepFrame does that after the move.
void tap(Motion& m, const Abilities& a, int32_t gaugePerTap) {
    if (m.boosting()) {
        m.speed += a.acceleration + 0.5f;
        return;
    }
    m.gauge = std::min(m.gauge + static_cast<float>(gaugePerTap), static_cast<float>(a.boosterMax));
    m.speed += a.acceleration;
}

bool fireBooster(Motion& m, const Abilities& a) {
    if (m.boosting() || m.gauge < static_cast<float>(a.boosterMax)) return false;
    m.speed += 2.0f;
    m.gauge = 0;
    // 3 s are 180 frames. At least one, so that even a duration of 0 boosts until the next
    // stepFrame.
    m.boosterFramesLeft = std::max(1, static_cast<int32_t>(std::lround(a.boosterDuration * kFramesPerSecond)));
    return true;
}

void stepFrame(Motion& m, const Abilities& a) {
    constexpr double dt = 1.0 / kFramesPerSecond;
    // Moves before slowing and capping, so a tap counts in full in the frame it lands.
    m.distance += m.speed;
    const double v = m.speed;
    // At speed 10 the loss is (2 + 1.5) / 60, about 0.058 in this frame.
    m.speed -= static_cast<float>((0.2 * v + v * v * v * 0.015 / 10.0) * dt);
    if (m.boosterFramesLeft > 0) --m.boosterFramesLeft;
    m.speed = std::clamp(m.speed, 0.0f, a.maxSpeed);
}

ComputerRunner::ComputerRunner(const Abilities& abilities, int32_t gaugePerTap, uint32_t seed)
    : _abilities(abilities), _gaugePerTap(gaugePerTap), _random(seed) {
    // Most people tap six to eight and a half times a second in a race.
    _tapsPerSecond = std::uniform_real_distribution<float>(6.0f, 8.5f)(_random);
    // Has to follow the draw of _tapsPerSecond, which it divides by.
    scheduleTap();
}

void ComputerRunner::scheduleTap() {
    const double frames =
        kFramesPerSecond / _tapsPerSecond * std::uniform_real_distribution<double>(0.75, 1.25)(_random);
    // In runTo the interval counts from the frame that played the tap: due at 7.5, played at 8,
    // with an interval of 10, the next is due at 18.
    _nextTapFrame = std::max(_nextTapFrame, static_cast<double>(_frame)) + std::max(frames, 0.06 * kFramesPerSecond);
}

// Picks up at _frame, so calls with rising frames play one continuous run however it is split.
// Only the call that crosses returns the frame; later ones give −1, which keeps runComputers from
// finishing a runner twice.
int64_t ComputerRunner::runTo(int64_t frame, int32_t finish) {
    int64_t crossed = -1;
    for (; _frame < frame; ++_frame) {
        // Past the line it stops tapping and coasts on while the drag slows it.
        while (!_finished && _nextTapFrame <= static_cast<double>(_frame)) {
            if (fireBooster(_motion, _abilities))
                ++_boosters;
            else
                tap(_motion, _abilities, _gaugePerTap);
            scheduleTap();
        }
        stepFrame(_motion, _abilities);
        if (!_finished && _motion.distance >= finish) {
            _finished = true;
            // _frame still counts the frames before this step, and the crossing comes at its end.
            crossed = _frame + 1;
        }
    }
    return crossed;
}

std::vector<int32_t> places(const std::vector<Standing>& runners) {
    std::vector<size_t> order(runners.size());
    std::iota(order.begin(), order.end(), size_t{0});
    // A runner who finished and then left still ranks with the finishers.
    auto group = [](const Standing& s) { return s.finished ? 0 : s.left ? 2 : 1; };
    std::stable_sort(order.begin(), order.end(), [&](size_t i, size_t j) {
        const Standing &a = runners[i], &b = runners[j];
        if (group(a) != group(b)) return group(a) < group(b);
        if (a.finished) return a.recordMs != b.recordMs ? a.recordMs < b.recordMs : a.finishOrder < b.finishOrder;
        return a.distance > b.distance;
    });
    std::vector<int32_t> place(runners.size());
    // Turns the order round: {2, 0, 1} gives runner 2 place 1, runner 0 place 2 and runner 1 place
    // 3.
    for (size_t k = 0; k < order.size(); ++k) place[order[k]] = static_cast<int32_t>(k + 1);
    return place;
}

} // namespace server::race
