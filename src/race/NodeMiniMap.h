#pragma once

#include "data/DataProperty.h"
#include "engine/base/RefMap.h"
#include "engine/base/RefVector.h"
#include "engine/scene/Node.h"

#include <cstdint>

namespace engine {
class Sprite;
}

class NodeBackground;
class NodeCharacter;

// One runner's marker on the mini-map: this device's member in its own colour, everyone else alike.
class NodeMiniPlayer : public engine::Node {
public:
    static NodeMiniPlayer* create(long long memberUID);
    using engine::Node::init;
    bool init(long long memberUID);

    DATA_PROPERTY(int64_t, memberUID, MemberUID)
    DATA_PROPERTY(engine::Sprite*, spritePlayer, SpritePlayer)

protected:
    NodeMiniPlayer() = default;
};

// The race's progress strip: a marker per runner, at the top of the map (y 440) on the start line and sinking
// to y 9 as the runner nears the end line.
class NodeMiniMap : public engine::Node {
public:
    ENGINE_CREATE_FUNC(NodeMiniMap)
    bool init() override;

    DATA_PROPERTY(engine::Sprite*, spriteEndMap, SpriteEndMap)

public:
    engine::RefVector<NodeMiniPlayer>* getListMiniPlayer() { return &listMiniPlayer; }
    engine::RefMap<int64_t, NodeMiniPlayer>* getMapMiniPlayer() { return &mapMiniPlayer; }

    // What the markers follow: the track the figures run on and the race's figures by memberUID. Not owned;
    // the race sets both before the first runner comes in.
    void setNodeBackground(NodeBackground* track) { nodeBackground = track; }
    void setMapNodeCharacter(engine::RefMap<int64_t, NodeCharacter>* figures) { mapNodeCharacter = figures; }

    void memberIn(long long memberUID);
    void memberOut(long long memberUID);
    void startMiniMapFrameLoop();
    void stopMiniMapFrameLoop();
    void miniMapFrameLoop(float dt);

private:
    // The runner's x on the track: its figure's, else its starting lane's.
    float runnerX(long long memberUID) const;

    engine::RefVector<NodeMiniPlayer> listMiniPlayer;
    engine::RefMap<int64_t, NodeMiniPlayer> mapMiniPlayer;
    NodeBackground* nodeBackground = nullptr;
    engine::RefMap<int64_t, NodeCharacter>* mapNodeCharacter = nullptr;
};
