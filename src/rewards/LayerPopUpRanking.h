#pragma once

#include "data/DataProperty.h"
#include "engine/base/RefVector.h"
#include "ui/LayerPopUpBase.h"

namespace engine {
class Event;
class Label;
class LayerColor;
class Node;
class Sprite;
class Touch;
} // namespace engine
class NodeButton;
class NodeCharacter;
class ObjectPlayerInfo;
class ScrollListView;

// The rankings: the race board (the fastest records of each of the six arenas, one tab each) and the medal
// board (today's and yesterday's medal points). Each shows the first three on a podium, every ranked player
// in a scrolling list, and the player's own place in the dark row at the bottom. The stadium asks the server
// for the rankings and opens this when they have come; the popup reads UserData and sends nothing itself.
//
// The six arena tabs are drawn on the race board's picture; a tab's highlight shows only on the chosen one,
// but every tab's area answers a touch, shown or not. Arena 6 always has a tab: an arena the server sent
// nothing for shows an empty list, and an own row without a place shows "-" and "0.000초".
//
// It covers the screen (content 540 × 960, anchor in the middle); the menu places it at the screen's centre.
// Its pieces lie on the board picture (530 × 900, centred), whose left edge is at screen x 5 and bottom at
// screen y 30. The two board buttons and the close button stand over the picture's top edge.
class LayerPopUpRanking : public LayerPopUpBase {
public:
    static constexpr int kArenaCount = 6;
    static constexpr int kRankRace = 1, kRankMedal = 2;
    static constexpr int kMedalToday = 1, kMedalYesterday = 2;
    static constexpr int kPodiumCount = 3; // silver, gold, bronze, left to right
    static constexpr const char* kTextEmptyList = "아직 기록이 없습니다.";
    static constexpr const char* kTextMedalReward = "1등 : 300 | 2등 : 200 | 3등 : 150 | 4등 : 100 | 5등 : 50보석";

    ENGINE_CREATE_FUNC(LayerPopUpRanking)
    bool init() override;
    ~LayerPopUpRanking() override;

    // Only when closed: the race board on arena 1, then the opening.
    void openPopUp();
    // Ignored when closed.
    void closePopUp();
    // Claims every touch while shown; acts only once open.
    bool onTouchBegan(engine::Touch* touch, engine::Event* event);

    // 1 the race board, 2 the medal board.
    void updateRankTypeButton(int rankType);
    // The race board on arena `tapType` (1–6).
    void updateButtonAndList(int tapType);
    void updateListRank();
    // The medal board on today (1) or yesterday (2).
    void updateButtonAndListMedal(int medalTapType);
    void updateListMedal(int medalTapType);

    // Children, so only links.
    DATA_PROPERTY(engine::LayerColor*, layerBackground, LayerBackground)
    DATA_PROPERTY(engine::Sprite*, spriteResultFrame, SpriteResultFrame)
    DATA_PROPERTY(int, tapType, TapType)
    DATA_PROPERTY(int, rankType, RankType)
    DATA_PROPERTY(NodeButton*, nodeButtonToday, NodeButtonToday)
    DATA_PROPERTY(NodeButton*, nodeButtonYesterday, NodeButtonYesterday)
    DATA_PROPERTY(engine::Label*, labelMedalReward, LabelMedalReward)
    DATA_PROPERTY(int, medalTapType, MedalTapType)
    DATA_PROPERTY(NodeButton*, nodeButtonRaceRank, NodeButtonRaceRank)
    DATA_PROPERTY(engine::Sprite*, spriteRaceRankIcon, SpriteRaceRankIcon)
    DATA_PROPERTY(engine::Label*, labelRaceRank, LabelRaceRank)
    DATA_PROPERTY(NodeButton*, nodeButtonMedalRank, NodeButtonMedalRank)
    DATA_PROPERTY(engine::Sprite*, spriteMedalRankIcon, SpriteMedalRankIcon)
    DATA_PROPERTY(engine::Label*, labelMedalRank, LabelMedalRank)
    DATA_PROPERTY(ScrollListView*, scrollListViewRace, ScrollListViewRace)
    DATA_PROPERTY(ScrollListView*, scrollListViewMedal, ScrollListViewMedal)
    DATA_PROPERTY(engine::Sprite*, spriteMyRank, SpriteMyRank)
    DATA_PROPERTY(engine::Label*, labelMyRank, LabelMyRank)
    DATA_PROPERTY(engine::Label*, labelMyNickName, LabelMyNickName)
    DATA_PROPERTY(engine::Label*, labelMyRecord, LabelMyRecord)
    DATA_PROPERTY(engine::Label*, labelMyGold, LabelMyGold)
    DATA_PROPERTY(engine::Label*, labelMySilver, LabelMySilver)
    DATA_PROPERTY(engine::Label*, labelMyBronze, LabelMyBronze)
    DATA_PROPERTY(engine::Label*, labelMyPoint, LabelMyPoint)
    DATA_PROPERTY(NodeButton*, nodeButtonClose, NodeButtonClose)
    // Over the list while the board shown has nobody ranked.
    DATA_PROPERTY(engine::Label*, labelEmptyList, LabelEmptyList)

public:
    // Arena n's tab highlight, n = 1–6.
    engine::Sprite* getSpriteTab(int tab) const {
        return tab >= 1 && tab <= kArenaCount ? spriteTabs[tab - 1] : nullptr;
    }
    // Podium figures and their name labels: index 0 silver, 1 gold, 2 bronze.
    engine::RefVector<NodeCharacter>* getListPodium() { return &listPodium; }
    engine::RefVector<engine::Label>* getListPodiumName() { return &listPodiumName; }
    // The own row's three medal pictures: gold, silver, bronze.
    engine::RefVector<engine::Sprite>* getListMyMedal() { return &listMyMedal; }

protected:
    // Out of line with the destructor: the lists' element types are only declared here.
    LayerPopUpRanking();
    void onCloseAnimationEnd() override;

private:
    // The first three of `rows` onto the podium.
    void showPodium(const engine::RefVector<ObjectPlayerInfo>& rows);
    // The own row's place, and which of its parts the board shows.
    void showMyRank(int rank);
    void showMyParts(bool race);

    engine::Sprite* spriteTabs[kArenaCount] = {};
    // What the podium figures wear; the figures do not keep it.
    engine::RefVector<ObjectPlayerInfo> listPodiumInfo;
    engine::RefVector<NodeCharacter> listPodium;
    engine::RefVector<engine::Label> listPodiumName;
    engine::RefVector<engine::Sprite> listMyMedal;
};
