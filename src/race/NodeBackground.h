#pragma once

#include "data/DataProperty.h"
#include "engine/base/RefVector.h"
#include "engine/scene/Node.h"

namespace engine {
class Action;
class Sprite;
} // namespace engine

// The race track: a column of 960-point tiles (each 10 m) with the start line near the top and the end line
// near the bottom, distance labels, and side objects down both edges. Runners move to smaller y. Every race
// position converts to a distance through the start line, in track points (960 points are 10 m).
class NodeBackground : public engine::Node {
public:
    static constexpr int kTileHeight = 960;

    static NodeBackground* create(int tiles, bool withObjects);
    using engine::Node::init;
    bool init(int tiles, bool withObjects);
    ~NodeBackground() override;

    DATA_PROPERTY(int, backgroundHight, BackgroundHight)
    DATA_PROPERTY(engine::Sprite*, spriteStartLine, SpriteStartLine)
    DATA_PROPERTY(engine::Sprite*, spriteEndLine, SpriteEndLine)
    DATA_PROPERTY(int, startLinePosition, StartLinePosition)
    DATA_PROPERTY(int, endLinePosition, EndLinePosition)
    DATA_PROPERTY(int, totalDistance, TotalDistance)

public:
    // The scroll running on the track, or null. Retained here, so a finished scroll can still be stopped.
    virtual engine::Action* getActionMove() const { return actionMove; }
    virtual void setActionMove(engine::Action* action);
    // Stops the current scroll, makes `action` the scroll and runs it.
    void replaceActionMove(engine::Action* action);

    float getCharacterDistance(float y) const { return static_cast<float>(startLinePosition) - y; }
    float getCharacterRealPositionY(float distance) const { return static_cast<float>(startLinePosition) - distance; }

    // Bottom to top, then the extra tile under the first.
    const engine::RefVector<engine::Sprite>& getListTile() const { return listTile; }
    const engine::RefVector<engine::Sprite>& getListLeftObject() const { return listLeftObject; }
    const engine::RefVector<engine::Sprite>& getListRightObject() const { return listRightObject; }

protected:
    NodeBackground() = default;

private:
    void addSideObjects(int arenaID, bool right);

    engine::Action* actionMove = nullptr;
    engine::RefVector<engine::Sprite> listTile;
    engine::RefVector<engine::Sprite> listLeftObject;
    engine::RefVector<engine::Sprite> listRightObject;
};
