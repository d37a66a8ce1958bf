#pragma once

#include "api/ApiListener.h"
#include "data/DataProperty.h"
#include "data/ObjectPlayerInfo.h"
#include "engine/base/RefVector.h"
#include "engine/event/Touch.h"
#include "engine/scene/Layer.h"
#include "engine/scene/ParticleSystem.h"
#include "ui/MenuHub.h"
#include "util/LifeToken.h"

#include <string>

namespace engine {
class ClippingNode;
class Event;
class EventListenerKeyboard;
class EventListenerTouchOneByOne;
class Label;
class Node;
class Sprite;
} // namespace engine
class LayerPopUpAttendance;
class LayerPopUpGoldChange;
class LayerPopUpItemUpgrade;
class LayerPopUpMedalBox;
class LayerPopUpQuest;
class LayerPopUpQuestItem;
class LayerPopUpRanking;
class LayerPopUpSetting;
class LayerPopUpStore;
class LayerPopUpStoreItem;
class LayerPopUpTraining;
class NodeButton;
class NodeCharacter;
class NodeGiftBox;
class NodeShop;
class NodeStadium;
class NodeStore;
class NodeTraining;

// The menu, the hub of everything outside a race: the top bar (portrait, nickname, gold and gems with their
// "+" buttons, settings), five tabs along the bottom with one page each, and every popup of the menu, all
// made once in init() and kept for the life of the scene (popups retained here, attached to the running scene
// while shown).
//
// It routes every touch of the scene: the top bar's buttons, the tab bar by x (a touch exactly on a border
// between two tabs selects nothing), and anything else to the page of the current tab. Touches count only once
// the arrival sequence has run (play state 0) and the tutorial is over (state 3). The arrival sequence runs
// each time the scene is shown: the completed quest's popup once, the attendance card for a member who
// finished the tutorial and has not taken today's reward, or else maybe a full-screen advertisement. It shows
// one thing at a time, in that order: the card or the advertisement waits until the quest's popups (and the
// dialogs they lead to) have closed.
//
// Keys (GameKeys.h) go where the touches go and count when a touch would: 1 … 5 and the controller's shoulder
// buttons choose a tab as the tab bar does, on the training page a tap key taps the treadmill, and on the
// stadium it starts the shown arena (the arrows turn the arenas); not before
// the arrival sequence has run, not while the tutorial runs, not under a popup.
//
// Leaving the training tab first uploads the taps that shortened a running training; the switch waits for
// the server's answer and stays on training if it fails.
class LayerMenu : public engine::Layer, public MenuHub, public ApiListener {
public:
    static constexpr int kParticleCount = 10;
    // Whether a draw of 0–100 shows the arrival's advertisement to a player back from the first arena.
    static bool showsFirstArenaAd(int draw);

    ENGINE_CREATE_FUNC(LayerMenu);
    ~LayerMenu() override;
    bool init() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    // After every answer merged while this menu runs, its markers are drawn again.
    void onApiAnswerMerged() override;

    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    // The same routing for the tutorial, which owns the touches while it runs: no top bar, no state checks.
    bool onTouchBeganTutorial(engine::Touch* touch, engine::Event* event);
    void onTouchMoved(engine::Touch*, engine::Event*) {}
    void onTouchEnded(engine::Touch*, engine::Event*) {}
    void onKeyReleased(engine::KeyCode key, engine::Event* event);
    void onKeyPressed(engine::KeyCode key, engine::Event* event);

    void updateBottomMenuType(int tab);
    // Recomputes the training and gift badges. Time-dependent badges change only when this is called: at
    // construction, by the training page each frame, and after every answer merged while the menu runs.
    void updateNewSprite() override;
    // The menu of the running scene; null while another scene runs, so answers and dialogs that come back late
    // reach the menu only through this (or MenuHub::running()).
    static LayerMenu* running();
    void updateCharacterInfo() override;
    void uppdateGoldCash() override;
    void touchEffect(const engine::Vec2& position) override;
    void refreshStadium() override;
    void refreshStadiumQuest() override;
    void refreshTrainingPage() override;
    // The race server has put the player in a room: the race scene replaces the menu.
    void changeToGameScene();

    void callBackButtonGoldShop();
    void callBackButtonCashShop();
    void callBackButtonSetting();
    void callBackTrainingAddTime();
    void callBackTrainingAddTimeFailure(const std::string& message);
    void callBackFuncExit();

    // -1 until the arrival sequence has run (touches ignored), then 0.
    DATA_PROPERTY(int, layerPlayState, LayerPlayState)
    DATA_PROPERTY(engine::Sprite*, spriteBackground, SpriteBackground)
    DATA_PROPERTY(LayerPopUpAttendance*, layerPopUpAttendance, LayerPopUpAttendance)
    DATA_PROPERTY(engine::Sprite*, spritePortraitBackground, SpritePortraitBackground)
    DATA_PROPERTY(engine::Sprite*, spritePortraitFrame, SpritePortraitFrame)
    DATA_PROPERTY(engine::ClippingNode*, clippingPortrait, ClippingPortrait)
    DATA_PROPERTY(NodeCharacter*, nodeCharacter, NodeCharacter)
    DATA_PROPERTY(engine::Label*, labelNickName, LabelNickName)
    DATA_PROPERTY(engine::Sprite*, spriteGold, SpriteGold)
    DATA_PROPERTY(engine::Label*, labelGold, LabelGold)
    DATA_PROPERTY(NodeButton*, nodeButtonGold, NodeButtonGold)
    DATA_PROPERTY(engine::Sprite*, spriteCash, SpriteCash)
    DATA_PROPERTY(engine::Label*, labelCash, LabelCash)
    DATA_PROPERTY(NodeButton*, nodeButtonCash, NodeButtonCash)
    DATA_PROPERTY(NodeButton*, nodeButtonSetting, NodeButtonSetting)
    DATA_PROPERTY(LayerPopUpSetting*, layerPopUpSetting, LayerPopUpSetting)
    DATA_PROPERTY(NodeStadium*, nodeStadium, NodeStadium)
    DATA_PROPERTY(LayerPopUpQuest*, layerPopUpQuest, LayerPopUpQuest)
    DATA_PROPERTY(LayerPopUpQuestItem*, layerPopUpQuestItem, LayerPopUpQuestItem)
    DATA_PROPERTY(LayerPopUpRanking*, layerPopUpRanking, LayerPopUpRanking)
    DATA_PROPERTY(NodeShop*, nodeShop, NodeShop)
    DATA_PROPERTY(LayerPopUpItemUpgrade*, layerPopUpItemUpgrade, LayerPopUpItemUpgrade)
    DATA_PROPERTY(NodeTraining*, nodeTraining, NodeTraining)
    DATA_PROPERTY(LayerPopUpTraining*, layerPopUpTraining, LayerPopUpTraining)
    DATA_PROPERTY(NodeStore*, nodeStore, NodeStore)
    DATA_PROPERTY(LayerPopUpStoreItem*, layerPopUpStoreItem, LayerPopUpStoreItem)
    DATA_PROPERTY(LayerPopUpStore*, layerPopUpStore, LayerPopUpStore)
    DATA_PROPERTY(LayerPopUpGoldChange*, layerPopUpGoldChange, LayerPopUpGoldChange)
    DATA_PROPERTY(NodeGiftBox*, nodeGiftBox, NodeGiftBox)
    DATA_PROPERTY(LayerPopUpMedalBox*, layerPopUpMedalBox, LayerPopUpMedalBox)
    // The tab shown, 1–5; -1 before the first switch.
    DATA_PROPERTY(int, menuType, MenuType)
    // The tab asked for while leaving training waits for the server.
    DATA_PROPERTY(int, menuTypeNext, MenuTypeNext)
    DATA_PROPERTY(engine::Sprite*, spriteBottom, SpriteBottom)
    DATA_PROPERTY(engine::Sprite*, spriteBottomSelect, SpriteBottomSelect)
    DATA_PROPERTY(engine::Sprite*, spriteTrainingBadge, SpriteTrainingBadge)
    DATA_PROPERTY(engine::Sprite*, spriteGiftBadge, SpriteGiftBadge)
    DATA_PROPERTY(engine::Label*, labelGiftCount, LabelGiftCount)
    DATA_PROPERTY(engine::EventListenerTouchOneByOne*, touchListener, TouchListener)
    DATA_PROPERTY(engine::EventListenerKeyboard*, keyboardListener, KeyboardListener)

public:
    // Tab i (1–5): its icon, its label and its page.
    engine::Sprite* getTabIcon(int tab) const;
    engine::Label* getTabLabel(int tab) const;
    engine::Node* getTabNode(int tab) const;
    const engine::RefVector<engine::ParticleSystem>& getListTouchParticle() const { return listTouchParticle; }
    // The node holding the touch particles, for the scene to draw above everything of the menu: the popups
    // (z 2 on the scene), the tutorial's backdrop (z 5), the toast (1000).
    engine::Node* getNodeTouchParticles() const { return nodeTouchParticles; }
    static constexpr int kZTouchParticles = 1001;

    // The tab a touch on the bottom bar at x selects, 0 for none (a border, or off the bar).
    static int tabAtX(float x);

protected:
    bool isInRunningScene() const override;

private:
    void buildTopBar();
    void buildPopUpsAndTabs();
    void buildBottomBar();
    // The tab's page is shown and told; the rest of the switch in updateBottomMenuType.
    void selectTab(int tab);
    // Routes a touch below the top bar: the tab bar, or the current page.
    bool routeBelowTopBar(engine::Touch* touch, engine::Event* event);
    void arrivalSteps();
    // The attendance card or the advertisement of the arrival, once nothing the quest opened is still up.
    void arrivalRewards();
    bool anyPopUpUp() const;

    engine::Sprite* tabIcons[kTabCount] = {};
    engine::Label* tabLabels[kTabCount] = {};
    // The portrait's look: the figure does not keep it alive.
    ObjectPlayerInfo* portraitInfo = nullptr;
    engine::RefVector<engine::ParticleSystem> listTouchParticle;
    engine::Node* nodeTouchParticles = nullptr; // retained; a child of the scene
    // Every popup, for releasing them with the layer.
    engine::RefVector<engine::Ref> retainedPopUps;
    // Answers of the API client, the host and the shared dialog come back only while this screen is there.
    LifeToken life;
};
