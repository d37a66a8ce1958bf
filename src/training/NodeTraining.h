#pragma once

#include "data/DataProperty.h"
#include "engine/scene/Node.h"
#include "util/LifeToken.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Event;
class EventListenerKeyboard;
class EventListenerTouchOneByOne;
class Label;
class ProgressTimer;
class Sprite;
class Touch;
} // namespace engine
class NodeButton;
class NodeCharacter;
class ObjectMemberData;
class ObjectPlayerInfo;

// The training tab (the menu's third page, 540 × 800): the runner on a treadmill, the remaining time, and the
// buttons to start, shorten, finish early and collect a training.
//
// The server keeps every time; the page derives its state anew each frame from the member record and the
// server clock, with "effective now" = now + the reduction already credited (`trainingAddTime`):
//   idle     no training (`trainingFinishTime` -1),
//   done     finish < effective now (a finish exactly at effective now is still running),
//   running  otherwise.
// A tap while running takes `trainingTouchSeconds` off at once, both in the member record (what the page
// shows) and in `UserData::TPAddTime` (what the device still owes the server). The menu uploads the latter when
// the tab is left; every 20th tap, on leaving and when the page goes, the local save keeps it over a restart.
//
// One frame (`frameLoop`), in this order: the 0.06 s tap block, the end of a fast run 0.2 s after the last tap,
// the buttons and texts of the state, then the menu's badges.
//
// The menu routes touches here (`onTouchBegan`) and the tap keys (`tapTreadmill`, the same tap), and calls
// `initTraning()` whenever the tab is selected and `stopFrameLoop()` when it is left.
class NodeTraining : public engine::Node {
public:
    enum class State { Idle, Running, Done };
    // The area of the screen (world points, bounds excluded) where a tap shortens the training.
    static constexpr float kTapLeft = 48, kTapRight = 492, kTapBottom = 360, kTapTop = 828;
    static constexpr float kTapBlockSeconds = 0.06f;
    static constexpr float kFastRunSeconds = 0.2f;
    static constexpr int64_t kSaveEveryTaps = 20;
    static constexpr int64_t kAdReductionMs = 1'800'000;
    static constexpr int kQuickCash = 1, kQuickTicket = 2;

    ENGINE_CREATE_FUNC(NodeTraining)
    ~NodeTraining() override;
    bool init() override;
    void onExit() override;

    // The state, progress (0–100, single precision) and remaining milliseconds of the member's training.
    static State trainingState(const ObjectMemberData* member, int64_t now);
    static float trainingProgress(const ObjectMemberData* member, int64_t now);
    static int64_t trainingRemain(const ObjectMemberData* member, int64_t now);
    // Gems or ticket units that finish the rest early: one per started `minutesPerUnit` (configuration 7).
    static int quickUnits(int64_t remainMs, int minutesPerUnit);
    // The result dialog's text from the increments and the jackpot flag kept in UserData.
    static std::string resultText();

    void initTraning();
    void updateTrainingCenter();
    void startFrameLoop();
    void stopFrameLoop();
    void frameLoop(float dt);
    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    // A tap on the treadmill at a point of the tap area (a touch there, or a tap key at its middle): counted
    // only while a training runs and taps are not blocked. False when it did not count.
    bool tapTreadmill(const engine::Vec2& point);
    static constexpr float kTapMiddleX = (kTapLeft + kTapRight) / 2, kTapMiddleY = (kTapBottom + kTapTop) / 2;

    void startAnimationNomal();
    void startAnimationFast();
    void stopAnimation();
    void trainingTimeRdeuceEffect();

    void callBackButtonTraining();
    void callBackButtonShowAds();
    void callBackButtonQuick();
    void callBackTrainingResult();
    void callBackTrainingResultFailure(const std::string& message);
    void callBackButtonShowAdsSuccess();
    void callBackButtonShowAdsFailed();
    void callBackTrainingAddTimeSuccess();
    void callBackButtonQuickSuccess();
    void callBackTrainingQuestCheck();

    // The tutorial over the menu follows the training; a tutorial layer without these hooks is not told.
    static void tellTutorialTrainingStarted();

    // Children, so only links.
    DATA_PROPERTY(engine::Sprite*, spriteTrainingBackground, SpriteTrainingBackground)
    DATA_PROPERTY(engine::Sprite*, spriteTrainingTitle, SpriteTrainingTitle)
    DATA_PROPERTY(engine::Sprite*, spriteRunningMachine, SpriteRunningMachine)
    DATA_PROPERTY(NodeCharacter*, nodeCharacter, NodeCharacter)
    DATA_PROPERTY(engine::Sprite*, spriteRunEffect, SpriteRunEffect)
    DATA_PROPERTY(engine::Label*, labelTapReduceTime, LabelTapReduceTime)
    DATA_PROPERTY(engine::Label*, labelHelp, LabelHelp)
    DATA_PROPERTY(engine::ProgressTimer*, progressTraining, ProgressTraining)
    DATA_PROPERTY(engine::Label*, labelPercentage, LabelPercentage)
    DATA_PROPERTY(engine::Label*, labelTimer, LabelTimer)
    DATA_PROPERTY(NodeButton*, nodeButtonTraining, NodeButtonTraining)
    DATA_PROPERTY(NodeButton*, nodeButtonShowAds, NodeButtonShowAds)
    DATA_PROPERTY(NodeButton*, nodeButtonQuick, NodeButtonQuick)
    DATA_PROPERTY(engine::Label*, labelQuickPrice, LabelQuickPrice)
    DATA_PROPERTY(int, quickType, QuickType)
    DATA_PROPERTY(bool, isCanTrainingTouch, IsCanTrainingTouch)
    DATA_PROPERTY(float, multiTouchBlockTime, MultiTouchBlockTime)
    DATA_PROPERTY(bool, isCanTouch, IsCanTouch)
    DATA_PROPERTY(int64_t, trainingTouchCount, TrainingTouchCount)
    DATA_PROPERTY(bool, isFastRunning, IsFastRunning)
    DATA_PROPERTY(float, touchTimer, TouchTimer)
    DATA_PROPERTY(bool, frameLoopRunningCheck, FrameLoopRunningCheck)
    DATA_PROPERTY(int, trainingTextIndex, TrainingTextIndex)

public:
    const std::vector<std::string>& getListTrainingText() const { return listTrainingText; }

protected:
    NodeTraining() = default;

private:
    ObjectPlayerInfo* figureInfo = nullptr; // retained; the figure does not keep its info
    std::vector<std::string> listTrainingText;
    // Taps whose reduction the local save does not hold yet.
    bool unsavedTaps = false;
    bool frameLoopScheduled = false;
    // Answers and dialogs may come back after the menu, and this page with it, has gone.
    LifeToken life;

    void drawState(bool fromFrame);
    void setHelp(const std::string& text);
    void saveUnsavedTaps();
    void spawnSweat();
};
