/*
 * Lays out one line of a medal table from a player record, reading the values once and keeping no
 * pointer to the record. The place, row size and text fitting come from NodeListItemRanking, so a
 * change there moves these rows too. create() is the way in: it checks the record for null, which
 * init() does not.
 */
#include "rewards/NodeListItemMedalRanking.h"

#include "data/ObjectPlayerInfo.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "rewards/NodeListItemRanking.h"

#include <cstdio>

using namespace engine;

namespace {

const char* const kFont = "font/BM-HANNA.ttf";
const char* const kMedalPictures[3] = {"sprite/result_1.png", "sprite/result_2.png", "sprite/result_3.png"};

} // namespace

NodeListItemMedalRanking* NodeListItemMedalRanking::create(int index, ObjectPlayerInfo* info) {
    auto* item = new NodeListItemMedalRanking();
    if (info && item->init(index, info)) {
        item->autorelease();
        return item;
    }
    delete item;
    return nullptr;
}

bool NodeListItemMedalRanking::init(int index, ObjectPlayerInfo* info) {
    if (!ListItem::init()) return false;
    setContentSize(Size(NodeListItemRanking::kWidth, NodeListItemRanking::kHeight));
    setCascadeOpacityEnabled(true);
    const float y = NodeListItemRanking::kHeight / 2;

    // The pictures alternate by list position, not by place, so tied players still get alternating
    // rows.
    spriteBackground = Sprite::create(index % 2 == 0 ? "sprite/rank_list_1.png" : "sprite/rank_list_2.png");
    spriteBackground->setAnchorPoint(Vec2::ZERO);
    addChild(spriteBackground);

    nodeRank = NodeListItemRanking::createRankNode(info->getRank(), Vec2(NodeListItemRanking::kRankX, y));
    addChild(nodeRank, 1);

    labelNickName = Label::createWithTTF("", kFont, 22);
    labelNickName->setAnchorPoint(Vec2(0, 0.5f));
    labelNickName->setPosition(kNickNameX, y);
    NodeListItemRanking::setTextFitting(labelNickName, info->getNickName(), kNickNameWidth);
    addChild(labelNickName, 1);

    // Counts, label fields, pictures and kMedalX share one index and must keep the order gold,
    // silver, bronze. For gold the medal sits at x 246 and its count starts at 246 + 18 = 264.
    const int counts[3] = {info->getGoldMedalCount(), info->getSilverMedalCount(), info->getBronzMedalCount()};
    Label** labels[3] = {&labelGold, &labelSilver, &labelBronze};
    for (int i = 0; i < 3; ++i) {
        Sprite* medal = Sprite::create(kMedalPictures[i]);
        medal->setScale(kMedalScale);
        medal->setPosition(kMedalX[i], y);
        addChild(medal, 1);
        Label* count = Label::createWithTTF(std::to_string(counts[i]), kFont, 22);
        count->setAnchorPoint(Vec2(0, 0.5f));
        count->setPosition(kMedalX[i] + kCountOffsetX, y);
        addChild(count, 1);
        *labels[i] = count;
    }

    char point[24];
    std::snprintf(point, sizeof point, "[%d]", info->getMedalPoint());
    labelPoint = Label::createWithTTF(point, kFont, 24);
    // Anchored at its right edge, so longer numbers grow to the left and the closing brackets line
    // up at kPointX.
    labelPoint->setAnchorPoint(Vec2(1, 0.5f));
    labelPoint->setPosition(kPointX, y);
    addChild(labelPoint, 1);
    return true;
}

void NodeListItemMedalRanking::onSelect(Touch*, int) {}
