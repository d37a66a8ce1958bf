#pragma once

#include "engine/base/Geometry.h"

class LayerPopUpItemUpgrade;
class LayerPopUpMedalBox;
class LayerPopUpQuest;
class LayerPopUpQuestItem;
class LayerPopUpStore;
class LayerPopUpStoreItem;
class LayerPopUpTraining;
class NodeGiftBox;
class NodeShop;
class NodeStore;
class NodeTraining;

// What the menu's pages and popups may ask of the menu around them: its counters and markers, the touch
// particles, the tab shown, and the other pages and popups it owns. LayerMenu is the one hub; a page reaches
// the running one through MenuHub::running(), so the pages include neither the menu nor, for its own parts, the
// stadium. The hub of a scene that is not running (a menu on its way out, or gone) is never returned.
class MenuHub {
public:
    static constexpr int kTabCount = 5;
    static constexpr int kTabStadium = 1, kTabCharacter = 2, kTabTraining = 3, kTabStore = 4, kTabGift = 5;

    // The menu of the running scene; null while another scene runs.
    static MenuHub* running();

    virtual ~MenuHub();

    // The member's gold ("%lld") and gems ("%d") into the top bar's counters.
    virtual void uppdateGoldCash() = 0;
    // Recomputes the training and gift badges.
    virtual void updateNewSprite() = 0;
    // The member's look into the portrait.
    virtual void updateCharacterInfo() = 0;
    // One touch particle at a point; none when all ten are busy.
    virtual void touchEffect(const engine::Vec2& position) = 0;
    // The tab shown, 1–5; -1 before the first switch.
    virtual int getMenuType() const = 0;

    // The stadium's arenas drawn again (after the member's grade or look changed), and its quest marker.
    virtual void refreshStadium() = 0;
    virtual void refreshStadiumQuest() = 0;
    // The training page drawn again from the member's training times, when it is the tab shown.
    virtual void refreshTrainingPage() = 0;

    virtual LayerPopUpQuest* getLayerPopUpQuest() const = 0;
    virtual LayerPopUpQuestItem* getLayerPopUpQuestItem() const = 0;
    virtual NodeShop* getNodeShop() const = 0;
    virtual LayerPopUpItemUpgrade* getLayerPopUpItemUpgrade() const = 0;
    virtual NodeTraining* getNodeTraining() const = 0;
    virtual LayerPopUpTraining* getLayerPopUpTraining() const = 0;
    virtual NodeStore* getNodeStore() const = 0;
    virtual LayerPopUpStoreItem* getLayerPopUpStoreItem() const = 0;
    virtual LayerPopUpStore* getLayerPopUpStore() const = 0;
    virtual NodeGiftBox* getNodeGiftBox() const = 0;
    virtual LayerPopUpMedalBox* getLayerPopUpMedalBox() const = 0;

protected:
    // The hub joins when its layer enters and leaves when it exits (or goes); running() also asks the hub
    // whether its scene is the one running.
    static void enterHub(MenuHub* hub);
    static void leaveHub(MenuHub* hub);
    virtual bool isInRunningScene() const = 0;
};
