#pragma once

#include "data/DataProperty.h"
#include "engine/base/RefMap.h"
#include "engine/base/RefVector.h"
#include "engine/scene/Node.h"

#include <cstdint>
#include <string>

namespace engine {
class Label;
class Sprite;
} // namespace engine

class NodeBackground;
class ObjectPlayerInfo;

// One runner as drawn everywhere: shadow, pants, shirts, skin, face, hair, head item and decoration stacked on
// one node, the nickname under the feet and the booster glow. Skin, shirts and pants ids below 0 are colour
// codes that tint the base pictures; other ids are equipment items drawn at the item's z-order.
//
// In a race the figure stands on the track (NodeBackground, its parent): smaller y is further ahead, and the
// figure of this device's member also scrolls the track with it.
class NodeCharacter : public engine::Node {
public:
    enum POSE { POSE_STAND = 0, POSE_RUN = 1 };

    // The info is not retained: whoever shows the figure keeps it alive (the room lists in a race).
    static NodeCharacter* create(ObjectPlayerInfo* info);
    using engine::Node::init;
    bool init(ObjectPlayerInfo* info);

    DATA_PROPERTY(ObjectPlayerInfo*, objectPlayerInfo, ObjectPlayerInfo)
    DATA_PROPERTY(POSE, characterPose, CharacterPose)
    DATA_PROPERTY(engine::Sprite*, spritePants, SpritePants)
    DATA_PROPERTY(engine::Sprite*, spriteShirts, SpriteShirts)
    DATA_PROPERTY(engine::Sprite*, spriteSkin, SpriteSkin)
    DATA_PROPERTY(engine::Sprite*, spriteFace, SpriteFace)
    DATA_PROPERTY(engine::Sprite*, spriteHair, SpriteHair)
    DATA_PROPERTY(engine::Sprite*, spriteHead, SpriteHead)
    DATA_PROPERTY(engine::Sprite*, spriteDeco, SpriteDeco)
    DATA_PROPERTY(engine::Sprite*, spriteShadow, SpriteShadow)
    DATA_PROPERTY(engine::Sprite*, spriteBooster, SpriteBooster)
    DATA_PROPERTY(engine::Label*, labelNickName, LabelNickName)
    // Which leg is in front.
    DATA_PROPERTY(bool, animationState, AnimationState)
    // Speed × seconds gathered since the last leg swap of the server-driven loop.
    DATA_PROPERTY(float, animationSpeed, AnimationSpeed)
    // The track position the figure is heading for.
    DATA_PROPERTY(float, moveYPos, MoveYPos)
    // The track position of the last step.
    DATA_PROPERTY(int, beforeYPos, BeforeYPos)
    // 0 running, 1 past the end line (gliding, then slowing down).
    DATA_PROPERTY(int, moveState, MoveState)
    DATA_PROPERTY(bool, isBooster, IsBooster)
    // Speed kept per frame once past the end line.
    DATA_PROPERTY(float, endRandomValue, EndRandomValue)

public:
    // Re-applies pictures, tints, z-orders and visibility from the info (the pants follow the current pose).
    void updateCharacterImage();
    void chracterPose(POSE pose);

    // Outside races: running in place, normal and fast; the celebration jump.
    void startRunAction();
    void startRunActionFast();
    void stopRunAction();
    void startJumpAction();
    void stopJumpAction();

    // In races.
    void readyToRun();
    void readyReset();
    void startRunningAnimation();
    void stopRunningAnimation();
    void startFrameLoopMove();
    void stopFrameLoopMove();
    void startframeLoopEnd();
    void stopframeLoopEnd();
    // The booster glow and particles for as long as this device's member's booster lasts, or for `seconds`.
    void effectBooster();
    void effectBooster(float seconds);
    void effectSmoke();
    // Leaves the race: out of the race's figure lists and the room lists, then off the track.
    void removeCharacter();

    // Past the end line the figure slows down by this factor a frame (the tutorial's runner: 0.94); 0, the
    // default, draws a factor in 0.92 … 0.96 for each finish.
    void setFixedEndFactor(float factor) { fixedEndFactor = factor; }

    // Every frame while running: leg steps and the end-line check.
    void frameLoop(float dt);
    // Every 0.2 s: follows the positions the race server sends.
    void frameLoopMove(float dt);
    // Every frame past the end line: slows down until it stands.
    void frameLoopEnd(float dt);

    // The race's figure map and list, which removeCharacter leaves; not owned. Unset outside races.
    void setRaceFigures(engine::RefMap<int64_t, NodeCharacter>* map, engine::RefVector<NodeCharacter>* list) {
        raceFigureMap = map;
        raceFigureList = list;
    }

    static constexpr const char* kFontFile = "font/BM-HANNA.ttf";

protected:
    NodeCharacter() = default;

private:
    // The parent when it is a race track, else null.
    NodeBackground* track() const;
    // Whether the figure shows this device's member.
    bool isOwnFigure() const;
    engine::Sprite* addLayer(const std::string& file, int z);
    // Sets the picture and puts the layer at its place (w/2, h/2 - 12) for the picture's own size.
    void setLayerPicture(engine::Sprite* layer, const std::string& file);
    void resetPantsPlace();
    std::string pantsPicture(POSE pose) const;
    void applyPantsTint();
    void swapLegs();
    // One frame of the slow-down after the finish: the speed × `factor` − 0.01 within 0 … the member's top
    // speed, the figure moved on by it and `follow` (the track, when it follows) moved back.
    void slowDownStep(float factor, NodeBackground* follow);
    void addSmoke(engine::Node* track);
    void startRunLoop(float pause);

    engine::RefMap<int64_t, NodeCharacter>* raceFigureMap = nullptr;
    engine::RefVector<NodeCharacter>* raceFigureList = nullptr;
    // Points the running-in-place bob has lifted the figure (0 or 1), undone when it stops.
    float runBob = 0;
    // Where the celebration jump started, to put the figure back when it stops.
    float jumpBaseY = 0;
    bool jumping = false;
    float fixedEndFactor = 0;
};
