#pragma once

#include "data/DataProperty.h"
#include "data/ObjectPlayerInfo.h"
#include "engine/base/RefVector.h"
#include "engine/event/Touch.h"
#include "engine/scene/Layer.h"
#include "race/NodeCharacter.h"
#include "util/LifeToken.h"

#include <string>

namespace engine {
class Event;
class EventListenerKeyboard;
class EventListenerTouchOneByOne;
class Label;
class LayerColor;
class ParticleSystem;
class ProgressTimer;
class Scale9Sprite;
class Sprite;
} // namespace engine
class NodeButton;
class NodePopUpPolicy;
class NodePopUpUpdate;

// The title screen, first of every launch. Its start-up runs as a chain of callbacks, each step started by
// the answer to the one before:
//   1 s after the scene is shown → the permissions (the panel when the host has not granted them)
//   → the terms popup, unless they were accepted before → the game-service sign-in → the login with its
//   gauge → the iris opens and the title waits for a touch → registration (grade 0) or the menu.
// stateTitle: 1 busy (touches do nothing), 2 waiting for the touch that starts the game, 3 waiting for the
// permission button. A failed login leaves it at 1 with its message shown: the player can only quit, with the
// Back key, which offers to quit at any time.
//
// Behind the title, from the login on, a stream of randomly dressed runners runs toward the viewer.
class LayerTitle : public engine::Layer {
public:
    static constexpr int kStateBusy = 1;
    static constexpr int kStateWaitStart = 2;
    static constexpr int kStateWaitPermission = 3;

    ENGINE_CREATE_FUNC(LayerTitle);
    ~LayerTitle() override;
    bool init() override;
    void onEnterTransitionDidFinish() override;

    void permission();
    void permissionRequest();
    void permissionSuccess();
    void permissionFailure();
    void loadPolicyMessage();
    void openCommonPolicy(bool ok, const char* text1, const char* text2);
    void googleLogin();
    void login();
    void loginApi();
    void loginSuccessCallBack();
    void loginErrorCallBack(const std::string& message);
    void loginUpdateCallBack(const std::string& message, const std::string& url);
    void startTitle();
    void titleAnimation();
    void startFrameLoop();
    void stopFrameLoop();
    // Every 0.1 s once logged in: orders the runners by depth and sends off two to four new ones.
    void frameLoop(float dt);
    void loadGame();
    void startGame();
    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onKeyReleased(engine::KeyCode key, engine::Event* event);
    // A tap key (GameKeys.h) is a touch on the title where one would count: the touch to start, or the
    // permission panel's button.
    void onKeyPressed(engine::KeyCode key, engine::Event* event);

    DATA_PROPERTY(int, stateTitle, StateTitle)
    DATA_PROPERTY(engine::Sprite*, spriteBackground, SpriteBackground)
    DATA_PROPERTY(engine::ParticleSystem*, particleTexture, ParticleTexture)
    DATA_PROPERTY(engine::Sprite*, spriteTitle, SpriteTitle)
    DATA_PROPERTY(engine::Sprite*, spriteTitleBg, SpriteTitleBg)
    DATA_PROPERTY(engine::Sprite*, spriteTouchToStart, SpriteTouchToStart)
    DATA_PROPERTY(engine::Label*, labelVersion, LabelVersion)
    DATA_PROPERTY(engine::Scale9Sprite*, spritePermission, SpritePermission)
    DATA_PROPERTY(NodeButton*, nodeButtonPermission, NodeButtonPermission)
    DATA_PROPERTY(engine::Sprite*, spriteCopyright, SpriteCopyright)
    DATA_PROPERTY(engine::Sprite*, spriteDim, SpriteDim)
    DATA_PROPERTY(engine::Sprite*, spriteDimBacking, SpriteDimBacking)
    DATA_PROPERTY(engine::Sprite*, spriteGaugeFrame, SpriteGaugeFrame)
    DATA_PROPERTY(engine::ProgressTimer*, progressGauge, ProgressGauge)
    DATA_PROPERTY(engine::Label*, labelLoading, LabelLoading)
    DATA_PROPERTY(engine::Label*, labelTip, LabelTip)
    DATA_PROPERTY(NodePopUpUpdate*, nodePopUpUpdate, NodePopUpUpdate)
    // While the terms are shown; the popup removes itself once both are ticked.
    DATA_PROPERTY(NodePopUpPolicy*, nodePopUpPolicy, NodePopUpPolicy)
    DATA_PROPERTY(engine::EventListenerTouchOneByOne*, touchListener, TouchListener)
    DATA_PROPERTY(engine::EventListenerKeyboard*, keyboardListener, KeyboardListener)

public:
    // The runners on screen, oldest first.
    const engine::RefVector<NodeCharacter>& getListCharacter() const { return listCharacter; }

    // Where a runner that starts at x reaches the bottom of the screen: the runners fan out from the
    // centre line, 2.5 times farther than they started from it.
    static float runnerTargetX(float x);

private:
    void setListenersEnabled(bool enabled);
    void enableBackKey();
    // A new runner, dressed at random, sent from the horizon toward the viewer.
    void sendRunner();
    void removeRunner(NodeCharacter* runner);

    engine::RefVector<NodeCharacter> listCharacter;
    // The looks of the runners, index for index: a figure does not keep its look alive.
    engine::RefVector<ObjectPlayerInfo> listCharacterInfo;
    // Answers of the API client and the host come back only while this screen is there.
    LifeToken life;
};
