#pragma once

#include "data/DataProperty.h"
#include "ui/ListItem.h"

namespace engine {
class Label;
class Node;
class Sprite;
} // namespace engine
class ObjectPlayerInfo;

// One row of a medal ranking: the place, the nickname, the gold, silver and bronze medal counts each by its
// medal, and the medal point in brackets. Tapping it does nothing. The row copies what it shows.
class NodeListItemMedalRanking : public ListItem {
public:
    // Row points, shared with the player's own row under the list.
    static constexpr float kNickNameX = 100, kNickNameWidth = 128;
    static constexpr float kMedalX[3] = {246, 318, 390}; // gold, silver, bronze
    static constexpr float kCountOffsetX = 18;
    static constexpr float kMedalScale = 0.7f;
    static constexpr float kPointX = 502;

    static NodeListItemMedalRanking* create(int index, ObjectPlayerInfo* info);
    using ListItem::init;
    bool init(int index, ObjectPlayerInfo* info);

    void onSelect(engine::Touch* touch, int index) override;

    // Children of the row.
    DATA_PROPERTY(engine::Sprite*, spriteBackground, SpriteBackground)
    DATA_PROPERTY(engine::Node*, nodeRank, NodeRank)
    DATA_PROPERTY(engine::Label*, labelNickName, LabelNickName)
    DATA_PROPERTY(engine::Label*, labelGold, LabelGold)
    DATA_PROPERTY(engine::Label*, labelSilver, LabelSilver)
    DATA_PROPERTY(engine::Label*, labelBronze, LabelBronze)
    DATA_PROPERTY(engine::Label*, labelPoint, LabelPoint)

protected:
    NodeListItemMedalRanking() = default;
};
