/*
 * Leads a new player through three stages, each a table of steps that tutorialIndex walks: talk,
 * point a finger at something, wait for the right touch. onTouchBegan takes a touch and next runs
 * the current step, which moves the index on itself or leaves that to a hook such as
 * itemEquipSuccess, called when the awaited result has come. The layer stands beside the menu or
 * the race on the scene and finds them through the common parent. The stage lives in UserData and
 * is also saved through TutorialProgress, so it carries over scene changes and restarts.
 */
#include "tutorial/LayerTutorial.h"

#include "data/ObjectMemberData.h"
#include "data/UserData.h"
#include "lobby/LayerMenu.h"
#include "lobby/NodeStadium.h"
#include "lobby/PageViewArena.h"
#include "race/NodeMiniMap.h"
#include "rewards/LayerPopUpQuest.h"
#include "shop/NodeShop.h"
#include "training/LayerPopUpTraining.h"
#include "training/NodeTraining.h"
#include "tutorial/LayerPopUpQuestTutorial.h"
#include "tutorial/LayerTutorialGame.h"
#include "tutorial/TutorialProgress.h"
#include "ui/GameManager.h"
#include "ui/LayerPopUpCommon.h"
#include "ui/ListItem.h"
#include "ui/NodeButton.h"
#include "ui/ScrollListView.h"
#include "ui/ScrollPageView.h"
#include "util/CommonUtil.h"

#include "engine/Director.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/Animation.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/event/Touch.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

#include <cmath>

using namespace engine;

namespace {
const char* const kFont = "font/BM-HANNA.ttf";
const char* const kParticleLoop = "tutorialTouchParticle";
constexpr int kFingerActionTag = 0x7475;

// The talk board (500 × 190, its name tab along the top left) and what stands on it.
const Vec2 kBoardAt(256, 15);
const Vec2 kNameAt(109, 168);
const Vec2 kDescriptionAt(250, 88);
constexpr float kDescriptionWidth = 460;
const Vec2 kNextAt(440, 28);
// The instructor stands on the board's left end.
const Vec2 kNPCAt(130, 178);
constexpr float kFingerHeight = 100;

// Stage 2's 30 taps on the treadmill.
constexpr int kTrainingTaps = 30;
// The menu's tab bar, as the tutorial checks it.
constexpr float kTabReach = 50, kTabTop = 96;

const Color4B kTextBrown(96, 52, 12, 255);

// Measures x from the icon's centre in world points and y against the bar's height. With a centre
// at x 270, points from 220 to 320 count, ends included, while y must lie strictly between 0 and
// 96. No menu, no icon or the (-1, -1) of a step without a touch gives false.
bool tabTouched(LayerMenu* menu, int tab, const Vec2& point) {
    Sprite* icon = menu ? menu->getTabIcon(tab) : nullptr;
    if (!icon) return false;
    const float x = icon->convertToWorldSpace(Vec2(icon->getContentSize().width / 2, 0)).x;
    return std::fabs(point.x - x) <= kTabReach && point.y > 0 && point.y < kTabTop;
}

// False for a missing or hidden node, so the steps can pass a button without testing it first.
bool within(Node* node, const Vec2& point) {
    return node && node->isVisible() && CommonUtil::contains(node, point);
}
} // namespace

// The listeners leave the dispatcher before their references are dropped, since their callbacks
// hold a bare pointer to this layer. The four objects released here are those that init retained.
LayerTutorial::~LayerTutorial() {
    if (touchListener) _eventDispatcher->removeEventListener(touchListener);
    if (keyboardListener) _eventDispatcher->removeEventListener(keyboardListener);
    safeRelease(touchListener);
    safeRelease(keyboardListener);
    safeRelease(animationFinger);
    safeRelease(questCard);
}

bool LayerTutorial::init() {
    if (!Layer::init()) return false;
    setContentSize(Size(540, 960));
    UserData* user = UserData::getInstance();
    ObjectMemberData* member = user->getObjectMemberData();
    // A fresh start of the game begins at stage 0; a member who left in the middle comes back to his stage.
    if (user->getTutorialState() == kStageMenu && member)
        if (const int kept = TutorialProgress::load(member->getMemberUID())) user->setTutorialState(kept);
    stage = user->getTutorialState();
    layerTutorialState = 0;
    tutorialIndex = 0;
    trainingTouchCount = 0;
    talkListIndex = 0;

    // No parent holds the card at this point, so the layer keeps a reference of its own until the
    // destructor.
    questCard = LayerPopUpQuestTutorial::create();
    questCard->setAnchorPoint(Vec2(0.5f, 0.5f));
    questCard->setPosition(Vec2(270, 480));
    questCard->retain();

    spriteBackground = LayerColor::create(Color4B(0, 0, 0, 102), 540, 960);
    addChild(spriteBackground, 0);

    const bool woman = member && member->getGender() == 1;
    spriteNPC = Sprite::create(woman ? "sprite/tutorial_npc_1.png" : "sprite/tutorial_npc_2.png");
    spriteNPC->setAnchorPoint(Vec2(0.5f, 0));
    spriteNPC->setPosition(kNPCAt);
    addChild(spriteNPC, 1);

    spriteBoard = Sprite::create("sprite/tutorial_1.png");
    spriteBoard->setAnchorPoint(Vec2(0.5f, 0));
    spriteBoard->setPosition(kBoardAt);
    addChild(spriteBoard, 2);
    labelNPCName = Label::createWithTTF("달리기 교관", kFont, 22);
    labelNPCName->enableOutline(Color4B(150, 80, 10, 255), 2);
    labelNPCName->setPosition(kNameAt);
    spriteBoard->addChild(labelNPCName, 1);
    labelDescription = Label::createWithTTF("", kFont, 24);
    labelDescription->setTextColor(kTextBrown);
    labelDescription->setDimensions(kDescriptionWidth, 0);
    labelDescription->setHorizontalAlignment(TextHAlignment::CENTER);
    labelDescription->setPosition(kDescriptionAt);
    spriteBoard->addChild(labelDescription, 1);
    spriteNext = Sprite::create("sprite/btn_skip.png");
    spriteNext->setPosition(kNextAt);
    spriteBoard->addChild(spriteNext, 1);
    spriteNext->runAction(
        RepeatForever::create(Sequence::create(MoveBy::create(0.4f, Vec2(4, 0)), MoveBy::create(0.4f, Vec2(-4, 0)))));

    std::vector<std::string> frames;
    // Ten frames of 0.05 s each: the finger goes down and comes up again in 0.5 s.
    for (int i : {1, 2, 3, 4, 5, 5, 4, 3, 2, 1}) frames.push_back("sprite/click_" + std::to_string(i) + ".png");
    animationFinger = Animation::create(frames, 0.05f);
    animationFinger->retain();
    spriteFinger = Sprite::create("sprite/click_1.png");
    spriteFinger->setAnchorPoint(Vec2(0, 1));
    spriteFinger->setVisible(false);
    addChild(spriteFinger, 10);
    // The finger hangs from its top left corner, but its children count from the bottom left, so a
    // tip kTipY below the top sits at kFingerHeight - kTipY. A tip 30 below the top would be at y
    // = 70.
    for (Sprite** effect : {&spriteEffect1, &spriteEffect2}) {
        *effect = Sprite::create("sprite/click_effect.png");
        (*effect)->setPosition(kTipX, kFingerHeight - kTipY);
        (*effect)->setScale(0);
        spriteFinger->addChild(*effect, -1);
    }

    touchListener = EventListenerTouchOneByOne::create();
    touchListener->retain();
    // A touch that onTouchBegan accepts is kept from the listeners below; a refused one passes on
    // to them.
    touchListener->setSwallowTouches(true);
    touchListener->onTouchBegan = [this](Touch* touch, Event* event) { return onTouchBegan(touch, event); };
    touchListener->onTouchMoved = [this](Touch* touch, Event* event) { onTouchMoved(touch, event); };
    touchListener->onTouchEnded = [this](Touch* touch, Event* event) { onTouchEnded(touch, event); };
    _eventDispatcher->addEventListenerWithSceneGraphPriority(touchListener, this);
    // Off until the first step has been shown: takeTouchesAfter, or the last stage's step 0, turns
    // it on.
    touchListener->setEnabled(false);
    // The Back key does nothing while the tutorial runs.
    keyboardListener = EventListenerKeyboard::create();
    keyboardListener->retain();
    keyboardListener->onKeyReleased = [](KeyCode, Event*) {};
    _eventDispatcher->addEventListenerWithSceneGraphPriority(keyboardListener, this);

    initTalkList();
    showInstructor(false);
    // Nothing left to teach: the overlay leaves as soon as it is on the scene.
    if (stage < kStageMenu || stage > kStageMenuAgain) return true;
    // Step 0 runs here, before the layer has a parent. menu() and race() find nothing yet, so a
    // stage's first step must have onMenu false, or next would return without running it.
    next(nullptr, nullptr);
    // Stage 2's first step takes touches on its own time.
    if (stage != kStageMenuAgain) takeTouchesAfter(0.5f);
    return true;
}

void LayerTutorial::onEnter() {
    Layer::onEnter();
    // Over the race no menu is found and enterMenu is not called. leaveMenu, in onExit, is called
    // either way, also after finish has already done so.
    if (menu()) enterMenu(this);
}

void LayerTutorial::onExit() {
    leaveMenu(this);
    Layer::onExit();
}

bool LayerTutorial::isInRunningScene() const {
    Node* scene = Director::getInstance()->getRunningScene();
    // The parent has to be the scene itself, not a layer in it. finished makes this false while
    // the layer is still attached but its work is over.
    return scene && getParent() == scene && !finished;
}

void LayerTutorial::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    if (stage < kStageMenu || stage > kStageMenuAgain) {
        finished = true;
        leaveMenu(this);
        // Left to an action, so the layer is not taken off the scene while the scene is still
        // calling its children.
        runAction(RemoveSelf::create());
        return;
    }
    // Stage 2 opens with its quest card, as the menu arrives.
    if (stage == kStageMenuAgain && menu() && UserData::getInstance()->getTutorialState() == kStageMenuAgain)
        runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([this] { questCard->openPopUp(1); })));
    // Left during the tutorial race: the race starts again.
    if (stage == kStageRace && menu()) {
        // The menu test in the condition keeps this from repeating: the overlay in the race scene
        // has the same stage but no menu beside it.
        stopTakingTouches();
        touchListener->setEnabled(true); // holds the menu still until the race scene comes
        touchListener->onTouchBegan = [](Touch*, Event*) { return true; };
        runAction(CallFunc::create(
            [] { Director::getInstance()->replaceScene(GameManager::getInstance()->prepareSceneTutorial()); }));
    }
}

// The screen under the overlay is its sibling on the scene: the menu, or the tutorial race.
template <class T> T* siblingOf(const engine::Node* node) {
    // Goes through the parent's direct children and returns the first of type T, or null when
    // there is none or the layer has no parent yet. Asked anew at each use, so the layer stores no
    // pointer to a screen that may be gone.
    if (!node->getParent()) return nullptr;
    for (Node* child : node->getParent()->getChildren())
        if (auto* found = dynamic_cast<T*>(child)) return found;
    return nullptr;
}

LayerMenu* LayerTutorial::menu() const {
    return siblingOf<LayerMenu>(this);
}

LayerTutorialGame* LayerTutorial::race() const {
    return siblingOf<LayerTutorialGame>(this);
}

void LayerTutorial::initTalkList() {
    // The lines carry no step number: nextTalk hands them out in turn, so their order and count
    // must match its calls. In the race stage the four lines go to steps 0, 1, 3 and 5. In the
    // last stage they go to step 1, itemEquipSuccess, trainingStartSuccess, step 13, tutorialEnd,
    // step 22 or its hook, and step 23.
    switch (stage) {
    case kStageMenu:
        listTalk = {"안녕? 폴짝마루에 온걸 환영해!",
                    "간단하고 알기 쉽게 잘 알려줄게!\n첫번째로 달리는 방법에 대해 배워보자."};
        break;
    case kStageRace:
        listTalk = {"이 곳이 바로 경기를 하게 될 경기장이야.",
                    "화면을 빠르게 터치해서 달릴 수 있어\n직접 달려보도록 하자.",
                    "잘했어! 이번에는 부스터를 사용하고 완주해보자.",
                    "부스터 게이지는 저장이 되어 다음판에\n전략적으로 사용 할 수도 있으니 참고해두라구!"};
        break;
    case kStageMenuAgain:
        listTalk = {"이번에는 퀘스트를 완료 하고 받은\n토끼 머리띠를 장착해보자.",
                    "잘했어! 좋은 아이템일 수록 더 빨라 질수 있어!\n이번엔 트레이닝을 해보자.",
                    "트레이닝에서는 터치를 해서 시간을 줄일 수 있어.\n한번 훈련시간을 줄여보도록 하자.",
                    "트레이닝은 터치 할 수록 시간이 줄어들어!\n이제 트레이닝을 즉시 완료 해보자.",
                    // One line of talk, split to fit the line length.
                    // NOLINTNEXTLINE(bugprone-suspicious-missing-comma)
                    "트레이닝으로 캐릭터의 능력치를 업그레이드 할 수 있어.\n경기장 메뉴로 돌아가서 퀘스트를 "
                    "확인해보자.",
                    "퀘스트에 좋은 보상들도 있으니\n해결해가며 보상 받는것도 잊지마!",
                    "수고했어! 이제 모든 튜토리얼이 끝났어.\n1등을 향한 꿈을 잃지 않고 달려나아가길 바랄게!"};
        break;
    default:
        listTalk.clear();
        break;
    }
    talkListIndex = 0;
}

void LayerTutorial::nextTalk() {
    // With the lines used up, the board keeps its last text.
    if (talkListIndex < 0 || static_cast<size_t>(talkListIndex) >= listTalk.size()) return;
    labelDescription->setString(listTalk[static_cast<size_t>(talkListIndex)]);
    ++talkListIndex;
}

// ---- what the player sees ----

void LayerTutorial::showInstructor(bool shown) {
    // The three go together. onTouchBegan reads the instructor's visibility as the sign that a
    // line is on show, when only touches on the board count.
    for (Node* node :
         {static_cast<Node*>(spriteBackground), static_cast<Node*>(spriteNPC), static_cast<Node*>(spriteBoard)})
        node->setVisible(shown);
}

void LayerTutorial::showFinger(const Vec2& at, float animationDelay) {
    spriteFinger->setPosition(at);
    spriteFinger->setVisible(true);
    fingerTouchAnimation(animationDelay);
}

void LayerTutorial::hideFinger() {
    spriteFinger->stopAllActions();
    spriteFinger->setVisible(false);
    // The effects run actions of their own, so stopping the finger's alone would leave them going.
    for (Sprite* effect : {spriteEffect1, spriteEffect2}) {
        effect->stopAllActions();
        effect->setScale(0);
    }
}

LayerTutorial* LayerTutorial::runningInMenu() {
    // The cast gives null both when there is no overlay and when the running one is of another
    // type.
    return dynamic_cast<LayerTutorial*>(TutorialHooks::runningInMenu());
}

void LayerTutorial::pointAt(const Vec2& at) {
    spriteFinger->setPosition(at);
    spriteFinger->setVisible(true);
    fingerTouchAnimation();
}

void LayerTutorial::fingerTouchAnimation(float animationDelay) {
    // Without this a second call, for a new target, would run another loop beside the first.
    spriteFinger->stopAllActions();
    spriteFinger->setTexture("sprite/click_1.png");
    // One round is the given delay plus the 0.5 s of frames; step 11 passes 0.01 s, which makes
    // the finger drum almost without a pause.
    spriteFinger->runAction(
        RepeatForever::create(Sequence::create(DelayTime::create(animationDelay), Animate::create(animationFinger))));
    // The effects start after 0.25 s and 0.45 s. Each then repeats a round of 1 s, half waiting at
    // scale 0 and half growing and fading, so they stay 0.2 s apart.
    float start = 0.25f;
    for (Sprite* effect : {spriteEffect1, spriteEffect2}) {
        effect->stopAllActions();
        effect->setVisible(true);
        effect->setScale(0);
        // A RepeatForever has no end and does not fit inside a Sequence, so a CallFunc starts it
        // as an action of its own after the delay. The pointer is captured by value, because the
        // loop variable is gone by then.
        effect->runAction(Sequence::create(DelayTime::create(start), CallFunc::create([effect] {
                                               effect->runAction(RepeatForever::create(Sequence::create(
                                                   CallFunc::create([effect] {
                                                       // Undoes what the round before left behind: full
                                                       // scale and no opacity.
                                                       effect->setScale(0);
                                                       effect->setOpacity(255);
                                                   }),
                                                   DelayTime::create(0.5f),
                                                   Spawn::create(EaseOut::create(ScaleTo::create(0.5f, 1), 2),
                                                                 EaseOut::create(FadeOut::create(0.5f), 2)))));
                                           })));
        start += 0.2f;
    }
}

void LayerTutorial::stopTakingTouches() {
    touchListener->setEnabled(false);
}

void LayerTutorial::takeTouchesAfter(float seconds) {
    // Runs as an action of this layer, so it cannot fire once the layer is gone. stopTakingTouches
    // does not cancel a start that is already timed.
    runAction(
        Sequence::create(DelayTime::create(seconds), CallFunc::create([this] { touchListener->setEnabled(true); })));
}

// ---- touches ----

bool LayerTutorial::onTouchBegan(Touch* touch, Event* event) {
    // -1 is the lock after a touch, during which others are refused and run no step. It lasts 0.3
    // s: of touches at 0, 0.2 and 0.4 s, the first and the third are taken.
    if (layerTutorialState == -1) return false;
    if (spriteNPC->isVisible() && !CommonUtil::contains(spriteBoard, touch->getLocation())) return false;
    layerTutorialState = -1;
    if (stage == kStageMenuAgain && tutorialIndex == 12) {
        // The treadmill is drummed on: every tap counts.
        layerTutorialState = 0;
    } else if (tutorialIndex <= 23) {
        // The index is still that of the step about to run. At 24, the step that calls finish, no
        // release is timed and the lock stays on for the layer's last moments.
        runAction(Sequence::create(DelayTime::create(0.3f), CallFunc::create([this] { layerTutorialState = 0; })));
    }
    next(touch, event);
    return true;
}

void LayerTutorial::next(Touch* touch, Event* event) {
    if (stage < kStageMenu || stage > kStageMenuAgain) return;
    const std::vector<Step>& steps = stageSteps(stage);
    // An index past the table runs its last step.
    const bool inTable = tutorialIndex >= 0 && static_cast<size_t>(tutorialIndex) < steps.size();
    const Step& step = steps[inTable ? static_cast<size_t>(tutorialIndex) : steps.size() - 1];
    LayerMenu* layer = step.onMenu ? menu() : nullptr;
    // A menu step without its menu is left out with the index unchanged, so the next call tries it
    // again.
    if (step.onMenu && !layer) return;
    // A step run without a touch gets the point (-1, -1), which lies outside the tab, hat and
    // treadmill areas; steps that press a button test m.touch as well.
    step.run(*this, Moment{touch, event, touch ? touch->getLocation() : Vec2(-1, -1), layer});
}

// ---- the steps ----
// Each stage's steps in the order of tutorialIndex. A step moves the index on when its work is done; one that
// waits for a touch on something does nothing for any other touch.

const std::vector<LayerTutorial::Step>& LayerTutorial::stageSteps(int stage) {
    using T = LayerTutorial;
    using M = const Moment&;
    // The instructor says the next line.
    constexpr auto talk = [](T& t, M) {
        // Brings the board back before speaking. Step 1 of the first two stages calls nextTalk
        // alone, as the board is still up from step 0.
        t.showInstructor(true);
        t.nextTalk();
        ++t.tutorialIndex;
    };

    // The tables are static, built once and shared by all layers of this class, so each step gets
    // its layer as an argument. Positions matter: onTouchBegan tests 12 and 23, step 8 of the last
    // table sets 10, and the hooks wait at 6, 10, 15, 17 and 22. Putting a step into that table,
    // or taking one out, shifts these numbers.
    static const std::vector<Step> menuSteps = {
        {false, talk}, // 0: the greeting
        {false,
         [](T& t, M) {
             t.nextTalk();
             ++t.tutorialIndex;
         }},
        {false,
         [](T& t, M) {
             t.showInstructor(false);
             t.showFinger(Vec2(350, 225));
             ++t.tutorialIndex;
         }},
        // 3: the first arena's start button takes the player to the tutorial race.
        {true,
         [](T& t, M m) {
             NodeStadium* stadium = m.menu->getNodeStadium();
             auto* page =
                 stadium ? dynamic_cast<PageViewArena*>(stadium->getScrollPageView()->getListItem(0)) : nullptr;
             // Another touch, or a list without an arena page in first place, leaves the index at
             // 3 and the finger where it points.
             if (!m.touch || !page || !within(page->getNodeButtonPlay(), m.point)) return;
             ++t.tutorialIndex;
             t.stopTakingTouches();
             t.hideFinger();
             UserData* user = UserData::getInstance();
             // Stored before the scene is built, since the overlay in the race reads its stage
             // from UserData in init. The saved copy brings the player back to the race after a
             // restart.
             user->setTutorialState(kStageRace);
             TutorialProgress::save(user->getObjectMemberData()->getMemberUID(), kStageRace);
             Director::getInstance()->replaceScene(GameManager::getInstance()->prepareSceneTutorial());
         }},
    };

    static const std::vector<Step> raceSteps = {
        {false, talk}, // 0: the stadium
        {false,
         [](T& t, M) {
             t.nextTalk();
             ++t.tutorialIndex;
         }},
        // 2: the race gets ready; the player runs.
        {false,
         [](T& t, M) {
             t.showInstructor(false);
             // From here the player's taps are meant for the race, so this layer must stop
             // swallowing them.
             t.stopTakingTouches();
             if (LayerTutorialGame* game = t.race()) game->roomSetting(LayerTutorialGame::STATE_READY);
             ++t.tutorialIndex;
         }},
        {false, talk}, // 3: halfway, the booster
        // 4: the booster gauge full and its button pointed at.
        {false,
         [](T& t, M) {
             t.stopTakingTouches();
             t.showInstructor(false);
             if (LayerTutorialGame* game = t.race()) {
                 ObjectMemberData* member = UserData::getInstance()->getObjectMemberData();
                 // No member counts as capacity 0, which leaves the gauge empty. The race keeps an
                 // amount while the bar takes a percentage, so both are set.
                 const int capacity = member ? member->getBoosterMax() : 0;
                 game->setBoosterGauage(static_cast<float>(capacity));
                 game->getProgressBoosterGauage()->setPercentage(capacity > 0 ? 100 : 0);
                 game->getSpriteBoost()->setTexture("sprite/btn_on.png");
                 Sprite* glow = game->getSpriteBoostEffect();
                 glow->stopAllActions();
                 glow->setOpacity(0);
                 glow->setVisible(true);
                 glow->runAction(RepeatForever::create(Sequence::create(FadeIn::create(0.2f), FadeOut::create(0.2f))));
                 // The race's own listener has to take the press on the booster, as this layer has
                 // stopped listening.
                 game->getTouchListener()->setEnabled(true);
                 Sprite* finger = game->getSpriteFinger();
                 finger->stopAllActions();
                 finger->setPosition(445, 68);
                 finger->setRotation(180);
                 finger->setVisible(true);
                 // Turned over, the fingertip lies left of and above the finger's corner.
                 finger->runAction(RepeatForever::create(
                     Sequence::create(CallFunc::create([game, finger] {
                                          // A turn of 180 degrees about the corner flips the sign
                                          // of both tip offsets: (kTipX, -kTipY) becomes (-kTipX,
                                          // kTipY).
                                          game->touchEffect(finger->getPosition() + Vec2(-kTipX, kTipY));
                                      }),
                                      Animate::create(game->getAnimationFinger()))));
             }
             ++t.tutorialIndex;
         }},
        {false, talk}, // 5: past the finish, the saved gauge
        // 6: back to the menu for the last stage.
        {false,
         [](T& t, M) {
             ++t.tutorialIndex;
             t.stopTakingTouches();
             UserData* user = UserData::getInstance();
             // As on the way to the race, the stage is stored before the next scene is built; the
             // overlay over the menu then begins at step 0 of the last table.
             user->setTutorialState(kStageMenuAgain);
             TutorialProgress::save(user->getObjectMemberData()->getMemberUID(), kStageMenuAgain);
             Director::getInstance()->replaceScene(GameManager::getInstance()->prepareSceneMenu(), 1.0f);
         }},
        {false, [](T&, M) {}}, // 7: the menu is on its way
    };

    static const std::vector<Step> menuAgainSteps = {
        // 0: built with the menu, before it is on the scene: the card opens 0.1 s after the menu arrives.
        {false,
         [](T& t, M) {
             t.showInstructor(false);
             t.stopTakingTouches();
             // The delay gives the card time to open, which takes about 0.88 s with the bounce. t
             // is the layer that runs the action, so it still exists when the callback comes.
             t.runAction(Sequence::create(DelayTime::create(1.5f), CallFunc::create([&t] {
                                              t.touchListener->setEnabled(true);
                                              t.showFinger(Vec2(320, 280));
                                          })));
             ++t.tutorialIndex;
         }},
        // 1: the quest card's reward button.
        {true,
         [](T& t, M m) {
             LayerPopUpQuestTutorial* card = t.questCard;
             if (!m.touch || !within(card->getNodeButtonReward(), m.point)) return;
             // Card 1 closes without asking the server, so the step speaks at once instead of
             // waiting for a hook.
             card->getNodeButtonReward()->pushButton();
             t.hideFinger();
             t.showInstructor(true);
             t.nextTalk();
             ++t.tutorialIndex;
         }},
        {true,
         [](T& t, M) {
             t.showInstructor(false);
             t.showFinger(Vec2(170, 72));
             ++t.tutorialIndex;
         }},
        // 3: the character tab.
        {true,
         [](T& t, M m) {
             if (!tabTouched(m.menu, LayerMenu::kTabCharacter, m.point)) return;
             m.menu->updateBottomMenuType(LayerMenu::kTabCharacter);
             // Scrolling stays off until step 8, so that the first hat remains under the fixed
             // rectangle that step 5 tests.
             m.menu->getNodeShop()->getScrollListView()->setEnabled(false);
             // Moving the finger is enough: its animation has been running since step 2.
             t.spriteFinger->setPosition(180, 890);
             ++t.tutorialIndex;
         }},
        // 4: the wardrobe's hats.
        {true,
         [](T& t, M m) {
             NodeShop* shop = m.menu->getNodeShop();
             if (!m.touch || !within(shop->getNodeButtonHat(), m.point)) return;
             shop->getNodeButtonHat()->pushButton();
             t.spriteFinger->setPosition(442, 716);
             ++t.tutorialIndex;
         }},
        // 5: the first hat of the list.
        {true,
         [](T& t, M m) {
             // The bounds are excluded: x 280 or y 768 does not count. A call without a touch
             // fails here too, so m.touch is set when onSelect gets it.
             if (!(280 < m.point.x && m.point.x < 525 && 662 < m.point.y && m.point.y < 768)) return;
             ListItem* first = m.menu->getNodeShop()->getScrollListView()->getListItem(0);
             // Goes to 6 before the empty case is handled, because itemEquipSuccess does nothing
             // at another index.
             ++t.tutorialIndex;
             if (!first) {
                 // Nothing to wear in the list: the wardrobe's part is over.
                 t.itemEquipSuccess();
                 return;
             }
             first->onSelect(m.touch, 0);
             t.spriteFinger->setPosition(90, 168);
         }},
        // 6: wearing it; the wardrobe's answer moves on (itemEquipSuccess).
        {true,
         [](T& t, M m) {
             NodeShop* shop = m.menu->getNodeShop();
             if (!m.touch || !within(shop->getNodeButtonEquip(), m.point)) return;
             // Worn already (the member left after wearing it): pressing would take it off.
             if (shop->getEquipState() == 1)
                 t.itemEquipSuccess();
             else
                 shop->getNodeButtonEquip()->pushButton();
         }},
        {true,
         [](T& t, M) {
             t.showInstructor(false);
             t.showFinger(Vec2(278, 72));
             ++t.tutorialIndex;
         }},
        // 8: the training tab.
        {true,
         [](T& t, M m) {
             if (!tabTouched(m.menu, LayerMenu::kTabTraining, m.point)) return;
             m.menu->updateBottomMenuType(LayerMenu::kTabTraining);
             // Gives back the scrolling that step 3 switched off.
             m.menu->getNodeShop()->getScrollListView()->setEnabled(true);
             t.spriteFinger->setPosition(375, 190);
             ++t.tutorialIndex;
             // A training under way already (the member left during it): on to the taps.
             if (UserData::getInstance()->getObjectMemberData()->getTrainingFinishTime() != -1) {
                 // trainingStartSuccess answers only at 10, so step 9 is jumped over by hand; the
                 // hook then makes the index 11 and speaks. A finish time other than -1 leads here
                 // even when it has already passed.
                 t.tutorialIndex = 10;
                 t.trainingStartSuccess();
             }
         }},
        // 9: the training button opens the chooser.
        {true,
         [](T& t, M m) {
             NodeTraining* training = m.menu->getNodeTraining();
             if (!m.touch || !within(training->getNodeButtonTraining(), m.point)) return;
             training->getNodeButtonTraining()->pushButton();
             t.spriteFinger->setPosition(335, 378);
             ++t.tutorialIndex;
         }},
        // 10: the chooser's start; the server's answer moves on (trainingStartSuccess).
        {true,
         [](T&, M m) {
             // Touches before the chooser is fully open do nothing. The index stays at 10, so the
             // button can be pressed again until the hook comes.
             LayerPopUpTraining* chooser = m.menu->getLayerPopUpTraining();
             if (!m.touch || !chooser || chooser->getState() != LayerPopUpBase::kStateOpen ||
                 !within(chooser->getNodeButtonTraining(), m.point))
                 return;
             chooser->getNodeButtonTraining()->pushButton();
         }},
        // 11: the treadmill pointed at, with the touch particles.
        {true,
         [](T& t, M) {
             t.showInstructor(false);
             t.showFinger(Vec2(370, 620), 0.01f);
             // showFinger has just started both effects. They are switched off because the menu's
             // particles take their place; the next fingerTouchAnimation makes them visible again.
             for (Sprite* effect : {t.spriteEffect1, t.spriteEffect2}) {
                 effect->stopAllActions();
                 effect->setVisible(false);
             }
             t.startTrainingParticles();
             ++t.tutorialIndex;
         }},
        // 12: the taps on the treadmill; after the last one the tutorial goes on by itself.
        {true,
         [](T& t, M m) {
             if (!(2 < m.point.x && m.point.x < 489 && 364 < m.point.y && m.point.y < 825)) return;
             // Passed on by a direct call, since this layer swallows the touch. The tutorial
             // counts the tap whatever the page answers.
             m.menu->getNodeTraining()->onTouchBegan(m.touch, m.event);
             // Only the 30th tap gets past this line. Taps 31 and on, in the second before the
             // next step, still go to the treadmill but cannot start another timer.
             if (++t.trainingTouchCount != kTrainingTaps) return;
             t.runAction(Sequence::create(DelayTime::create(1.0f), CallFunc::create([&t] {
                                              // Goes to step 13 and runs it without a touch.
                                              // Touches then rest for 1 s, so a player who is
                                              // still drumming does not skip the line.
                                              ++t.tutorialIndex;
                                              t.stopTakingTouches();
                                              t.takeTouchesAfter(1.0f);
                                              t.next(nullptr, nullptr);
                                          })));
         }},
        {true,
         [](T& t, M) {
             t.showInstructor(true);
             t.stopTrainingParticles();
             t.hideFinger();
             t.nextTalk();
             ++t.tutorialIndex;
         }},
        {true,
         [](T& t, M) {
             t.showInstructor(false);
             t.showFinger(Vec2(430, 190), 0.05f);
             ++t.tutorialIndex;
         }},
        // 15: the quick finish, its confirmation and the result; the result's dialog moves on
        // (trainingEndSuccess).
        {true,
         [](T& t, M m) {
             NodeTraining* training = m.menu->getNodeTraining();
             LayerPopUpCommon* dialog = GameManager::getInstance()->getLayerPopUpCommon();
             // While a dialog is open, only its first button is pressed, and other touches end
             // here. Hiding the finger also marks the wait for the result: the last branch below
             // asks for a visible finger and so does not skip ahead meanwhile.
             if (dialog && dialog->getState() == LayerPopUpBase::kStateOpen) {
                 if (m.touch && within(dialog->getNodeButton1(), m.point)) {
                     dialog->getNodeButton1()->pushButton();
                     t.hideFinger();
                 }
                 return;
             }
             if (!m.touch) return;
             if (within(training->getNodeButtonQuick(), m.point)) {
                 training->getNodeButtonQuick()->pushButton();
             } else if (within(training->getNodeButtonTraining(), m.point)) {
                 training->getNodeButtonTraining()->pushButton();
             } else if (UserData::getInstance()->getObjectMemberData()->getTrainingFinishTime() == -1 &&
                        t.spriteFinger->isVisible()) {
                 // Finished without a result to show: nothing will close a dialog, so the touch moves on.
                 t.trainingEndSuccess();
             }
         }},
        // 16: the quest card again, for the tutorial's reward.
        {true,
         [](T& t, M) {
             t.showInstructor(false);
             t.showFinger(Vec2(320, 280));
             // openPopUp ignores the call unless the card is closed; the first showing was closed
             // by the press in step 1.
             t.questCard->openPopUp(2);
             ++t.tutorialIndex;
         }},
        // 17: its reward button; the paid reward moves on (tutorialEnd).
        {true,
         [](T& t, M m) {
             LayerPopUpQuestTutorial* card = t.questCard;
             if (!m.touch || !within(card->getNodeButtonReward(), m.point)) return;
             // The index does not move here. After a failed request it is still 17 and the card is
             // still open, so another press asks the server again.
             card->getNodeButtonReward()->pushButton();
         }},
        {true,
         [](T& t, M) {
             t.showInstructor(false);
             t.showFinger(Vec2(62, 72));
             ++t.tutorialIndex;
         }},
        // 19: the stadium tab; the mirrored finger points at the quest button on the right edge.
        {true,
         [](T& t, M m) {
             if (!tabTouched(m.menu, LayerMenu::kTabStadium, m.point)) return;
             m.menu->updateBottomMenuType(LayerMenu::kTabStadium);
             // Flipping the sprite leaves its children in place, so the effects are moved to the
             // mirrored tip by mirrorShift. Step 20 takes the same amount off again; the two must
             // stay a pair.
             t.spriteFinger->setFlippedX(true);
             t.spriteFinger->setPosition(t.mirroredFingerAt(m.menu->getNodeStadium()->getNodeButtonQuest()));
             for (Sprite* effect : {t.spriteEffect1, t.spriteEffect2})
                 effect->setPositionX(effect->getPositionX() + t.mirrorShift());
             ++t.tutorialIndex;
         }},
        // 20: the quest button opens the quest list.
        {true,
         [](T& t, M m) {
             NodeStadium* stadium = m.menu->getNodeStadium();
             if (!m.touch || !within(stadium->getNodeButtonQuest(), m.point)) return;
             stadium->getNodeButtonQuest()->pushButton();
             t.spriteFinger->setFlippedX(false);
             t.spriteFinger->setPosition(320, 285);
             for (Sprite* effect : {t.spriteEffect1, t.spriteEffect2})
                 effect->setPositionX(effect->getPositionX() - t.mirrorShift());
             ++t.tutorialIndex;
         }},
        // 21: a quest's reward; the list, closed, moves on (tutorialPopUpQuest).
        {true,
         [](T& t, M m) {
             LayerPopUpQuest* quests = m.menu->getLayerPopUpQuest();
             if (!m.touch || quests->getState() != LayerPopUpBase::kStateOpen ||
                 !within(quests->getNodeButtonReward(), m.point))
                 return;
             t.hideFinger();
             // Moved on before the press, which may lead to tutorialPopUpQuest, and that hook acts
             // only at 22.
             ++t.tutorialIndex;
             quests->getNodeButtonReward()->pushButton();
         }},
        {true, talk}, // 22
        {true, talk}, // 23: the farewell
        {true, [](T& t, M) { t.finish(); }},
    };

    switch (stage) {
    case kStageMenu:
        return menuSteps;
    case kStageRace:
        return raceSteps;
    default:
        return menuAgainSteps;
    }
}

float LayerTutorial::mirrorShift() const {
    // Mirrored, the tip goes from kTipX to width - kTipX, and the shift is the difference. A
    // finger 100 wide with its tip at 20 would give 60.
    return spriteFinger->getContentSize().width - 2 * kTipX;
}

Vec2 LayerTutorial::mirroredFingerAt(Node* target) const {
    // The stadium's quest button stands at the screen's right edge: the mirrored finger points at it from the
    // left, its tip on the button's left half.
    if (!target) return Vec2(385, 770);
    const Size size = target->getContentSize();
    const Vec2 tip = target->convertToWorldSpace(Vec2(size.width * 0.3f, size.height * 0.5f));
    // Works back from the tip to the finger's top left corner, which is its anchor: the mirrored
    // tip lies width - kTipX to the right of it and kTipY below.
    return tip - Vec2(spriteFinger->getContentSize().width - kTipX, -kTipY);
}

void LayerTutorial::startTrainingParticles() {
    // Adds a particle at the fingertip every 0.1 s. The menu is looked up each time, so a call
    // without one does nothing, and the key lets stopTrainingParticles end just this loop.
    schedule(
        [this](float) {
            if (LayerMenu* layer = menu()) layer->touchEffect(spriteFinger->getPosition() + Vec2(kTipX, -kTipY));
        },
        0.1f, kParticleLoop);
}

void LayerTutorial::stopTrainingParticles() {
    unschedule(kParticleLoop);
}

void LayerTutorial::finish() {
    UserData* user = UserData::getInstance();
    // Written in both places, as init goes back to the saved stage when UserData is at its start
    // value again.
    user->setTutorialState(kStageDone);
    TutorialProgress::save(user->getObjectMemberData()->getMemberUID(), kStageDone);
    if (LayerMenu* layer = menu()) {
        // Turns on the arena pages and the menu's own listener, so the menu works by itself once
        // the overlay is gone.
        if (layer->getNodeStadium()) layer->getNodeStadium()->getScrollPageView()->setEnabled(true);
        if (layer->getTouchListener()) layer->getTouchListener()->setEnabled(true);
        layer->setLayerPlayState(0);
    }
    stopTakingTouches();
    // Makes isInRunningScene false even before the layer has left the scene.
    finished = true;
    leaveMenu(this);
    // From inside this layer's own touch: it goes once the touch is over.
    retain();
    // This drops the parent's reference, which may be the last one. The extra reference taken
    // above keeps the layer alive for the rest of the calls on it, and autorelease gives that one
    // back later.
    removeFromParent();
    autorelease();
}

// ---- the hooks ----

void LayerTutorial::hookAdvance() {
    // The part the hooks share once their test has passed. What comes next is left to the caller,
    // because trainingEndSuccess runs a step instead of speaking.
    ++tutorialIndex;
    hideFinger();
}

void LayerTutorial::itemEquipSuccess() {
    // At another step the call is ignored, so wearing something later, or a second answer to the
    // same press, does not move the tutorial.
    if (stage != kStageMenuAgain || tutorialIndex != 6) return;
    hookAdvance();
    showInstructor(true);
    nextTalk();
}

void LayerTutorial::trainingStartSuccess() {
    // Step 8 calls this too, with the index set to 10, when a training exists already.
    if (stage != kStageMenuAgain || tutorialIndex != 10) return;
    hookAdvance();
    showInstructor(true);
    nextTalk();
}

void LayerTutorial::trainingEndSuccess() {
    if (stage != kStageMenuAgain || tutorialIndex != 15) return;
    hookAdvance();
    // Runs step 16 at once without a touch, which opens the second quest card; the next line of
    // talk waits until that card's reward is paid.
    next(nullptr, nullptr);
}

void LayerTutorial::tutorialEnd() {
    // Comes from the quest card when the reward has been paid, just before the card closes. The
    // index goes to 18, whose step runs when the board is touched.
    if (stage != kStageMenuAgain || tutorialIndex != 17) return;
    hookAdvance();
    showInstructor(true);
    nextTalk();
}

void LayerTutorial::tutorialPopUpQuest() {
    // A touch that reaches this layer at 22 says the same line through the table. The hook then
    // finds 23 and does nothing, so the line is not used twice.
    if (stage != kStageMenuAgain || tutorialIndex != 22) return;
    hookAdvance();
    showInstructor(true);
    nextTalk();
}
