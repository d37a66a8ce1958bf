// Pictures for review: runners in several looks and poses, and the race track with its head-up display and
// mini-map, drawn offscreen and saved under the build tree.
#include "FigureTest.h"

#include "engine/platform/OffscreenView.h"
#include "engine/scene/Layer.h"
#include "engine/scene/TextureCache.h"
#include "race/NodeMiniMap.h"
#include "race/RaceHud.h"

#include <filesystem>

using engine::Vec2;

namespace {
// Alpha is left out, so only a visible change of colour counts as a difference.
bool sameColour(const engine::Color4B& a, const engine::Color4B& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b;
}
} // namespace

// Adds an offscreen view of 540 by 960 to the fixture, so frames are really drawn and can be saved
// or read pixel by pixel.
class FigureShots : public FigureTest {
protected:
    void SetUp() override {
        FigureTest::SetUp();
        view = engine::OffscreenView::create("figure", engine::Size(540, 960));
        // A failed assertion here also skips the test body, so the tests can use the view without
        // checking it.
        ASSERT_NE(view, nullptr);
        view->setDesignResolutionSize(540, 960, engine::ResolutionPolicy::EXACT_FIT);
        engine::Director::getInstance()->setOpenGLView(view);
        std::filesystem::create_directories(RUNNER_FIGURE_SHOTS_DIR);
    }
    void TearDown() override {
        FigureTest::TearDown();
        // The textures go last, once the base class has taken down the scene whose sprites use
        // them.
        engine::TextureCache::getInstance()->removeAllTextures();
    }
    // Draws one more frame and saves it.
    bool shot(const std::string& name) {
        bool saved = false;
        // The callback writes to a local variable, so it has to run during the single frame below.
        // If it doesn't, the result stays false and the caller's assertion fails.
        view->requestCapture(std::string(RUNNER_FIGURE_SHOTS_DIR) + "/" + name, [&saved](bool ok) { saved = ok; });
        frames(1);
        return saved;
    }
    engine::OffscreenView* view = nullptr;
};

TEST_F(FigureShots, RunnersInEveryLookAndPose) {
    auto* backdrop = engine::Sprite::create("sprite/game_bg_2.jpg");
    backdrop->setPosition(270, 480);
    scene->addChild(backdrop, 0);

    struct Runner {
        Look look;
        const char* nick;
    };
    Look plain;
    // The values follow the field order of Look: skin, shirts, pants, hair, face, head, deco. This
    // runner therefore wears colour codes for skin, shirts and pants, hair 5, face 14, head 1 and
    // no deco.
    Look colours{-7, -5, -9, 5, 14, 1, -1};
    Look items{-2, 55, 59, 20, 22, 29, 27};
    Look ai{-1, -1, -1, -1, 13, -1, -1000};
    Look jumper{-3, 57, 61, 8, 30, 18, 33};
    Look croucher{-5, -11, -2, 10, 15, -1, 3};
    Look booster{-6, 56, 60, 21, 23, 2, 49};
    Look winged{-8, 58, 63, 35, 40, 34, 37};
    const Runner runners[] = {{plain, "기본"},  {colours, "달리기"}, {items, "유니폼"},   {ai, "AI"},
                              {jumper, "점프"}, {croucher, "준비"},  {booster, "부스터"}, {winged, "날개"}};
    std::vector<NodeCharacter*> shown;
    for (size_t i = 0; i < std::size(runners); ++i) {
        NodeCharacter* node = figure(player(static_cast<int64_t>(500 + i), runners[i].look, runners[i].nick), scene);
        // Lays the runners out in two rows of four. Runner 5, for example, is in column 1 of the
        // lower row, at x 210 and y 200.
        node->setPosition(90 + 120 * static_cast<float>(i % 4), i < 4 ? 560 : 200);
        node->setScale(1.5f);
        shown.push_back(node);
    }
    shown[1]->chracterPose(NodeCharacter::POSE_RUN);
    shown[4]->startJumpAction();
    shown[5]->readyToRun();
    shown[6]->chracterPose(NodeCharacter::POSE_RUN);
    shown[6]->effectBooster();
    frames(18); // the jump near its top, the crouch halfway, the booster glow up

    for (NodeCharacter* node : shown) node->setVisible(false);
    // A frame has to be drawn with the runners hidden before the pixels are read, so that the
    // samples hold the bare backdrop.
    frames(1);
    std::vector<engine::Color4B> empty;
    // The point is given in the figure's own space, so it follows the scale and any jump or
    // crouch.
    auto body = [](NodeCharacter* node) { return node->convertToWorldSpace(Vec2(60, 70)); };
    for (NodeCharacter* node : shown) empty.push_back(view->getPixelAt(body(node)));
    for (NodeCharacter* node : shown) node->setVisible(true);

    ASSERT_TRUE(shot("figures.png"));
    // The shot above has redrawn the frame with the runners visible, so a pixel equal to its
    // backdrop sample means that nothing was drawn there.
    for (size_t i = 0; i < shown.size(); ++i)
        EXPECT_FALSE(sameColour(view->getPixelAt(body(shown[i])), empty[i])) << "runner " << i << " not drawn";
}

TEST_F(FigureShots, TheTrackWithRunnersHudAndMiniMap) {
    ObjectArenaDB* arena = ObjectArenaDB::create();
    arena->setArenaID(1);
    arena->setDistance(10);
    // The row goes in before the track is created for arena ID 1.
    DataBase::getInstance()->getMapArenaDB()->insert(1, arena);

    auto* layer = engine::Layer::create();
    scene->addChild(layer);
    NodeBackground* road = RaceHud::createTrack(1);
    road->setAnchorPoint(Vec2(0.5f, 1));
    road->setPosition(270, 960);
    layer->addChild(road, 0);
    RaceHud hud = RaceHud::build(layer);

    engine::RefMap<int64_t, NodeCharacter> figures;
    // The mini-map gets the track and the address of the figure map before members are added. The
    // map is local, so it must outlive the mini-map's use of it in this test.
    hud.nodeMiniMap->setNodeBackground(road);
    hud.nodeMiniMap->setMapNodeCharacter(&figures);
    const Look looks[] = {{-1, -1, -1, 5, 13, -1, -1},     {-3, -4, -6, 7, 14, 1, -1}, {-2, 55, 59, 20, 22, 29, 27},
                          {-1, -1, -1, -1, 13, -1, -1000}, {-5, 57, 61, 8, 30, 18, 4}, {-6, -8, -10, 11, 16, 2, -1}};
    std::vector<NodeCharacter*> runners;
    for (int line = 1; line <= 6; ++line) {
        // Lane 3 gets the member's own UID and the others 601 to 606, without 603.
        const int64_t uid = line == 3 ? kOwnUID : 600 + line;
        NodeCharacter* node = figure(player(uid, looks[line - 1], line == 3 ? "나" : "선수"), road);
        // Lanes are 50 points apart: lane 1 is at x 95, lane 3 at 195 and lane 6 at 345.
        node->setPosition(static_cast<float>(50 * (line - 1) + 95), static_cast<float>(road->getStartLinePosition()));
        figures.insert(uid, node);
        runners.push_back(node);
        hud.nodeMiniMap->memberIn(uid);
    }
    hud.nodeMiniMap->startMiniMapFrameLoop();
    ASSERT_TRUE(shot("track_start.png"));

    // Mid-race: the own runner (lane 3) 80 m in, the track scrolled to keep it at the middle of the screen.
    const float distances[] = {7600, 8200, 8000, 6900, 7400, 8500};
    for (size_t i = 0; i < runners.size(); ++i) {
        runners[i]->setPositionY(road->getCharacterRealPositionY(distances[i]));
        runners[i]->chracterPose(NodeCharacter::POSE_RUN);
    }
    // With the top edge as anchor, a child at y c shows at the track's y minus its height plus c.
    // For a height of 5000 and c = 2000 the track goes to 3480, and 3480 - 5000 + 2000 = 480.
    road->setPositionY(480 + static_cast<float>(road->getBackgroundHight()) - runners[2]->getPositionY());
    hud.spritePlayEffect->setVisible(true);
    hud.labelMyRecord->setString("12.345 ");
    hud.progressTimerGauage->setPercentage(70);
    hud.progressBoosterGauage->setPercentage(40);
    hud.spriteTimerBg->setVisible(false);
    hud.spriteBlindText->setVisible(false);
    frames(1);
    ASSERT_TRUE(shot("track_run.png"));
    EXPECT_LT(hud.nodeMiniMap->getMapMiniPlayer()->at(kOwnUID)->getPositionY(), 440);

    // The finish: the end line in view.
    road->setPositionY(static_cast<float>(road->getBackgroundHight()));
    for (NodeCharacter* node : runners) node->setPositionY(520);
    hud.spritePlayEffect->setVisible(false);
    ASSERT_TRUE(shot("track_finish.png"));
}
