/*
 * Builds one row of a ranking list from a player's info: place, nickname and record time, over a
 * striped background. The create function allocates the row and init fills it, using the helpers
 * above them for the place marker, the text fitting and the time format.
 */
#include "rewards/NodeListItemRanking.h"

#include "data/ObjectPlayerInfo.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "util/CommonUtil.h"

#include <cstdio>

using namespace engine;

namespace {

const char* const kFont = "font/BM-HANNA.ttf";

} // namespace

std::string NodeListItemRanking::recordText(int64_t milliseconds) {
    return CommonUtil::getMilliSecondsToTime(milliseconds) + "초";
}

// Only places 1 to 3 have a picture; the empty string tells createRankNode to draw text instead.
std::string NodeListItemRanking::rankPicture(int rank) {
    if (rank < 1 || rank > 3) return "";
    char file[32];
    std::snprintf(file, sizeof file, "sprite/result_%d.png", rank);
    return file;
}

// Place 2 becomes a picture, 15 the text "15", and 0 or less a dash. The node comes back without a
// parent, so the caller has to add it.
Node* NodeListItemRanking::createRankNode(int rank, const Vec2& at) {
    const std::string picture = rankPicture(rank);
    Node* made;
    if (!picture.empty()) {
        made = Sprite::create(picture);
    } else {
        Label* number = Label::createWithTTF(rank > 0 ? std::to_string(rank) : "-", kFont, 30);
        setTextFitting(number, number->getString(), 80);
        made = number;
    }
    made->setPosition(at);
    return made;
}

// Text is only shrunk, never enlarged: drawn 160 wide with room for 128, it is scaled to 0.8.
void NodeListItemRanking::setTextFitting(Label* label, const std::string& text, float width) {
    label->setString(text);
    const float drawn = label->getContentSize().width;
    label->setScale(drawn > width ? width / drawn : 1.0f);
}

NodeListItemRanking* NodeListItemRanking::create(int index, ObjectPlayerInfo* info) {
    auto* item = new NodeListItemRanking();
    if (info && item->init(index, info)) {
        item->autorelease();
        return item;
    }
    // The row is not yet autoreleased here, so it must be deleted by hand.
    delete item;
    return nullptr;
}

bool NodeListItemRanking::init(int index, ObjectPlayerInfo* info) {
    if (!ListItem::init()) return false;
    setContentSize(Size(kWidth, kHeight));
    setCascadeOpacityEnabled(true);
    const float y = kHeight / 2;

    spriteBackground = Sprite::create(index % 2 == 0 ? "sprite/rank_list_1.png" : "sprite/rank_list_2.png");
    spriteBackground->setAnchorPoint(Vec2::ZERO);
    addChild(spriteBackground);

    nodeRank = createRankNode(info->getRank(), Vec2(kRankX, y));
    addChild(nodeRank, 1);

    labelNickName = Label::createWithTTF("", kFont, 24);
    labelNickName->setAnchorPoint(Vec2(0, 0.5f));
    labelNickName->setPosition(kNickNameX, y);
    setTextFitting(labelNickName, info->getNickName(), kNickNameWidth);
    addChild(labelNickName, 1);

    labelRecord = Label::createWithTTF(recordText(info->getRecord()), kFont, 30);
    // Anchored at the right edge, so records of different lengths end at the same x.
    labelRecord->setAnchorPoint(Vec2(1, 0.5f));
    labelRecord->setPosition(kRecordX, y);
    addChild(labelRecord, 1);
    return true;
}

void NodeListItemRanking::onSelect(Touch*, int) {}
