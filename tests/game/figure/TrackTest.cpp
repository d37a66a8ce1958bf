/*
 * Checks the track's measures, tiles and side objects, the markers of the mini-map and the texts
 * of the race display. The track's numbers hang together through one scale: a tile is 960 points
 * high and stands for 10 m, and the start and end lines lie half a tile inside the ends. The arena
 * table and the chosen arena are reached through singletons, so the tests fill them in before they
 * build a track.
 */
#include "FigureTest.h"

#include "engine/scene/Label.h"
#include "race/NodeMiniMap.h"
#include "race/RaceHud.h"

#include <cstdio>
#include <vector>

using engine::Vec2;

namespace {
// The distance labels of the tiles, bottom to top ("" for a tile without one).
std::vector<std::string> tileLabels(NodeBackground* road) {
    std::vector<std::string> out;
    for (engine::Sprite* tile : road->getListTile()) {
        std::string text;
        for (engine::Node* child : tile->getChildren())
            if (auto* label = dynamic_cast<engine::Label*>(child)) text = label->getString();
        out.push_back(text);
    }
    return out;
}

// A name that does not fit the pattern leaves -1, which is below the first number of each arena's
// set and so fails the range check in the side-object test.
int objectNumber(engine::Sprite* object) {
    int n = -1;
    std::sscanf(object->getFileName().c_str(), "sprite/game_obj_%d.png", &n);
    return n;
}

void addArena(int id, int distance) {
    ObjectArenaDB* arena = ObjectArenaDB::create();
    arena->setArenaID(id);
    arena->setDistance(distance);
    DataBase::getInstance()->getMapArenaDB()->insert(id, arena);
}
} // namespace

using NodeBackgroundTrack = FigureTest;

TEST_F(NodeBackgroundTrack, ATrackOfTenTilesOfRoadMeasuresInStartLinePoints) {
    NodeBackground* road = NodeBackground::create(11, false);
    // Eleven tiles of 960 make 10560. The lines stand 480 inside either end, at 10080 and 480,
    // which leaves 9600 points, or ten tiles, to run.
    EXPECT_EQ(road->getBackgroundHight(), 10560);
    EXPECT_EQ(road->getStartLinePosition(), 10080);
    EXPECT_EQ(road->getEndLinePosition(), 480);
    EXPECT_EQ(road->getTotalDistance(), 9600);
    EXPECT_EQ(road->getContentSize(), engine::Size(540, 10560));

    // Eleven tiles bottom to top, then the one under the end line.
    const std::vector<std::string> want = {"",     "90 m", "80 m", "70 m", "60 m", "50 m",
                                           "40 m", "30 m", "20 m", "10 m", "",     ""};
    // The labels count the metres run from the start line. The second tile from the bottom has its
    // middle at 1440, which is 8640 points below the start line; at 96 points a metre that is 90
    // m.
    EXPECT_EQ(tileLabels(road), want);
    EXPECT_EQ(road->getListTile().at(11)->getPositionY(), -480);
    EXPECT_EQ(road->getListTile().at(0)->getFileName(), "sprite/game_bg_1.jpg");

    // Both lines sit where the conversions put them.
    auto trackY = [road](engine::Node* line) {
        // Goes through world space because a line's own position is relative to its parent, which
        // need not be the track itself.
        return road->convertToNodeSpace(line->convertToWorldSpace(line->getAnchorPointInPoints())).y;
    };
    EXPECT_NEAR(trackY(road->getSpriteStartLine()), 10080, 0.01);
    EXPECT_NEAR(trackY(road->getSpriteEndLine()), 480, 0.01);

    EXPECT_FLOAT_EQ(road->getCharacterDistance(10080), 0);
    EXPECT_FLOAT_EQ(road->getCharacterDistance(480), 9600);
    EXPECT_GT(road->getCharacterDistance(400), 9600);
    EXPECT_FLOAT_EQ(road->getCharacterRealPositionY(9600), 480);
    EXPECT_TRUE(road->getListLeftObject().empty());
}

TEST_F(NodeBackgroundTrack, SideObjectsLineBothEdgesWithTheArenasSet) {
    struct Case {
        int arena, first, last;
    };
    for (Case c : {Case{1, 1, 6}, Case{2, 9, 14}, Case{5, 9, 14}}) {
        SCOPED_TRACE(c.arena);
        // The track picks its pictures for the chosen arena while it is being created, so the
        // arena has to be set first.
        UserData::getInstance()->setArenaID(c.arena);
        NodeBackground* road = NodeBackground::create(3, true);
        EXPECT_EQ(road->getListTile().at(0)->getFileName(), "sprite/game_bg_" + std::to_string(c.arena) + ".jpg");
        for (bool right : {false, true}) {
            const auto& column = right ? road->getListRightObject() : road->getListLeftObject();
            ASSERT_FALSE(column.empty());
            // From the top edge down, each object under the one before, to below the extra tile.
            float y = static_cast<float>(road->getBackgroundHight());
            for (engine::Sprite* object : column) {
                EXPECT_GE(objectNumber(object), c.first);
                EXPECT_LE(objectNumber(object), c.last);
                EXPECT_FLOAT_EQ(object->getPositionY(), y);
                EXPECT_FLOAT_EQ(object->getPositionX(), right ? 540 : 0);
                EXPECT_EQ(object->isFlippedX(), right);
                y -= object->getContentSize().height;
            }
            // After the loop y is the bottom edge of the last object. It must lie below -960, the
            // foot of the extra tile, so that the column leaves no gap. The top of that object is
            // still at or above -960, so the column has no object more than it needs.
            EXPECT_LT(y, -960);
            EXPECT_GE(column.back()->getPositionY(), -960);
        }
    }
}

TEST_F(NodeBackgroundTrack, AnArenasTrackHasItsDistancePlusOneTilesAndTheLastArenaNoSideObjects) {
    addArena(1, 10);
    // The distance counts tiles of road. One more is needed for the half tile before the start
    // line and the half behind the end line, so 40 gives 41.
    addArena(6, 40);
    NodeBackground* first = RaceHud::createTrack(1);
    EXPECT_EQ(first->getTotalDistance(), 9600);
    EXPECT_FALSE(first->getListLeftObject().empty());
    NodeBackground* last = RaceHud::createTrack(6);
    EXPECT_EQ(last->getBackgroundHight(), 41 * 960);
    EXPECT_TRUE(last->getListLeftObject().empty());
    EXPECT_TRUE(last->getListRightObject().empty());
}

using NodeMiniMapMarkers = FigureTest;

TEST_F(NodeMiniMapMarkers, MarkersSinkFromTheStartLineToTheEndLine) {
    NodeBackground* road = track(11);
    engine::RefMap<int64_t, NodeCharacter> figures;
    NodeCharacter* me = figure(player(kOwnUID), road);
    NodeCharacter* them = figure(player(kOtherUID), road);
    me->setPosition(95, 10080);
    them->setPosition(270, 10080);
    figures.insert(kOwnUID, me);
    figures.insert(kOtherUID, them);

    NodeMiniMap* map = NodeMiniMap::create();
    scene->addChild(map, 1);
    // The map gets the track and the figures before members join, because a marker's x is the
    // figure's x scaled from the track's 540 points to the map's width.
    map->setNodeBackground(road);
    map->setMapNodeCharacter(&figures);
    map->memberIn(kOwnUID);
    map->memberIn(kOtherUID);
    map->memberIn(300); // no figure on the track
    NodeMiniPlayer* mine = map->getMapMiniPlayer()->at(kOwnUID);
    NodeMiniPlayer* theirs = map->getMapMiniPlayer()->at(kOtherUID);
    ASSERT_NE(mine, nullptr);
    ASSERT_NE(theirs, nullptr);
    EXPECT_EQ(mine->getSpritePlayer()->getFileName(), "sprite/mini_player.png");
    EXPECT_EQ(theirs->getSpritePlayer()->getFileName(), "sprite/mini_user.png");
    EXPECT_EQ(mine->getLocalZOrder(), 3);
    EXPECT_EQ(theirs->getLocalZOrder(), 2);
    EXPECT_EQ(mine->getParent(), map->getSpriteEndMap());
    const float mapWidth = map->getSpriteEndMap()->getContentSize().width;
    EXPECT_FLOAT_EQ(mine->getPositionX(), mapWidth * 95 / 540);
    EXPECT_FLOAT_EQ(theirs->getPositionX(), mapWidth / 2);

    map->startMiniMapFrameLoop();
    struct Case {
        float y, marker;
    };
    // The start line leaves the marker at the top; behind the start line it stays where it was; past the end
    // line it stays at the bottom.
    for (Case c : {Case{10080, 440}, Case{5280, 224.5f}, Case{10200, 224.5f}, Case{480, 9}, Case{100, 9}}) {
        // The marker moves linearly between 440 and 9, so 5280, halfway down the road, gives 9 +
        // 431 / 2 = 224.5. The order of the cases matters: 10200 lies behind the start line and
        // expects the value that 5280 left.
        SCOPED_TRACE(c.y);
        me->setPositionY(c.y);
        frames(1);
        EXPECT_NEAR(mine->getPositionY(), c.marker, 1e-3);
        EXPECT_FLOAT_EQ(theirs->getPositionY(), 440);
    }
    EXPECT_FLOAT_EQ(map->getMapMiniPlayer()->at(300)->getPositionY(), 440);

    map->stopMiniMapFrameLoop();
    me->setPositionY(5280);
    frames(1);
    EXPECT_FLOAT_EQ(mine->getPositionY(), 9);

    map->memberOut(kOtherUID);
    EXPECT_FALSE(map->getMapMiniPlayer()->contains(kOtherUID));
    // The own marker and that of player 300 remain, although 300 has no figure.
    EXPECT_EQ(map->getListMiniPlayer()->size(), 2u);
    EXPECT_EQ(map->getSpriteEndMap()->getChildrenCount(), 2u);
}

using RaceHudLayout = FigureTest;

// A race alone ends on the finish panel: it reads the time the running record showed at the line, to the
// thousandth, whichever way the float falls.
TEST_F(RaceHudLayout, TheFinishPanelReadsTheRunningRecord) {
    RaceHud hud = RaceHud::build(scene);
    EXPECT_FALSE(hud.spriteFinishRecord->isVisible());
    struct Case {
        float seconds;
        const char* record;
        const char* finish;
    };
    // 15.4f is stored slightly below 15.4, so cutting off digits would read 15.399 where 15.400 is
    // wanted. 123.0625 is exact in binary and lies midway between two thousandths; here the lower
    // one is expected.
    const Case cases[] = {{15.4f, "15.400 ", "15.400초"},
                          {0.1f, "0.100 ", "0.100초"},
                          {9.9994f, "9.999 ", "9.999초"},
                          {59.999f, "59.999 ", "59.999초"},
                          {123.0625f, "123.062 ", "123.062초"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        hud.showRecord(c.seconds);
        hud.showFinishRecord(c.seconds);
        EXPECT_EQ(hud.labelMyRecord->getString(), c.record);
        EXPECT_EQ(hud.labelFinishRecord->getString(), c.finish);
        EXPECT_TRUE(hud.spriteFinishRecord->isVisible());
    }
}

// The start-time line keeps inside its panel however long the wait, at its full size while it fits; the panel
// ends short of the mini-map beside it.
TEST_F(RaceHudLayout, TheStartTimeStaysInItsPanelClearOfTheMiniMap) {
    RaceHud hud = RaceHud::build(scene);
    const engine::Rect panel = hud.spriteTimerBg->getBoundingBox();
    EXPECT_LT(panel.getMaxX(), hud.nodeMiniMap->getBoundingBox().getMinX());
    for (int seconds : {1, 9, 10, 59, 120}) {
        SCOPED_TRACE(seconds);
        hud.showClock(seconds);
        EXPECT_EQ(hud.labelClock->getString(), "경기가 " + std::to_string(seconds) + "초 후에 시작됩니다.");
        // The content size leaves out the label's own scale, so the width on screen is the product
        // of the two.
        const float width = hud.labelClock->getContentSize().width * hud.labelClock->getScale();
        EXPECT_LE(width, panel.size.width - 14);
        // One-digit waits give the shortest text, which has to fit without shrinking; longer ones
        // may be scaled down.
        if (seconds < 10) {
            EXPECT_EQ(hud.labelClock->getScale(), 1);
        }
    }
    // The record before the start keeps to the screen as the running one does.
    const engine::Rect record = hud.labelMyRecord->getBoundingBox();
    EXPECT_LE(record.getMaxX(), 536);
}
