#pragma once

#include "data/DataProperty.h"
#include "engine/scene/Layer.h"
#include "ui/TutorialHooks.h"

#include <string>
#include <vector>

namespace engine {
class Animation;
class Event;
class EventListenerKeyboard;
class EventListenerTouchOneByOne;
class Label;
class LayerColor;
class Sprite;
class Touch;
} // namespace engine
class LayerMenu;
class LayerPopUpQuestTutorial;
class LayerTutorialGame;

// The instructor who walks a new member through the game, from a talk board at the bottom of the screen, and
// the finger that shows what to touch. One overlay per scene: over the menu in stage 0 (the greeting, ending
// at the first arena's start button) and stage 2 (quest card, headband, training, quick finish, the tutorial
// reward, the quest list), over the tutorial race in stage 1. The stage is UserData's tutorial state; the step
// within it, tutorialIndex, starts at 0 with every overlay.
//
// While it runs the overlay owns every touch of the scene: with the instructor shown only a touch on the board
// counts; otherwise the current step decides which touch it passes on to the screen below (through the menu's
// tutorial routing or straight to the button concerned) and which it ignores. Other screens move it on through
// the hooks (itemEquipSuccess, trainingStartSuccess, trainingEndSuccess, tutorialEnd, tutorialPopUpQuest).
//
// A member who leaves in the middle comes back to the stage he was in (TutorialProgress keeps it on the device);
// each stage starts from its first step, and the steps that find their work already done (the headband worn, a
// training running) go past it.
class LayerTutorial : public engine::Layer, public TutorialHooks {
public:
    static constexpr int kStageMenu = 0, kStageRace = 1, kStageMenuAgain = 2, kStageDone = 3;

    ENGINE_CREATE_FUNC(LayerTutorial);
    ~LayerTutorial() override;
    bool init() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchMoved(engine::Touch*, engine::Event*) {}
    void onTouchEnded(engine::Touch*, engine::Event*) {}

    // Performs the current step; without a touch from the hooks and the tutorial race.
    void next(engine::Touch* touch, engine::Event* event);
    void nextTalk();
    // The finger presses after `animationDelay` and again, for ever; the rings pulse under its tip.
    void fingerTouchAnimation(float animationDelay = 0.5f);

    void itemEquipSuccess() override;
    void trainingStartSuccess() override;
    void trainingEndSuccess() override;
    void tutorialEnd() override;
    void tutorialPopUpQuest() override;
    void pointAt(const engine::Vec2& at) override;

    // The overlay of the running menu scene while the tutorial is in its stage there; nullptr otherwise.
    static LayerTutorial* runningInMenu();
    // Finished: it has handed the scene back and is on its way out.
    bool isFinished() const { return finished; }
    // The quest card of stage 2 (opened as the menu arrives in that stage), made with the overlay.
    LayerPopUpQuestTutorial* getLayerPopUpQuestTutorial() const { return questCard; }

    // -1 while a step is being processed (touches ignored), 0 otherwise.
    DATA_PROPERTY(int, layerTutorialState, LayerTutorialState)
    DATA_PROPERTY(int, tutorialIndex, TutorialIndex)
    DATA_PROPERTY(int, trainingTouchCount, TrainingTouchCount)
    DATA_PROPERTY(int, talkListIndex, TalkListIndex)
    DATA_PROPERTY(engine::LayerColor*, spriteBackground, SpriteBackground)
    DATA_PROPERTY(engine::Sprite*, spriteNPC, SpriteNPC)
    DATA_PROPERTY(engine::Sprite*, spriteBoard, SpriteBoard)
    DATA_PROPERTY(engine::Label*, labelNPCName, LabelNPCName)
    DATA_PROPERTY(engine::Label*, labelDescription, LabelDescription)
    DATA_PROPERTY(engine::Sprite*, spriteNext, SpriteNext)
    DATA_PROPERTY(engine::Sprite*, spriteFinger, SpriteFinger)
    DATA_PROPERTY(engine::Animation*, animationFinger, AnimationFinger)
    DATA_PROPERTY(engine::Sprite*, spriteEffect1, SpriteEffect1)
    DATA_PROPERTY(engine::Sprite*, spriteEffect2, SpriteEffect2)
    DATA_PROPERTY(engine::EventListenerTouchOneByOne*, touchListener, TouchListener)
    DATA_PROPERTY(engine::EventListenerKeyboard*, keyboardListener, KeyboardListener)

public:
    const std::vector<std::string>& getListTalk() const { return listTalk; }
    // The stage this overlay runs (the tutorial state when it was built).
    int getStage() const { return stage; }

    // The fingertip's place on the finger picture from its top left corner: the touch rings play there.
    static constexpr float kTipX = 12, kTipY = 25;

protected:
    bool isInRunningScene() const override;

private:
    // What moves a step: the touch (nullptr when a hook or a timer moves it) with its place (off screen without
    // one), and the menu that the steps over the menu work on.
    struct Moment {
        engine::Touch* touch;
        engine::Event* event;
        engine::Vec2 point;
        LayerMenu* menu;
    };
    // One step of a stage: what next() does while tutorialIndex stands at it. A step on the menu does nothing
    // without one.
    struct Step {
        bool onMenu;
        void (*run)(LayerTutorial& tutorial, const Moment& moment);
    };
    // The steps of a stage, in the order of tutorialIndex.
    static const std::vector<Step>& stageSteps(int stage);

    void initTalkList();

    void showInstructor(bool shown);
    void showFinger(const engine::Vec2& at, float animationDelay = 0.5f);
    void hideFinger();
    void stopTakingTouches();
    void takeTouchesAfter(float seconds);
    // The start of every hook: the step moves on, the finger goes.
    void hookAdvance();
    // How far the fingertip moves when the finger is drawn mirrored, and where the mirrored finger stands to
    // point at a node.
    float mirrorShift() const;
    engine::Vec2 mirroredFingerAt(engine::Node* target) const;
    void startTrainingParticles();
    void stopTrainingParticles();
    void finish();

    LayerMenu* menu() const;
    LayerTutorialGame* race() const;

    int stage = kStageMenu;
    bool finished = false;
    LayerPopUpQuestTutorial* questCard = nullptr;
    std::vector<std::string> listTalk;
};
