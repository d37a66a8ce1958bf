#pragma once

#include "data/DataProperty.h"
#include "engine/base/RefMap.h"
#include "engine/base/RefVector.h"
#include "engine/scene/Layer.h"
#include "race/RaceHud.h"
#include "race/RunnerMovement.h"

#include <cstdint>
#include <vector>

namespace engine {
class Animation;
class Event;
class EventListenerKeyboard;
class EventListenerTouchOneByOne;
class Touch;
} // namespace engine
class LayerPopUpResult;
class NodeBackground;
class NodeCharacter;
class ObjectPlayerInfo;

// The tutorial's race: one runner on a 100 m track, on the device alone. No race server, no other players, no
// result; nothing is sent anywhere and the booster gauge kept in UserData is neither read nor written. The
// overlay (LayerTutorial, stage 1) talks first and then gets the race ready; halfway (4800 points) the race
// stands still until the player fires the booster the overlay has filled; past the end line the HUD slides
// away, the runner slows down and the overlay takes the player back to the menu.
//
// One frame (frameLoop): the tap block runs down; while the race stands still nothing else moves; while running
// the runner moves by its speed and the track scrolls under it by as much (the runner keeps its place on the
// screen), the distance, the record, the rank ("1 " of "/ 1") and the gauges follow. Taps, the drag and the
// booster are the race's own (RunnerMovement); the booster always lasts 5 seconds here.
class LayerTutorialGame : public engine::Layer {
public:
    enum { STATE_ROOM = 0, STATE_READY = 1, STATE_START = 2, STATE_FINISH = 3, STATE_GAMEOVER = 4 };
    static constexpr float kBoosterSeconds = 5;
    static constexpr int kTutorialTiles = 11;

    ENGINE_CREATE_FUNC(LayerTutorialGame);
    ~LayerTutorialGame() override;
    bool init() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    // -1 until the go image, 0 afterwards (touches refused while -1).
    DATA_PROPERTY(int, state, State)
    DATA_PROPERTY(int, roomState, RoomState)
    // -1 before the halfway stop, 0 while the race stands still, 1 once the player has resumed it.
    DATA_PROPERTY(int, isTimePose, IsTimePose)
    DATA_PROPERTY(NodeBackground*, nodeBackground, NodeBackground)
    // The player's runner, the only one on the track.
    DATA_PROPERTY(NodeCharacter*, nodeCharacter, NodeCharacter)
    DATA_PROPERTY(engine::Sprite*, spriteFinger, SpriteFinger)
    DATA_PROPERTY(engine::Animation*, animationFinger, AnimationFinger)
    DATA_PROPERTY(int, boosterBuffState, BoosterBuffState)
    DATA_PROPERTY(float, nonTouchTimer, NonTouchTimer)
    DATA_PROPERTY(int, touchCount, TouchCount)
    DATA_PROPERTY(engine::EventListenerTouchOneByOne*, touchListener, TouchListener)
    DATA_PROPERTY(engine::EventListenerKeyboard*, keyboardListener, KeyboardListener)
    DATA_PROPERTY(LayerPopUpResult*, layerPopUpResult, LayerPopUpResult)

public:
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
    engine::ProgressTimer* getProgressBoosterGauage() const { return hud.progressBoosterGauage; }
    engine::Sprite* getSpriteBoost() const { return hud.spriteBoost; }
    engine::Sprite* getSpriteBoostEffect() const { return hud.spriteBoostEffect; }
    engine::Label* getLabelPlayerRanking() const { return hud.labelPlayerRanking; }
    engine::Label* getLabelAllRanking() const { return hud.labelAllRanking; }
    engine::Label* getLabelMyRecord() const { return hud.labelMyRecord; }
    engine::Label* getLabelSpeed() const { return hud.labelSpeed; }
    engine::Label* getLabelTrackRecord() const { return hud.labelTrackRecord; }
    ObjectPlayerInfo* getRunnerInfo() const { return runnerInfo; }
    engine::RefMap<int64_t, NodeCharacter>* getMapNodeCharacter() { return &mapNodeCharacter; }
    engine::RefVector<NodeCharacter>* getListNodeCharacter() { return &listNodeCharacter; }
    const std::vector<int>& getTouchHistory() const { return touchHistory; }

    void roomSetting(int state);
    void memberInSetting() {}
    void memberBooster(long long) {}
    void receiveHeartBeat() {}
    void checkPauseResumeTime() {}
    void heartBeatFrameLoop(float) {}

    void frameLoop(float dt);
    void secFrameLoop(float dt);
    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void callBackBooster();
    void touchEffect(const engine::Vec2& point);
    void hideUI();
    void gameReady(int step);
    void gameStart();

protected:
    LayerTutorialGame();

private:
    void halfwayStop();
    void finish();
    void boosterDrained();
    // The finger at its place over the track, tapping for ever.
    void pointFinger();
    // The overlay's next step now, and its touches 0.7 s later.
    void tellTutorial();

    RaceHud hud;
    RunnerMovement movement;
    ObjectPlayerInfo* runnerInfo = nullptr; // retained
    engine::RefMap<int64_t, NodeCharacter> mapNodeCharacter;
    engine::RefVector<NodeCharacter> listNodeCharacter;
    std::vector<int> touchHistory;
    // The runner's distance as the frames add it up, in whole points.
    int distance = 0;
};
