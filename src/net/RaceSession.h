#pragma once

#include <string>

namespace engine {
class Node;
}

class RaceSession;

// The race screen as its session sees it: what the session tells the screen as the race goes, and the little it
// asks of it. The screen (LayerGame) joins its session when it enters and leaves when it exits; every call comes
// on the game thread, and only while the screen is joined.
class RaceSessionListener {
public:
    // Room states, in the order a race goes through them.
    enum { STATE_ROOM = 0, STATE_READY = 1, STATE_START = 2, STATE_FINISH = 3, STATE_GAMEOVER = 4 };

    RaceSessionListener() = default;
    RaceSessionListener(const RaceSessionListener&) = delete;
    RaceSessionListener& operator=(const RaceSessionListener&) = delete;
    // A listener that goes away leaves its session first.
    virtual ~RaceSessionListener();

    // The node the session's later steps run on, as actions: they end with the screen.
    virtual engine::Node* getRaceNode() = 0;
    // Whether the race is what the player sees now (its scene runs).
    virtual bool isRaceShowing() const = 0;
    // The whole distance of the race's track, in track points.
    virtual int getRaceDistance() const = 0;

    virtual void roomSetting(int state) = 0;
    // Runners came in or went (UserData's in- and out-lists hold them).
    virtual void memberInSetting() = 0;
    virtual void memberOutSetting() = 0;
    virtual void memberBooster(long long memberUID) = 0;
    // The server answered a heartbeat.
    virtual void receiveHeartBeat() = 0;

    // The session this listener has joined; null when it has none (or its session went first).
    RaceSession* getJoinedSession() const { return joinedSession; }

private:
    friend class RaceSession;
    RaceSession* joinedSession = nullptr;
};

// What the race screen reports to its session and asks of it. TcpManager is the session of a race on the race
// server; a race on the device alone (the tutorial's) runs on a LocalRaceSession, which sends nothing anywhere.
class RaceSession {
public:
    RaceSession() = default;
    RaceSession(const RaceSession&) = delete;
    RaceSession& operator=(const RaceSession&) = delete;
    // A session that goes away first lets its listener go.
    virtual ~RaceSession();

    // One listener at a time: a new one takes the place of the last.
    void join(RaceSessionListener& listener);
    // Only the listener that joined can leave; anyone else leaving changes nothing.
    void leave(RaceSessionListener& listener);
    RaceSessionListener* getListener() const { return listener; }

    // Every running frame of the own runner: the distance it has run and its speed.
    virtual void reportRun(int distance, float speed) = 0;
    // The own runner fired its booster.
    virtual void reportBooster() = 0;
    // The results are in: the session has done its work.
    virtual void endRace() = 0;
    // The race heard nothing from its session for too long.
    virtual void giveUpSilentRace() = 0;
    // The line the race's hidden debug label shows.
    virtual std::string diagnostics() const = 0;

private:
    RaceSessionListener* listener = nullptr;
};

// The session of a race without a server: what the runner does stays on the device.
class LocalRaceSession : public RaceSession {
public:
    void reportRun(int, float) override {}
    void reportBooster() override {}
    void endRace() override {}
    void giveUpSilentRace() override {}
    std::string diagnostics() const override { return std::string(); }
};
