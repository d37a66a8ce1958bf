#pragma once

#include <vector>

namespace engine {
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

    static constexpr int kTouchParticles = 10;
    static constexpr const char* kFontFile = "font/BM-HANNA.ttf";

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
};
