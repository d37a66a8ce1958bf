/*
 * Runs one race as a state machine: entries while WAITING, a countdown in READY, the run through
 * RUNNING and FINISHING, then RECORDING until the store's answer brings OVER. Time enters through
 * the `now` arguments: the timed steps happen in advance, which has to be called at nextWake,
 * while reports and boosters arrive in between. The lanes are the shared state: entering and
 * leaving set a lane's kind, reports and the computer runners move its distance, and end turns the
 * lanes into places and hands the race to the host. What members see goes out through the host as
 * frames.
 */
#include "RaceRoom.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace server::race {

namespace {

// The server's own runners: names a player could have chosen, never a member's number (those are ≥ 0).
constexpr const char* kComputerNames[] = {"번개다리", "바람돌이", "달려라하니", "씽씽이",     "날쌘돌이", "불꽃슛",
                                          "질주본능", "치타",     "토끼발",     "새벽달리기", "구름",     "해돋이"};
constexpr int64_t kComputerUIDBase = -1000; // lane k runs as −1000 − k
constexpr int32_t kComputerDeco = -1000;    // the game draws a monitor head for it, without hair or hat
constexpr int32_t kFaceType = 5;
constexpr int32_t kColourCodes = 12; // skin, shirts and trousers colours −1 … −12

} // namespace

// The arena and settings are copied, but the tables and the host are kept by reference and have to
// outlive the room. The gathering deadline is fixed here: opened at 50,000 with the default wait
// of 10,000, the room gets ready at 60,000 however many have entered.
RaceRoom::RaceRoom(uint64_t id, std::string raceID, const ArenaRow& arena, std::string name, int64_t now,
                   const RoomSettings& settings, const Tables& tables, RoomHost& host, uint32_t seed)
    : _id(id), _raceID(std::move(raceID)), _arena(arena), _name(std::move(name)), _settings(settings), _tables(tables),
      _host(host), _random(seed), _total(totalDistance(arena.distance)), _readyAt(now + settings.roomWaitMs) {}

// Mirrors the conditions in advance, so a new timed step there needs its moment here too.
// RECORDING has no moment of its own, as only recorded moves the room on.
int64_t RaceRoom::nextWake() const {
    switch (_state) {
    case State::WAITING:
        return _readyAt;
    case State::READY:
        return _startAt;
    case State::RUNNING:
        return std::min(_nextBroadcast, _startAt + _settings.maxRaceMs);
    case State::FINISHING:
        return std::min(_nextBroadcast, _endAt);
    case State::RECORDING:
        return INT64_MAX;
    case State::OVER:
        return _overAt + _settings.resultsLingerMs;
    }
    return INT64_MAX;
}

// A held lane counts as occupied, so the room does not pass for empty while a member's record is
// still loading.
bool RaceRoom::isEmpty() const {
    return std::none_of(_lanes.begin(), _lanes.end(), [](const Runner& r) {
        return (r.kind == Runner::MEMBER && !r.left) || r.kind == Runner::RESERVED;
    });
}

int32_t RaceRoom::membersPresent() const {
    return static_cast<int32_t>(std::count_if(_lanes.begin(), _lanes.end(),
                                              [](const Runner& r) { return r.kind == Runner::MEMBER && !r.left; }));
}

std::vector<uint64_t> RaceRoom::sessions() const {
    std::vector<uint64_t> out;
    for (const Runner& r : _lanes)
        if (r.kind == Runner::MEMBER && !r.left) out.push_back(r.session);
    return out;
}

// Also returns a member who has left, since his lane stays his from READY on; callers test the
// kind and `left` as they need.
RaceRoom::Runner* RaceRoom::find(uint64_t session) {
    for (Runner& r : _lanes)
        if ((r.kind == Runner::MEMBER || r.kind == Runner::RESERVED) && r.session == session) return &r;
    return nullptr;
}

// Lines count from 1, the array from 0; a line outside 1 … 8 gives the default view. A held lane
// shows as not taken, with memberUID −1.
RaceRoom::View RaceRoom::lane(int32_t line) const {
    View v;
    if (line < 1 || line > kLanes) return v;
    const Runner& r = _lanes[line - 1];
    v.taken = r.kind == Runner::MEMBER || r.kind == Runner::COMPUTER;
    v.computer = r.kind == Runner::COMPUTER;
    v.finished = r.finished;
    v.left = r.left;
    v.memberUID = v.taken ? r.player.memberUID : -1;
    v.distance = static_cast<int32_t>(r.distance);
    v.recordMs = r.recordMs;
    return v;
}

void RaceRoom::toMembers(const Frame& frame, uint64_t except) {
    for (const Runner& r : _lanes)
        if (r.kind == Runner::MEMBER && !r.left && r.session != except) _host.send(r.session, frame);
}

bool RaceRoom::hasFreeLane() const {
    return _state == State::WAITING &&
           std::any_of(_lanes.begin(), _lanes.end(), [](const Runner& r) { return r.kind == Runner::EMPTY; });
}

// Takes the lowest empty lane. The hold lasts until admit, cancel, leave or the ready moment ends
// it.
int32_t RaceRoom::reserve(uint64_t session) {
    if (_state != State::WAITING) return 0;
    for (int32_t i = 0; i < kLanes; ++i)
        if (_lanes[i].kind == Runner::EMPTY) {
            _lanes[i] = Runner{};
            _lanes[i].kind = Runner::RESERVED;
            _lanes[i].session = session;
            return i + 1;
        }
    return 0;
}

// Touches only a hold: once admit has made him a member, a late cancel does nothing and leave is
// the way out.
void RaceRoom::cancel(uint64_t session) {
    Runner* r = find(session);
    if (r && r->kind == Runner::RESERVED) *r = Runner{};
}

// Turns the hold into a member. gatherEnd may have cleared the hold while the record loaded; then
// nothing is changed or sent.
bool RaceRoom::admit(uint64_t session, Entrant entrant, int64_t now) {
    Runner* r = find(session);
    if (_state != State::WAITING || !r || r->kind != Runner::RESERVED) return false;
    const auto line = static_cast<int32_t>(r - _lanes.data()) + 1;
    r->kind = Runner::MEMBER;
    r->player = std::move(entrant.player);
    r->player.lineNumber = line;
    r->abilities = entrant.abilities;
    r->feePaid = entrant.feePaid;

    // He adds himself from his own record; the entry lists the others already in.
    std::vector<PlayerEntry> others;
    for (const Runner& o : _lanes)
        if (o.kind == Runner::MEMBER && !o.left && &o != r) others.push_back(o.player);
    _host.send(session, frameRoomIn(now, _readyAt, line, entrant.trackRecord, others));
    toMembers(frameUserIn(r->player), session);
    return true;
}

// Before the ready moment the lane is emptied; later the runner stays in it, marked as left, so
// that end can still place him.
void RaceRoom::leave(uint64_t session, int64_t /*now*/) {
    Runner* r = find(session);
    if (!r) return;
    if (r->kind == Runner::RESERVED) {
        *r = Runner{};
        return;
    }
    if (r->left) return;
    switch (_state) {
    case State::WAITING: { // not under way yet: the lane is free again and the fee goes back
        // Both are copied first because the reset wipes them. Resetting before the send also keeps
        // the leaver out of toMembers.
        const int64_t uid = r->player.memberUID;
        const int32_t fee = r->feePaid;
        *r = Runner{};
        toMembers(frameUserOut(uid));
        if (fee > 0) _host.refund(uid, fee);
        break;
    }
    case State::READY:
    case State::RUNNING:
    case State::FINISHING:
        // Marked before the send, so that he gets no frame himself. His distance stays for the
        // standings, and no fee goes back.
        r->left = true;
        toMembers(frameUserOut(r->player.memberUID));
        break;
    case State::RECORDING:
    case State::OVER:
        r->left = true; // the results are his already
        break;
    }
}

// Takes a member's own claim and limits it by the server's clock. With top speed 12 and the
// default settings, a claim 10,000 ms after the start is cut to 12 × 60 × 10.5 s × 1.1 = 8316
// points.
void RaceRoom::report(uint64_t session, int32_t distance, float speed, int64_t now) {
    Runner* r = find(session);
    if (!r || r->kind != Runner::MEMBER || r->left || (_state != State::RUNNING && _state != State::FINISHING)) return;
    const int64_t elapsed = now - _startAt;
    // Nobody runs faster than his top speed: a claim beyond it is cut to what top speed all the way allows.
    const int32_t farthest =
        farthestDistance(elapsed + _settings.reportGraceMs, r->abilities.maxSpeed, _settings.speedTolerance);
    double d = std::clamp(distance, 0, farthest);
    // ... and nobody finishes before top speed all the way would: until then he stands just short of it.
    const bool canFinish = elapsed >= fastestTimeMs(_total, r->abilities.maxSpeed);
    // Tolerance and grace alone would let a claim cross the line early. For 9600 points at top
    // speed 12 the least time is 13,334 ms; before that he is held at 9599.
    if (!r->finished && !canFinish) d = std::min(d, static_cast<double>(_total - 1));
    // Distance never goes back, so a report that claims less than an earlier one leaves it as it
    // is.
    r->distance = std::max(r->distance, d);
    // std::clamp would let a NaN through, hence the test for a finite value first.
    r->speed = std::isfinite(speed) ? std::clamp(speed, 0.0f, r->abilities.maxSpeed) : 0.0f;
    if (!r->finished && r->distance >= _total) finish(*r, elapsed);
    // If this report crossed the line, finish has already moved the room to FINISHING, so the last
    // runner's report ends the race without waiting for advance.
    if (_state == State::FINISHING && everyoneDone()) end();
}

// Only tells the others; distance and speed come from report. lastBoosterAt starts at INT64_MIN /
// 2, far enough back for the first booster to pass and near enough for the subtraction not to
// overflow. With a duration of 3 s, boosters at 10,000 and 12,000 send one frame, and one at
// 13,000 sends the next.
void RaceRoom::booster(uint64_t session, int64_t now) {
    Runner* r = find(session);
    if (!r || r->kind != Runner::MEMBER || r->left || (_state != State::RUNNING && _state != State::FINISHING)) return;
    // A gauge takes many taps to fill: one booster per booster duration is more than anyone can fire.
    const auto spacing = static_cast<int64_t>(r->abilities.boosterDuration * 1000.0f);
    if (now - r->lastBoosterAt < spacing) return;
    r->lastBoosterAt = now;
    toMembers(frameBooster(r->player.memberUID), session);
}

// Shared by reports and computer runners; both callers see to it that it runs once per runner.
void RaceRoom::finish(Runner& r, int64_t recordMs) {
    r.finished = true;
    // recorded writes 0 for a runner without a record, so a finisher gets at least 1 ms.
    r.recordMs = std::max<int64_t>(1, recordMs);
    r.finishOrder = ++_finishers;
    if (_state == State::RUNNING) {
        _state = State::FINISHING;
        // Counted from the record, not from the moment it was noticed: a first finish at 13,400 ms
        // with the default window ends the race 23,400 ms after the start. From here on this
        // replaces the maxRaceMs limit.
        _endAt = _startAt + r.recordMs + _settings.finishWindowMs;
        toMembers(frameFinish(_endAt));
    }
}

// The ready moment: the empty lanes get the server's runners, close to the members in strength.
void RaceRoom::gatherEnd(int64_t now) {
    for (Runner& r : _lanes)
        if (r.kind == Runner::RESERVED) r = Runner{}; // too late: the member is told when his record arrives
    // Without members there is no race to record, so the room goes straight to OVER.
    if (membersPresent() == 0) {
        _state = State::OVER;
        _overAt = now;
        return;
    }
    // Starts from zeros because the defaults of Abilities would be added into the sums.
    Abilities mean{0, 0, 0, 0};
    int32_t members = 0;
    std::vector<std::string> taken;
    for (const Runner& r : _lanes)
        if (r.kind == Runner::MEMBER && !r.left) {
            mean.acceleration += r.abilities.acceleration;
            mean.maxSpeed += r.abilities.maxSpeed;
            mean.boosterDuration += r.abilities.boosterDuration;
            mean.boosterMax += r.abilities.boosterMax;
            taken.push_back(r.player.nickName);
            ++members;
        }
    // At least one member is present here, so none of these divides by zero.
    mean.acceleration /= static_cast<float>(members);
    mean.maxSpeed /= static_cast<float>(members);
    mean.boosterDuration /= static_cast<float>(members);
    // Whole numbers: gauges of 100 and 125 average to 112.
    mean.boosterMax /= members;

    std::vector<int32_t> faces;
    for (const EquipRow& e : _tables.equipment())
        if (e.equipType == kFaceType && e.equipGrade <= 2) faces.push_back(e.equipID);
    std::vector<const char*> names(std::begin(kComputerNames), std::end(kComputerNames));
    std::shuffle(names.begin(), names.end(), _random);
    std::uniform_real_distribution<float> strength(0.90f, 1.05f);
    std::uniform_int_distribution<int32_t> colour(1, kColourCodes);
    size_t nextName = 0;
    for (int32_t i = 0; i < kLanes; ++i) {
        Runner& r = _lanes[i];
        if (r.kind != Runner::EMPTY) continue;
        r.kind = Runner::COMPUTER;
        // Skips names a member already uses. With 8 lanes, at most 8 of the 12 names are skipped
        // or used, so the wrap below repeats none.
        while (nextName + 1 < names.size() && std::find(taken.begin(), taken.end(), names[nextName]) != taken.end())
            ++nextName;
        r.player.memberUID = kComputerUIDBase - (i + 1);
        r.player.nickName = names[nextName++ % names.size()];
        r.player.look[0] = -colour(_random);
        r.player.look[1] = -colour(_random);
        r.player.look[2] = -colour(_random);
        r.player.look[3] = -1;
        r.player.look[4] =
            faces.empty() ? -1 : faces[std::uniform_int_distribution<size_t>(0, faces.size() - 1)(_random)];
        r.player.look[5] = -1;
        r.player.look[6] = kComputerDeco;
        r.player.lineNumber = i + 1;
        // One factor for both, so a runner is stronger or weaker as a whole: a mean top speed of
        // 12 gives about 10.8 to 12.6. Booster duration and gauge stay at the mean.
        const float s = strength(_random);
        r.abilities = mean;
        r.abilities.acceleration *= s;
        r.abilities.maxSpeed *= s;
        r.computer = std::make_unique<ComputerRunner>(r.abilities, _settings.gaugePerTap, _random());
        toMembers(frameUserIn(r.player));
    }
    _state = State::READY;
    _startAt = now + _settings.readyMs;
    toMembers(frameReady(_startAt));
}

// Brings them to server time in whole frames: 200 ms are 12 frames. runTo continues from the frame
// it stopped at, so an equal or earlier time adds nothing.
void RaceRoom::runComputers(int64_t until) {
    const int64_t frame = (until - _startAt) * kFramesPerSecond / 1000;
    for (Runner& r : _lanes) {
        if (r.kind != Runner::COMPUTER) continue;
        const int64_t crossed = r.computer->runTo(frame, _total);
        r.distance = r.computer->motion().distance;
        r.speed = r.computer->motion().speed;
        // The record comes from the crossing frame, not from the tick that found it: frame 800
        // gives 13,333 ms.
        if (crossed >= 0) finish(r, crossed * 1000 / kFramesPerSecond);
    }
}

void RaceRoom::broadcast(int64_t tick) {
    std::vector<RunEntry> entries;
    for (Runner& r : _lanes) {
        if (!(r.kind == Runner::MEMBER && !r.left) && r.kind != Runner::COMPUTER) continue;
        if (r.kind == Runner::COMPUTER) {
            // A computer's boosters are noticed by comparing counts; several fired since the last
            // tick still send one frame.
            const auto fired = r.computer->boostersFired();
            if (fired != r.boostersSeen) {
                r.boostersSeen = fired;
                toMembers(frameBooster(r.player.memberUID));
            }
        }
        // The figure glides to this distance and gets there as the next positions arrive.
        entries.push_back({r.player.memberUID, static_cast<int32_t>(std::min(r.distance, 1e9)), r.speed,
                           tick + _settings.broadcastMs});
    }
    toMembers(frameRun(entries));
}

// Computer runners count too: after the last member's finish the race goes on until they cross the
// line or the deadline comes.
bool RaceRoom::everyoneDone() const {
    return std::all_of(_lanes.begin(), _lanes.end(), [](const Runner& r) {
        return r.kind == Runner::EMPTY || r.kind == Runner::RESERVED || r.left || r.finished;
    });
}

void RaceRoom::advance(int64_t now) {
    // Passes the planned moment, not `now`, so a late wake does not push the start back. If the
    // start is due as well, the same call goes on to it.
    if (_state == State::WAITING && now >= _readyAt) gatherEnd(_readyAt);
    if (_state == State::READY && now >= _startAt) {
        _state = State::RUNNING;
        _nextBroadcast = _startAt + _settings.broadcastMs;
        toMembers(frameStart());
    }
    if (_state != State::RUNNING && _state != State::FINISHING) return;
    if (membersPresent() == 0) return end(); // everyone left: the race is over for whoever is recorded
    // Worked out afresh at each use, since runComputers can bring the first finish and so move the
    // deadline.
    auto deadline = [this] { return _state == State::FINISHING ? _endAt : _startAt + _settings.maxRaceMs; };
    if (now >= _nextBroadcast) {
        // One broadcast for the latest tick that is due: after a stall the figures jump, they do not replay.
        const int64_t tick = _nextBroadcast + (now - _nextBroadcast) / _settings.broadcastMs * _settings.broadcastMs;
        if (tick < deadline()) {
            runComputers(tick);
            broadcast(tick);
        }
        _nextBroadcast = tick + _settings.broadcastMs;
    }
    if (now >= deadline() || everyoneDone()) {
        // Capped, so that after a stall no computer runner is credited with a finish past the
        // deadline.
        runComputers(std::min(now, deadline()));
        end();
    }
}

// Reached from report and from advance. The state changes first, so later reports are ignored and
// a host that answers at once is accepted by recorded.
void RaceRoom::end() {
    _state = State::RECORDING;
    std::vector<Standing> standings;
    std::vector<Runner*> runners;
    for (Runner& r : _lanes) {
        if (r.kind != Runner::MEMBER && r.kind != Runner::COMPUTER) continue;
        standings.push_back({r.finished, r.recordMs, r.finishOrder, r.distance, r.left});
        // Kept parallel to standings: index i is the same runner in both and in `place`.
        runners.push_back(&r);
    }
    const std::vector<int32_t> place = places(standings);
    FinishedRace race;
    race.raceID = _raceID;
    race.arenaID = _arena.arenaID;
    for (size_t i = 0; i < runners.size(); ++i)
        race.runners.push_back({runners[i]->player.memberUID, place[i], runners[i]->recordMs, runners[i]->finished});
    // Copied before the original is moved away, because recorded compares the store's answer with
    // it and falls back on it.
    _race = race;
    _host.recordRace(_id, std::move(race));
}

// Accepts one answer: a second finds the room OVER and is ignored.
void RaceRoom::recorded(const RaceRecording& recording, int64_t now) {
    if (_state != State::RECORDING) return;
    _state = State::OVER;
    _overAt = now;
    std::vector<ResultEntry> results;
    std::vector<int32_t> quests;
    std::vector<RaceEntry> entries = recording.entries;
    if (entries.size() != _race.runners.size()) {
        // The store could not take the race: the places and times still stand, without rewards.
        entries.clear();
        for (const RaceRunner& r : _race.runners)
            entries.push_back({r.memberUID, r.rank, r.finished ? r.recordMs : 0, 0, 0, 0, 0, -1});
    }
    for (const RaceEntry& e : entries) {
        results.push_back({e.memberUID, e.rank, e.record, e.isTrackRecord, e.rewardGold, e.rewardAddGold});
        // Parallel to results, because the results go to everyone but a quest only to the member
        // who completed it.
        quests.push_back(e.completedQuestID);
    }
    for (const Runner& r : _lanes) {
        if (r.kind != Runner::MEMBER || r.left) continue;
        int32_t quest = -1;
        for (size_t i = 0; i < results.size(); ++i)
            if (results[i].memberUID == r.player.memberUID) quest = quests[i];
        _host.send(r.session, frameGameOver(quest, results));
    }
}

} // namespace server::race
