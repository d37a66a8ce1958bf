#pragma once

#include "race/RunnerMovement.h"

#include <functional>
#include <vector>

namespace engine {
struct Vec2;
class Animate;
class Label;
class Node;
class ParticleSystem;
class ProgressTimer;
class Sprite;
} // namespace engine

class NodeBackground;
class NodeMiniMap;

// The race screen's head-up display, built onto the race layer in one call. The members carry the names the
// race layer keeps them under; every node belongs to its parent, these are plain links.
//
// The race and the tutorial race show their runner alike; the methods below are that shared look. What a
// layer does beyond it (telling the race server, its runner's own booster effect) it passes in or does itself.
struct RaceHud {
    engine::Label* labelPlayerRanking = nullptr; // own place, "%d "
    engine::Label* labelAllRanking = nullptr;    // runner count, "/ %d"
    engine::Sprite* spriteTrackRecord = nullptr;
    engine::Label* labelTrackRecord = nullptr;      // in the record badge
    engine::Label* labelMyRecord = nullptr;         // "%.3f "
    engine::Sprite* spritePlayEffect = nullptr;     // speed lines, shown from speed 10 on
    engine::Animate* animationPlayEffect = nullptr; // running on the speed lines for ever
    engine::Sprite* spriteBottomGauageFrame = nullptr;
    engine::ProgressTimer* progressTimerGauage = nullptr; // in the run-gauge frame, percent of top speed
    engine::Label* labelSpeed = nullptr;                  // in the run-gauge frame, "%.1f"
    engine::Sprite* spriteUpgradeBuff = nullptr;
    engine::Sprite* spriteBottomBoostFrame = nullptr;
    engine::ProgressTimer* progressBoosterGauage = nullptr; // in the booster frame, percent of the capacity
    engine::Sprite* spriteBoost = nullptr;                  // the booster button
    engine::Sprite* spriteBoostEffect = nullptr;            // its glow, a child of the button, hidden
    engine::Sprite* spriteTimerBg = nullptr;
    engine::Label* labelClock = nullptr; // in the start-time panel
    engine::Sprite* spriteBlindText = nullptr;
    engine::Label* labelTextUserIn = nullptr; // in the join panel, six lines
    engine::Sprite* spriteReady = nullptr;
    engine::Sprite* spriteStart = nullptr;
    NodeMiniMap* nodeMiniMap = nullptr;
    std::vector<engine::ParticleSystem*> listTouchParticle; // ten, hidden and stopped until a tap uses one
    engine::Label* labelSendDelayTime = nullptr;
    engine::Sprite* spriteHeartBeat = nullptr;
    engine::Label* labelDebug = nullptr;
    // A race alone ends without a result popup: its time shows here, under the HUD's own record. Hidden.
    engine::Sprite* spriteFinishRecord = nullptr;
    engine::Label* labelFinishRecord = nullptr; // on the panel

    static constexpr int kTouchParticles = 10;
    static constexpr const char* kFontFile = "font/BM-HANNA.ttf";
    // The booster gauge's drain runs under this tag, so a new firing or the finish can stop it alone.
    static constexpr int kBoosterDrainTag = 7001;

    // Adds every element to `parent` (the 540 × 960 race layer). Elements without a drawing order of their
    // own go at z 1, so they stay over the track (z 0) whichever is added first.
    static RaceHud build(engine::Node* parent);

    // The track of an arena: its distance + 1 tiles, side objects unless it is the last arena (6). An arena
    // missing from the table gives a one-tile track.
    static NodeBackground* createTrack(int arenaID);

    // One number of the finishing countdown, centred at (270, 480): it waits 0.5 s, then fades out while
    // shrinking to 0.8 in 0.5 s and removes itself. The caller adds it at z 1000.
    static engine::Label* createCountdownNumber(int value);

    // Shrinks a label standing on the race layer just enough that its text stays 4 points inside the screen's
    // sides, keeping its place and anchor; a text that fits is shown at full size. The record grows digits
    // as the race goes on.
    static void fitToScreen(engine::Label* label);

    // The seconds to the start, "경기가 %d초 후에 시작됩니다.", shrunk to stay inside its panel when the number
    // is long.
    void showClock(int seconds);
    // The race time so far, "%.3f ", shrunk to stay on the screen as it grows.
    void showRecord(float seconds);
    // The own place, "%d ", of the runners on the track, "/ %d".
    void showRank(int rank, int runners);
    // The speed, "%.1f", and the run gauge at `runGauge` percent.
    void showSpeed(float speed, float runGauge);

    // The booster gauge at the runner's share of its capacity; empty when there is no capacity.
    void showBoosterGauge(const RunnerMovement& movement);
    // The booster button ready to fire: btn_on with its glow blinking. A lit button is left as it is.
    void lightBoosterButton();
    // The look of a tap the runner took: the button lights when the tap filled the gauge, and the gauge
    // follows. True when the tap added speed; firing the booster and ignored taps show nothing here.
    bool showTap(RunnerMovement::Tap tap, const RunnerMovement& movement);

    // Fires the runner's booster. With the gauge short, the toast "부스터 게이지가 부족합니다." and false,
    // nothing else. Otherwise `fired` (the layer's own part), the booster sound, and the gauge in its booster
    // picture draining from full over `seconds`, replacing a drain still running; then `drained` runs.
    bool fireBooster(RunnerMovement& movement, float seconds, const std::function<void()>& fired,
                     std::function<void()> drained);
    // Stops the drain without its end step: a runner who has finished must not be set running again.
    void stopBoosterDrain();
    // The booster spent: btn_off, the glow stopped and hidden, the gauge in its own picture again.
    void dimBoosterButton();

    // The tap particles at `point` (layer space): the first idle one of the ten plays for 0.3 s; with all of
    // them busy the tap shows none.
    void showTouchEffect(const engine::Vec2& point);
    // The ready picture.
    void showReady();
    // The go picture takes the ready one's place, stays 0.5 s and fades out in 0.2 s.
    void showStart();
    // At the own finish the top elements slide up and the bottom ones down, 200 points in 0.3 s.
    void slideAway();
    // The finish time (`seconds` of running) on its panel in the upper middle of the screen, popping in.
    void showFinishRecord(float seconds);
};
