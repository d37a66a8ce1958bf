#pragma once

#include "data/DataProperty.h"
#include "engine/base/Geometry.h"
#include "ui/ListItem.h"

#include <cstdint>

#include <string>

namespace engine {
class Label;
class Node;
class Sprite;
} // namespace engine
class ObjectPlayerInfo;

// One row of an arena's race ranking: the place (a medal picture for the first three, else the number), the
// nickname and the record in seconds, on a band that alternates with the row's position. Tapping it does
// nothing. The row copies what it shows, so it does not keep the player record; its pictures come from the
// texture cache and its texts are rendered once, when the list is rebuilt.
class NodeListItemRanking : public ListItem {
public:
    static constexpr float kWidth = 511, kHeight = 64;
    // Row points, shared with the player's own row under the list.
    static constexpr float kRankX = 60, kNickNameX = 180, kRecordX = 502;
    static constexpr float kNickNameWidth = 190;

    // `index` is the 0-based position in the list.
    static NodeListItemRanking* create(int index, ObjectPlayerInfo* info);
    using ListItem::init;
    bool init(int index, ObjectPlayerInfo* info);

    void onSelect(engine::Touch* touch, int index) override;

    // A record as the boards show it: seconds with three decimals and "초".
    static std::string recordText(int64_t milliseconds);
    // The place's picture for ranks 1 to 3, else empty.
    static std::string rankPicture(int rank);
    // The place at `at`: its picture for ranks 1 to 3, the number above, "-" below 1.
    static engine::Node* createRankNode(int rank, const engine::Vec2& at);
    // A label showing `text` within `width`, shrunk when it is wider.
    static void setTextFitting(engine::Label* label, const std::string& text, float width);

    // Children of the row.
    DATA_PROPERTY(engine::Sprite*, spriteBackground, SpriteBackground)
    DATA_PROPERTY(engine::Node*, nodeRank, NodeRank)
    DATA_PROPERTY(engine::Label*, labelNickName, LabelNickName)
    DATA_PROPERTY(engine::Label*, labelRecord, LabelRecord)

protected:
    NodeListItemRanking() = default;
};
