#pragma once

#include "race/LayerGame.h"

namespace engine {
class Animation;
class Label;
class ProgressTimer;
class Sprite;
} // namespace engine

// The tutorial's race: the race (LayerGame) run alone on the device, one runner on a 100 m track. No race
// server, no other players, no result; nothing is sent anywhere and the booster gauge kept in UserData is
// neither read nor written. The overlay (LayerTutorial, stage 1) talks first and then gets the race ready; one
// second later it starts; halfway (4800 points) the race stands still until the player fires the booster the
// overlay has filled; past the end line the HUD stays and the finish time pops up on its panel, the runner
// slows down by a fixed 6 % a frame and the overlay takes the player back to the menu.
//
// Taps, the drag, the booster, the frames, the HUD and the figure's loops are the race's own; what is this
// layer's is the finger that shows where to tap, the halfway stop, the finish that hands over to the overlay,
// and a booster that always lasts 5 seconds.
class LayerTutorialGame : public LayerGame {
public:
    static constexpr float kBoosterSeconds = 5;
    static constexpr int kTutorialTiles = 11;

    ENGINE_CREATE_FUNC(LayerTutorialGame);
    ~LayerTutorialGame() override;
    bool init() override;

    // -1 before the halfway stop, 0 while the race stands still, 1 once the player has resumed it.
    DATA_PROPERTY(int, isTimePose, IsTimePose)
    DATA_PROPERTY(engine::Sprite*, spriteFinger, SpriteFinger)
    DATA_PROPERTY(engine::Animation*, animationFinger, AnimationFinger)

public:
    engine::ProgressTimer* getProgressBoosterGauage() const { return hud.progressBoosterGauage; }
    engine::Sprite* getSpriteBoost() const { return hud.spriteBoost; }
    engine::Sprite* getSpriteBoostEffect() const { return hud.spriteBoostEffect; }
    engine::Label* getLabelPlayerRanking() const { return hud.labelPlayerRanking; }
    engine::Label* getLabelAllRanking() const { return hud.labelAllRanking; }
    engine::Label* getLabelMyRecord() const { return hud.labelMyRecord; }
    engine::Label* getLabelSpeed() const { return hud.labelSpeed; }
    engine::Label* getLabelTrackRecord() const { return hud.labelTrackRecord; }
    engine::Sprite* getSpriteBottomGauageFrame() const { return hud.spriteBottomGauageFrame; }
    engine::Sprite* getSpriteFinishRecord() const { return hud.spriteFinishRecord; }
    engine::Label* getLabelFinishRecord() const { return hud.labelFinishRecord; }
    // The player's runner, the only one on the track.
    ObjectPlayerInfo* getRunnerInfo() const { return getPaceInfo(); }

    // Called with STATE_READY by the overlay; the start follows a second later. The tutorial goes no
    // further than the start: its finish is its own.
    void roomSetting(int state) override;
    // Standing still halfway, only the booster button is taken, and it sets the race going again.
    bool tapAt(const engine::Vec2& point) override;

protected:
    LayerTutorialGame();

    NodeBackground* createTrack() override;
    bool standsStill() const override { return isTimePose == 0; }
    bool paceMoved() override;
    bool ownRunFinished(float speedBefore) override;

private:
    void halfwayStop();
    // The finger at its place over the track, tapping for ever.
    void pointFinger();
    // The overlay's next step now, and its touches 0.7 s later.
    void tellTutorial();
};
