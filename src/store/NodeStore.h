#pragma once

#include "data/DataProperty.h"
#include "engine/base/RefVector.h"
#include "engine/scene/Node.h"
#include "store/NodeStoreItem.h"
#include "util/LifeToken.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {
class Event;
class Label;
class ProgressTimer;
class Sprite;
class Touch;
} // namespace engine
class NodeButton;

// The store tab (the menu's fourth page, 540 × 800) with two tabs of its own: the item tab, six pieces of
// equipment that the device renews by itself every period (configuration 8's float, in ms) or earlier when
// the player pays gems or watches a video; and the upgrade tab, two boosters for gems.
//
// The offer lives in UserData (six equipment ids, six bought flags, storeRefreshTime: the server time of the
// last renewal) and is saved in gameData.dat, so it survives a restart. The timer ticks every 0.5 s for as
// long as the page exists, shown or not; a renewal that fell due while the game was closed happens at the
// first tick after the menu is built. storeRefreshTime 0 asks for a renewal at the next tick (what the
// refresh dialog sets).
//
// An offer (`drawOffer`): a draw of 1–100 picks the lucky grade (1 up to 29, 2 up to 59, 3 up to 79, else 4),
// whose two lowest ids come first in its place; every other grade gives one random row. Items the server does
// not sell (isShopAllow 0) are never offered: buying them could only be refused. A grade that cannot
// give what it owes (one row only in the lucky grade, or none at all) leaves its slot to the lowest unused
// id of the grades above it, going round from 5 to 1, so no slot is empty or doubled while the table holds
// six items; only a table with fewer leaves -1 slots, which show an empty frame and take no touch.
//
// The next renewal is storeRefreshTime plus the period added exactly in 64-bit milliseconds: in single
// precision today's times step by 131,072 ms and a renewal would come up to two minutes early or late.
class NodeStore : public engine::Node {
public:
    static constexpr int kSlotCount = 6;
    static constexpr int kTabItem = 3, kTabUpgrade = 4;
    static constexpr int kBoosterTap = 1, kBoosterTimed = 2;
    static constexpr float kTimerSeconds = 0.5f;

    ENGINE_CREATE_FUNC(NodeStore)
    bool init() override;

    // The lucky grade of a draw of 1–100.
    static int luckyGrade(int draw);
    // Six equipment ids from the per-grade index, `random(min, max)` drawing both ends included.
    static std::vector<int> drawOffer(const std::function<int(int, int)>& random);
    // The free renewal's period in whole milliseconds; -1 when the table has no usable one (then only the
    // paid renewals happen).
    static int64_t refreshPeriod();
    // When the offer renewed at `lastRefresh` renews next.
    static int64_t nextRefreshTime(int64_t lastRefresh, int64_t period);
    // The tap booster's gems: configuration 5's factor × the whole part of 2 × seconds per tap.
    static int tapBoosterPrice(float touchSeconds, int factor);
    static std::string tapBoosterLevelText(float touchSeconds);

    void initStore();
    void changeTap(int type);
    // Draws a new offer, clears the bought flags and shows it (the caller saves).
    void refreshStoreItem();
    void frameLoopStore(float dt);
    void callBackRefreshItem();
    void callBackUpgrade(int type);
    void callBackSuccess();
    void callBackFailure(const std::string& message);
    // The menu hands every touch on the page here.
    bool onTouchBegan(engine::Touch* touch, engine::Event* event);

    // Children, so only links.
    DATA_PROPERTY(engine::Sprite*, spriteBackGroundShop, SpriteBackGroundShop)
    DATA_PROPERTY(int, tapType, TapType)
    DATA_PROPERTY(engine::Sprite*, spriteButtonItem, SpriteButtonItem)
    DATA_PROPERTY(engine::Sprite*, spriteButtonUpgrade, SpriteButtonUpgrade)
    DATA_PROPERTY(engine::Node*, nodeItemShop, NodeItemShop)
    DATA_PROPERTY(engine::Sprite*, spriteClerkBack, SpriteClerkBack)
    DATA_PROPERTY(engine::Label*, labelClerkSpeak, LabelClerkSpeak)
    DATA_PROPERTY(engine::Sprite*, spriteTapPopUp, SpriteTapPopUp)
    DATA_PROPERTY(NodeButton*, nodeButtonRefreshItem, NodeButtonRefreshItem)
    DATA_PROPERTY(engine::Label*, labelItemRefreshWord, LabelItemRefreshWord)
    DATA_PROPERTY(engine::Node*, nodeUpgradeShop, NodeUpgradeShop)
    DATA_PROPERTY(engine::Sprite*, spriteUpgradeBack, SpriteUpgradeBack)
    DATA_PROPERTY(engine::Sprite*, spriteUpgradeBg1, SpriteUpgradeBg1)
    DATA_PROPERTY(engine::Sprite*, spriteUpgradeItem1, SpriteUpgradeItem1)
    DATA_PROPERTY(engine::Sprite*, spriteTitle1, SpriteTitle1)
    DATA_PROPERTY(engine::Label*, labelUpgradeItemName1, LabelUpgradeItemName1)
    DATA_PROPERTY(engine::Label*, labelUpgradeItemDesc1, LabelUpgradeItemDesc1)
    DATA_PROPERTY(engine::Label*, labelUpgradeLevel, LabelUpgradeLevel)
    DATA_PROPERTY(NodeButton*, nodeButtonUpgradeItem1, NodeButtonUpgradeItem1)
    DATA_PROPERTY(engine::Sprite*, spritePayment1, SpritePayment1)
    DATA_PROPERTY(engine::Label*, labelPrice1, LabelPrice1)
    DATA_PROPERTY(engine::Sprite*, spriteUpgradeBg2, SpriteUpgradeBg2)
    DATA_PROPERTY(engine::Sprite*, spriteUpgradeItem2, SpriteUpgradeItem2)
    DATA_PROPERTY(engine::Sprite*, spriteTitle2, SpriteTitle2)
    DATA_PROPERTY(engine::Label*, labelUpgradeItemName2, LabelUpgradeItemName2)
    DATA_PROPERTY(engine::Label*, labelUpgradeItemDesc2, LabelUpgradeItemDesc2)
    DATA_PROPERTY(engine::Label*, labelRemainTime, LabelRemainTime)
    DATA_PROPERTY(engine::Label*, labelRemainTimeText, LabelRemainTimeText)
    DATA_PROPERTY(engine::Sprite*, spriteProgressBg, SpriteProgressBg)
    DATA_PROPERTY(engine::ProgressTimer*, progressTimerRemainTime, ProgressTimerRemainTime)
    DATA_PROPERTY(NodeButton*, nodeButtonUpgradeItem2, NodeButtonUpgradeItem2)
    DATA_PROPERTY(engine::Sprite*, spritePayment2, SpritePayment2)
    DATA_PROPERTY(engine::Label*, labelPrice2, LabelPrice2)

public:
    // The six slots, in slot order.
    const engine::RefVector<NodeStoreItem>& getListStoreItem() const { return listStoreItem; }

protected:
    NodeStore() = default;

private:
    void buildItemTab();
    void buildUpgradeTab();
    struct BoosterRow {
        engine::Sprite* item = nullptr;
        engine::Sprite* title = nullptr;
        engine::Label* name = nullptr;
        engine::Label* desc = nullptr;
    };
    // A booster's panel on the upgrade tab with its picture, title picture, name and description.
    engine::Sprite* buildBoosterRow(float y, const char* picture, const char* title, const char* name, const char* desc,
                                    BoosterRow& row);
    void showSlots();
    void showRefreshTime(int64_t now, int64_t period);
    void showTimedBooster(int64_t now);

    engine::RefVector<NodeStoreItem> listStoreItem;
    // Answers and dialogs may come back after the menu, and this page with it, has gone.
    LifeToken life;
};
