#pragma once

#include "data/DataProperty.h"
#include "engine/base/RefMap.h"
#include "engine/base/RefVector.h"
#include "engine/scene/Layer.h"
#include "net/RaceSession.h"
#include "race/RaceHud.h"
#include "race/RunnerMovement.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class Event;
class EventListenerKeyboard;
class EventListenerTouchOneByOne;
class Touch;
enum class KeyCode;
} // namespace engine

class LayerPopUpResult;
class LayerPopUpRoulette;
class NodeBackground;
class NodeCharacter;
class ObjectPlayerInfo;

// The race. Its session drives the room (roomSetting and the member calls, as a RaceSessionListener: the race
// joins its session when it enters and leaves when it exits); the player's taps drive the own runner through
// RunnerMovement.
//
// One frame (frameLoop, from the room until the results): the tap block runs down; in the room the start
// time counts down; while running the pace node advances, the rank and record move and the run is reported
// (1004); while finishing the big countdown follows the server's end time. Every runner on the track, the
// player's visible one included, follows the server's positions on its own 0.2 s loop (NodeCharacter); only
// the invisible pace node is this device's own running.
//
// A race alone (the tutorial's, LayerTutorialGame) takes the same paths on a LocalRaceSession: no room, no
// server, nothing sent. Its pace node is the runner the player sees, in a lane of its own, and the track
// scrolls under it by as much as it runs; the panels of the server's race (start time, arrivals,
// diagnostics) are hidden, and the booster gauge starts empty whatever the player keeps.
//
// Keys (GameKeys.h) are taps too, through tapAt like a touch: a tap key is a tap on the track (kKeyTapPoint), the
// booster key a tap on the booster button, so the tap block and the booster's rules are the touches'. A key
// counts only where a touch would reach the race: with its touches on, nothing drawn over it that takes them.
//
// A race whose connection ends before the results is TcpManager's to tell; the layer only notices a server
// that has gone silent (no heartbeat answer for kSilenceSeconds of frames, or that long in the background).
class LayerGame : public engine::Layer, public RaceSessionListener {
public:
    static constexpr int kJoinLines = 6;
    // Heartbeats go out every 2 s; this many seconds without an answer is a server that is gone.
    static constexpr float kSilenceSeconds = 15;

    ENGINE_CREATE_FUNC(LayerGame);
    bool init() override;
    ~LayerGame() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    // -1 while the layer is being built (touches refused), 0 afterwards.
    DATA_PROPERTY(int, state, State)
    DATA_PROPERTY(int, roomState, RoomState)
    DATA_PROPERTY(NodeBackground*, nodeBackground, NodeBackground)
    // The pace node: the own runner as this device moves it (invisible, but in a race alone).
    DATA_PROPERTY(NodeCharacter*, nodeCharacter, NodeCharacter)
    // 0 while a booster-fill item is in force (more gauge per tap), 1 otherwise.
    DATA_PROPERTY(int, boosterBuffState, BoosterBuffState)
    // Seconds since the last tap that added speed.
    DATA_PROPERTY(float, nonTouchTimer, NonTouchTimer)
    // The last number of the finishing countdown shown; it only goes down.
    DATA_PROPERTY(int, countDown, CountDown)
    DATA_PROPERTY(int, countDelay, CountDelay)
    DATA_PROPERTY(bool, isHeartBeatCheck, IsHeartBeatCheck)
    // Server ms of the last heartbeat answer.
    DATA_PROPERTY(int64_t, lastHeartBeatTime, LastHeartBeatTime)
    // Taps that added speed in the current second.
    DATA_PROPERTY(int, touchCount, TouchCount)

public:
    // The own runner's model: speed, gauge, record, move state, tap block.
    RunnerMovement& getMovement() { return movement; }
    virtual int getCharacterMoveState() const { return movement.getMoveState(); }
    virtual void setCharacterMoveState(int value) { movement.setMoveState(value); }
    virtual float getBoosterGauage() const { return movement.getGauge(); }
    virtual void setBoosterGauage(float value) { movement.setGauge(value); }
    virtual float getMyRecord() const { return movement.getRecord(); }
    virtual bool getIsCanTouch() const { return movement.getCanTouch(); }
    virtual float getMultiTouchBlockTime() const { return movement.getTapBlockTime(); }

    const RaceHud& getHud() const { return hud; }
    NodeMiniMap* getNodeMiniMap() const { return hud.nodeMiniMap; }
    LayerPopUpResult* getLayerPopUpResult() const { return layerPopUpResult; }
    LayerPopUpRoulette* getLayerPopUpRoulette() const { return layerPopUpRoulette; }
    engine::EventListenerTouchOneByOne* getTouchListener() const { return touchListener; }
    engine::EventListenerKeyboard* getKeyboardListener() const { return keyboardListener; }
    // The pace node's runner: the player's look, distance and speed.
    ObjectPlayerInfo* getPaceInfo() const { return paceInfo; }
    engine::RefMap<int64_t, NodeCharacter>* getMapNodeCharacter() { return &mapNodeCharacter; }
    engine::RefVector<NodeCharacter>* getListNodeCharacter() { return &listNodeCharacter; }
    // Oldest first; always kJoinLines of them.
    const std::vector<std::string>& getJoinLines() const { return joinLines; }
    // Taps per second of the race so far.
    const std::vector<int>& getTouchHistory() const { return touchHistory; }

    // The session's calls as the server drives the race (RaceSessionListener).
    void roomSetting(int state) override;
    void memberInSetting() override;
    void memberOutSetting() override;
    void memberBooster(long long memberUID) override;
    void receiveHeartBeat() override;
    engine::Node* getRaceNode() override { return this; }
    bool isRaceShowing() const override;
    int getRaceDistance() const override;
    // The app came back from the background while this race ran (the time away is GameManager's checkTime).
    void checkPauseResumeTime();

    // A tap of the player at `point` (world space), the one way into the race for touches and for whatever
    // stands in for them: a tap on the booster button fires it, any other drives the runner. True when the
    // race took it.
    virtual bool tapAt(const engine::Vec2& point);
    // Where a tap key taps (world space): the middle of the track, clear of the HUD.
    static constexpr float kKeyTapX = 270, kKeyTapY = 480;
    void onKeyPressed(engine::KeyCode key, engine::Event* event);

    void frameLoop(float dt);
    void secFrameLoop(float dt);
    void heartBeatFrameLoop(float dt);
    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void callBackBooster();
    void gameReady(int step);
    void gameStart();
    void hideUI();
    void touchEffect(const engine::Vec2& point);

protected:
    LayerGame();
    // A race alone, its one runner in lane `soloLane` (1 to 8).
    explicit LayerGame(int soloLane);

    bool alone() const { return soloLane > 0; }
    // The session the race reports to: the race server's, or the local one of a race alone.
    RaceSession& session();

    // Where a race alone differs from the server's race (LayerTutorialGame answers them otherwise).
    // The track: the arena's.
    virtual NodeBackground* createTrack();
    // True while the race stands still: the frames run down only the tap block.
    virtual bool standsStill() const { return false; }
    // The pace node has moved this frame (the track with it, in a race alone); false ends the frame there.
    virtual bool paceMoved() { return true; }
    // The own runner crossed the end line this frame, at `speedBefore` (its speed when the frame began); the
    // race's own slides the HUD away. False ends the frame there.
    virtual bool ownRunFinished(float speedBefore);

    RaceHud hud;
    RunnerMovement movement;
    // Seconds the booster lasts: the player's own, items included.
    float boosterDuration = 0;

private:
    // One running frame of the own runner: pace, record, rank, gauges, report. False when the frame ends there.
    bool paceStep(float dt);
    void finishCountdown();
    void boosterDrained();
    void showRank(int rank);
    // The runner the player sees as his own: his figure in the room, or in a race alone the pace node.
    NodeCharacter* ownFigure();
    // The runners on the track: the room's figures, and the own one when it is not among them.
    int runnerCount();
    // A runner's figure at its lane on the start line, entered in the figure map and list and the mini-map.
    NodeCharacter* addFigure(ObjectPlayerInfo* info);
    void addJoinLine(const std::string& line);
    void abandonSilentRace();
    int64_t ownMemberUID() const;

    const int soloLane = 0;
    LocalRaceSession localSession;
    ObjectPlayerInfo* paceInfo = nullptr;                        // retained
    LayerPopUpResult* layerPopUpResult = nullptr;                // retained
    LayerPopUpRoulette* layerPopUpRoulette = nullptr;            // retained
    engine::EventListenerTouchOneByOne* touchListener = nullptr; // retained
    engine::EventListenerKeyboard* keyboardListener = nullptr;   // retained
    engine::RefMap<int64_t, NodeCharacter> mapNodeCharacter;
    engine::RefVector<NodeCharacter> listNodeCharacter;
    // In a race alone the mini-map follows the pace node, the one runner there.
    engine::RefMap<int64_t, NodeCharacter> soloFigures;
    std::vector<std::string> joinLines;
    std::vector<int> touchHistory;
    // The pace node's distance in whole points as a race alone adds it up frame by frame.
    int paceDistance = 0;
    // Frame seconds since the last heartbeat answer.
    float secondsWithoutHeartBeat = 0;
};
