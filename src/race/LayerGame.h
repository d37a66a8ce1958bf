#pragma once

#include "data/DataProperty.h"
#include "engine/base/RefMap.h"
#include "engine/base/RefVector.h"
#include "engine/scene/Layer.h"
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
} // namespace engine

class LayerPopUpResult;
class LayerPopUpRoulette;
class NodeBackground;
class NodeCharacter;
class ObjectPlayerInfo;

// The race. The server drives the room through TcpManager (roomSetting and the member calls); the player's
// taps drive the own runner through RunnerMovement.
//
// One frame (frameLoop, from the room until the results): the tap block runs down; in the room the start
// time counts down; while running the pace node advances, the rank and record move and 1004 reports the
// distance; while finishing the big countdown follows the server's end time. Every runner on the track,
// the player's visible one included, follows the server's positions on its own 0.2 s loop (NodeCharacter);
// only the invisible pace node is this device's own running.
//
// A race whose connection ends before the results is TcpManager's to tell; the layer only notices a server
// that has gone silent (no heartbeat answer for kSilenceSeconds of frames, or that long in the background).
class LayerGame : public engine::Layer {
public:
    // Room states, set only by roomSetting.
    enum { STATE_ROOM = 0, STATE_READY = 1, STATE_START = 2, STATE_FINISH = 3, STATE_GAMEOVER = 4 };

    static constexpr int kJoinLines = 6;
    // Heartbeats go out every 2 s; this many seconds without an answer is a server that is gone.
    static constexpr float kSilenceSeconds = 15;

    ENGINE_CREATE_FUNC(LayerGame);
    bool init() override;
    ~LayerGame() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    // -1 while the layer is being built (touches refused), 0 afterwards.
    DATA_PROPERTY(int, state, State)
    DATA_PROPERTY(int, roomState, RoomState)
    DATA_PROPERTY(NodeBackground*, nodeBackground, NodeBackground)
    // The invisible pace node: the own runner as this device moves it.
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
    engine::RefMap<int64_t, NodeCharacter>* getMapNodeCharacter() { return &mapNodeCharacter; }
    engine::RefVector<NodeCharacter>* getListNodeCharacter() { return &listNodeCharacter; }
    // Oldest first; always kJoinLines of them.
    const std::vector<std::string>& getJoinLines() const { return joinLines; }
    // Taps per second of the race so far.
    const std::vector<int>& getTouchHistory() const { return touchHistory; }

    // Called by the race session manager as the server drives the race.
    void roomSetting(int state);
    void memberInSetting();
    void memberOutSetting();
    void memberBooster(long long memberUID);
    void receiveHeartBeat();
    // The app came back from the background while this race ran (the time away is GameManager's checkTime).
    void checkPauseResumeTime();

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

private:
    // One running frame of the own runner: pace, record, rank, gauges, report.
    void paceStep(float dt);
    void finishCountdown();
    void boosterDrained();
    void showRank(int rank);
    // A runner's figure at its lane on the start line, entered in the figure map and list and the mini-map.
    NodeCharacter* addFigure(ObjectPlayerInfo* info);
    void addJoinLine(const std::string& line);
    void abandonSilentRace();
    int64_t ownMemberUID() const;

    RaceHud hud;
    RunnerMovement movement;
    ObjectPlayerInfo* paceInfo = nullptr;                        // retained
    LayerPopUpResult* layerPopUpResult = nullptr;                // retained
    LayerPopUpRoulette* layerPopUpRoulette = nullptr;            // retained
    engine::EventListenerTouchOneByOne* touchListener = nullptr; // retained
    engine::EventListenerKeyboard* keyboardListener = nullptr;   // retained
    engine::RefMap<int64_t, NodeCharacter> mapNodeCharacter;
    engine::RefVector<NodeCharacter> listNodeCharacter;
    std::vector<std::string> joinLines;
    std::vector<int> touchHistory;
    float boosterDuration = 0;
    // Frame seconds since the last heartbeat answer.
    float secondsWithoutHeartBeat = 0;
};
