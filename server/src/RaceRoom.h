#pragma once

#include "RaceProtocol.h"
#include "RaceResults.h"
#include "RaceRules.h"
#include "Tables.h"

#include <array>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace server::race {

// Every duration of a room, in ms of server time, and what reported runs may claim.
struct RoomSettings {
    int64_t roomWaitMs = 10'000;      // from the room's opening to the ready moment (players gather)
    int64_t readyMs = 3'000;          // from the ready moment (2002) to the start (2004)
    int64_t broadcastMs = 200;        // positions (2023) five times a second
    int64_t finishWindowMs = 10'000;  // from the first finish to the end of the race (2008 → 2009)
    int64_t maxRaceMs = 300'000;      // a race nobody finishes ends after this
    int64_t resultsLingerMs = 10'000; // after the results the room's connections are closed
    double speedTolerance = 0.10;     // reported distances may run this much ahead of top speed all the way
    int64_t reportGraceMs = 500;      // ... plus this much time, for a start message that reached the client late
    int32_t gaugePerTap = 4;          // the booster gauge a computer runner's tap fills
};

// What a room asks of the server around it.
class RoomHost {
public:
    virtual ~RoomHost() = default;
    virtual void send(uint64_t session, const Frame& frame) = 0;
    // Records the finished race (in the background); the server answers with RaceRoom::recorded.
    virtual void recordRace(uint64_t room, FinishedRace race) = 0;
    // Gives back an admission fee (a member who left before the ready moment).
    virtual void refund(int64_t memberUID, int32_t gold) = 0;
};

// One race from the room's opening to its results: up to 8 runners in lanes 1 … 8, members and the server's
// own runners. Driven by the server's loop: the entrants' messages, and `advance` at `nextWake`.
class RaceRoom {
public:
    enum class State { WAITING, READY, RUNNING, FINISHING, RECORDING, OVER };
    static constexpr int kLanes = 8;

    // `name` is empty for a room of random matching.
    RaceRoom(uint64_t id, std::string raceID, const ArenaRow& arena, std::string name, int64_t now,
             const RoomSettings& settings, const Tables& tables, RoomHost& host, uint32_t seed);

    uint64_t id() const { return _id; }
    State state() const { return _state; }
    const std::string& name() const { return _name; }
    int32_t arenaID() const { return _arena.arenaID; }
    int32_t admissionFee() const { return _arena.admissionFee; }
    int64_t readyTime() const { return _readyAt; }
    // The next moment `advance` has work; INT64_MAX for none.
    int64_t nextWake() const;
    // Over and lingered: the server closes what is left and forgets the room.
    bool isDone(int64_t now) const { return _state == State::OVER && now >= _overAt + _settings.resultsLingerMs; }
    // No member is in it, nor on his way in.
    bool isEmpty() const;
    std::vector<uint64_t> sessions() const; // members present, lane order

    // Entry in two steps: a lane is held while the member's record loads, then he enters (or the hold goes).
    bool hasFreeLane() const;
    int32_t reserve(uint64_t session); // the lane, or 0 when there is none (full, or no longer gathering)
    void cancel(uint64_t session);
    struct Entrant {
        PlayerEntry player; // lineNumber is filled in by the room
        Abilities abilities;
        int32_t feePaid = 0;
        int64_t trackRecord = 0;
    };
    // False when the hold is gone (the room moved on): the entrant is not in it.
    bool admit(uint64_t session, Entrant entrant, int64_t now);
    void leave(uint64_t session, int64_t now);

    void report(uint64_t session, int32_t distance, float speed, int64_t now);
    void booster(uint64_t session, int64_t now);
    void advance(int64_t now);
    void recorded(const RaceRecording& recording, int64_t now);

    // For tests and the server's log: the runner in a lane (1 … 8), as the room believes it.
    struct View {
        bool taken = false, computer = false, finished = false, left = false;
        int64_t memberUID = -1;
        int32_t distance = 0;
        int64_t recordMs = 0;
    };
    View lane(int32_t line) const;
    int32_t trackLength() const { return _total; }
    int64_t startTime() const { return _startAt; }

private:
    struct Runner {
        enum Kind { EMPTY, RESERVED, MEMBER, COMPUTER } kind = EMPTY;
        uint64_t session = 0;
        PlayerEntry player;
        Abilities abilities;
        int32_t feePaid = 0;
        std::unique_ptr<ComputerRunner> computer;
        int32_t boostersSeen = 0;
        bool left = false;
        double distance = 0;
        float speed = 0;
        bool finished = false;
        int64_t recordMs = 0, finishOrder = 0;
        int64_t lastBoosterAt = INT64_MIN / 2;
    };

    Runner* find(uint64_t session);
    void toMembers(const Frame& frame, uint64_t except = 0);
    void gatherEnd(int64_t now);
    void runComputers(int64_t until);
    void finish(Runner& r, int64_t recordMs);
    void broadcast(int64_t tick);
    void end();
    bool everyoneDone() const;
    int32_t membersPresent() const;

    uint64_t _id;
    std::string _raceID;
    ArenaRow _arena;
    std::string _name;
    RoomSettings _settings;
    const Tables& _tables;
    RoomHost& _host;
    std::mt19937 _random;
    State _state = State::WAITING;
    std::array<Runner, kLanes> _lanes;
    int32_t _total;
    int64_t _readyAt, _startAt = 0, _nextBroadcast = 0, _endAt = 0, _overAt = 0;
    int64_t _finishers = 0;
    FinishedRace _race; // as sent to the store
};

} // namespace server::race
