#include "race/NodeBackground.h"

#include "data/UserData.h"
#include "engine/action/Action.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "ui/LayoutMarks.h"
#include "util/CommonUtil.h"

#include <algorithm>
#include <string>

namespace {
const char* const kFontFile = "font/BM-HANNA.ttf";
constexpr float kTrackWidth = 540;
} // namespace

NodeBackground* NodeBackground::create(int tiles, bool withObjects) {
    auto* node = new NodeBackground();
    if (node->init(tiles, withObjects)) {
        node->autorelease();
        return node;
    }
    // A node that failed init was never autoreleased, so it has to be deleted here.
    delete node;
    return nullptr;
}

NodeBackground::~NodeBackground() {
    // Gives back the reference that setActionMove took.
    engine::safeRelease(actionMove);
}

bool NodeBackground::init(int tiles, bool withObjects) {
    if (!engine::Node::init() || tiles < 1) return false;
    const int n = tiles;
    const int arenaID = UserData::getInstance()->getArenaID();
    const std::string tileFile = "sprite/game_bg_" + std::to_string(arenaID) + ".jpg";

    backgroundHight = n * kTileHeight;
    startLinePosition = n * kTileHeight - kTileHeight / 2;
    endLinePosition = kTileHeight / 2;
    totalDistance = startLinePosition - endLinePosition;

    for (int i = 0; i < n; ++i) {
        auto* tile = engine::Sprite::create(tileFile);
        tile->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        tile->setPosition(kTrackWidth / 2, static_cast<float>(i * kTileHeight + kTileHeight / 2));
        addChild(tile, 0);
        listTile.pushBack(tile);
        // Every 960 points are 10 m; the tile of the start line and the tile of the end line carry no label.
        if (i != 0 && i != n - 1) {
            auto* label = engine::Label::createWithTTF(std::to_string((n - i) * 10 - 10) + " m", kFontFile, 80);
            label->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
            label->setPosition(kTrackWidth / 2, kTileHeight / 2.0f);
            LayoutMarks::runsFree(label); // painted on the track, it scrolls through the screen with it
            tile->addChild(label, 2);
        }
    }
    // The finish glide runs past the end line, onto the tile below the first.
    auto* below = engine::Sprite::create(tileFile);
    below->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    below->setPosition(kTrackWidth / 2, -kTileHeight / 2.0f);
    addChild(below, 0);
    listTile.pushBack(below);

    spriteStartLine = engine::Sprite::create("sprite/number_1.png");
    spriteStartLine->setAnchorPoint(engine::Vec2(0.5f, 1));
    spriteStartLine->setPosition(kTrackWidth / 2, kTileHeight / 2.0f);
    listTile.at(static_cast<size_t>(n - 1))->addChild(spriteStartLine, 1);
    spriteEndLine = engine::Sprite::create("sprite/number_2.png");
    spriteEndLine->setAnchorPoint(engine::Vec2(0.5f, 0));
    spriteEndLine->setPosition(kTrackWidth / 2, kTileHeight / 2.0f);
    listTile.at(0)->addChild(spriteEndLine, 1);

    if (withObjects) {
        addSideObjects(arenaID, false);
        addSideObjects(arenaID, true);
    }
    setContentSize(engine::Size(kTrackWidth, static_cast<float>(backgroundHight)));
    return true;
}

// From the top of the track down to one tile below its bottom, one random object after another.
void NodeBackground::addSideObjects(int arenaID, bool right) {
    // Arena 1 draws from the pictures that begin at 1, every other arena from those that begin at
    // 9.
    const int first = arenaID == 1 ? 1 : 9;
    float y = static_cast<float>(backgroundHight);
    while (y >= -kTileHeight) {
        const int picture = CommonUtil::getRandomMinAndMax(first, first + 5);
        auto* object = engine::Sprite::create("sprite/game_obj_" + std::to_string(picture) + ".png");
        // Anchored at its top outer corner, so y is the upper edge of the object and the next one
        // starts where this one ends.
        object->setAnchorPoint(engine::Vec2(right ? 1.0f : 0.0f, 1));
        object->setPosition(right ? kTrackWidth : 0, y);
        object->setFlippedX(right);
        addChild(object, 1);
        (right ? listRightObject : listLeftObject).pushBack(object);
        // A picture of no height must not stall the column.
        y -= std::max(1.0f, object->getContentSize().height);
    }
}

void NodeBackground::setActionMove(engine::Action* action) {
    // Only swaps the retained reference. It neither stops the old action nor runs the new one;
    // replaceActionMove does both.
    engine::assignRetained(actionMove, action);
}

void NodeBackground::replaceActionMove(engine::Action* action) {
    // The old scroll must stop before the pointer changes, or two scrolls would move the track at
    // once. Passing null just leaves the track still.
    if (actionMove) stopAction(actionMove);
    setActionMove(action);
    if (action) runAction(action);
}
