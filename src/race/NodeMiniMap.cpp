/*
 * Places a marker on a map picture for a runner and sinks it as that runner covers the track.
 * memberIn fixes the marker's x once; the scheduled frame loop then changes only its y, from the
 * matching figure's position on the track. The list serves the frame walk and the map serves
 * lookup by member, so memberIn and memberOut change both together. Until the track and the figure
 * map are set, the loop leaves the markers where they are.
 */
#include "race/NodeMiniMap.h"

#include "data/UserData.h"
#include "engine/scene/Sprite.h"
#include "race/NodeBackground.h"
#include "race/NodeCharacter.h"

#include <algorithm>

namespace {
const char* const kMiniMapLoop = "miniMapFrameLoop";
constexpr float kTrackWidth = 540;
// Marker heights on the map picture: the start line and the end line.
constexpr float kMapTop = 440;
constexpr float kMapBottom = 9;
// (440 - 9) / 100, so it has to change with the two heights above.
constexpr float kMapPointsPerPercent = 4.31f;

// False as well while there is no member data.
bool isOwnMember(long long memberUID) {
    ObjectMemberData* member = UserData::getInstance()->getObjectMemberData();
    return member && member->getMemberUID() == memberUID;
}
} // namespace

NodeMiniPlayer* NodeMiniPlayer::create(long long memberUID) {
    auto* node = new NodeMiniPlayer();
    if (node->init(memberUID)) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

bool NodeMiniPlayer::init(long long uid) {
    if (!engine::Node::init()) return false;
    memberUID = uid;
    spritePlayer = engine::Sprite::create(isOwnMember(uid) ? "sprite/mini_player.png" : "sprite/mini_user.png");
    setContentSize(spritePlayer->getContentSize());
    setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    spritePlayer->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    spritePlayer->setPosition(getContentSize().width / 2, getContentSize().height / 2);
    addChild(spritePlayer);
    return true;
}

bool NodeMiniMap::init() {
    if (!engine::Node::init()) return false;
    spriteEndMap = engine::Sprite::create("sprite/mini_map.png");
    setContentSize(spriteEndMap->getContentSize());
    spriteEndMap->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    spriteEndMap->setPosition(getContentSize().width / 2, getContentSize().height / 2);
    addChild(spriteEndMap);
    return true;
}

// Lanes are 50 points apart from x 95: lane 1 gives 95, lane 3 gives 195. With neither a figure
// nor an info the marker goes to the middle, 270.
float NodeMiniMap::runnerX(long long memberUID) const {
    if (mapNodeCharacter)
        if (NodeCharacter* figure = mapNodeCharacter->at(memberUID)) return figure->getPositionX();
    if (ObjectPlayerInfo* info = UserData::getInstance()->getMapRoomPlayerInfo()->at(memberUID))
        return static_cast<float>(50 * (info->getLineNumber() - 1) + 95);
    return kTrackWidth / 2;
}

void NodeMiniMap::memberIn(long long memberUID) {
    // A member who comes in twice gets a fresh marker instead of a second one.
    memberOut(memberUID);
    NodeMiniPlayer* marker = NodeMiniPlayer::create(memberUID);
    const float mapWidth = spriteEndMap->getContentSize().width;
    marker->setPosition(mapWidth * runnerX(memberUID) / kTrackWidth, kMapTop);
    spriteEndMap->addChild(marker, isOwnMember(memberUID) ? 3 : 2);
    listMiniPlayer.pushBack(marker);
    mapMiniPlayer.insert(memberUID, marker);
}

void NodeMiniMap::memberOut(long long memberUID) {
    NodeMiniPlayer* marker = mapMiniPlayer.at(memberUID);
    if (!marker) return;
    marker->removeFromParent();
    listMiniPlayer.eraseObject(marker);
    mapMiniPlayer.erase(memberUID);
}

void NodeMiniMap::startMiniMapFrameLoop() {
    schedule([this](float dt) { miniMapFrameLoop(dt); }, kMiniMapLoop);
}

void NodeMiniMap::stopMiniMapFrameLoop() {
    unschedule(kMiniMapLoop);
}

void NodeMiniMap::miniMapFrameLoop(float) {
    if (!nodeBackground || !mapNodeCharacter || nodeBackground->getTotalDistance() <= 0) return;
    const float total = static_cast<float>(nodeBackground->getTotalDistance());
    for (size_t i = listMiniPlayer.size(); i-- > 0;) {
        NodeMiniPlayer* marker = listMiniPlayer.at(i);
        NodeCharacter* figure = mapNodeCharacter->at(marker->getMemberUID());
        if (!figure) continue;
        // Still behind the start line: the marker waits at the top.
        const float d = nodeBackground->getCharacterDistance(figure->getPositionY());
        // At half the distance 50 percent is left, so y = 50 * 4.31 + 9 = 224.5. Past the end line
        // the clamp holds the marker at 9.
        if (d <= 0) continue;
        const float percentLeft = std::max(0.0f, 100 - d / total * 100);
        marker->setPositionY(percentLeft * kMapPointsPerPercent + kMapBottom);
    }
}
