// The stadium tab of the menu drawn offscreen for review, with the tables the reference server in this
// process sends at login; saved under the build tree.
#include "api/ApiTest.h"
#include "api/InProcessApiServer.h"

#include "app/SceneMenu.h"
#include "lobby/LayerMenu.h"
#include "lobby/NodeStadium.h"
#include "lobby/PageViewArena.h"
#include "ui/ScrollPageView.h"

#include "engine/platform/OffscreenView.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextureCache.h"

#include <filesystem>
#include <functional>

namespace {

class StadiumShots : public ApiTest {
protected:
    void SetUp() override {
        ApiTest::SetUp();
        std::string error;
        ASSERT_TRUE(reference.start(error)) << error;
        app()->setApiHost("127.0.0.1", reference.port());
        GameManager::getInstance()->initManager();
        view = engine::OffscreenView::create("stadium", engine::Size(540, 960));
        ASSERT_NE(view, nullptr);
        view->setDesignResolutionSize(540, 960, engine::ResolutionPolicy::EXACT_FIT);
        engine::Director::getInstance()->setOpenGLView(view);
        std::filesystem::create_directories(RUNNER_STADIUM_SHOTS_DIR);
    }
    void TearDown() override {
        engine::HttpClient::destroyInstance();
        reference.stop();
        ApiTest::TearDown();
        engine::TextureCache::getInstance()->removeAllTextures();
    }

    InProcessApiServer reference;
    engine::OffscreenView* view = nullptr;
};

// Every picture under the node that could not be opened.
void collectMissing(engine::Node* node, std::vector<std::string>& missing) {
    if (auto* sprite = dynamic_cast<engine::Sprite*>(node))
        if (sprite->isMissing()) missing.push_back(sprite->getFileName());
    for (engine::Node* child : node->getChildren()) collectMissing(child, missing);
}

} // namespace

TEST_F(StadiumShots, TheArenasOfTheServersTables) {
    Outcome login;
    app()->login(login.life, login.success(), login.failure(), login.update(), false);
    settle();
    ASSERT_EQ(login.successes, 1) << (login.failures.empty() ? "" : login.failures[0]);
    ASSERT_GE(db()->getListArenaDB()->size(), 2u);
    // Registered as a player would be, so the runner wears the server's starting look.
    user()->getObjectMemberData()->setNickName("달리기왕");
    Outcome registered;
    app()->protocolMemberDataNicknameGenderU(registered.life, 1, -3, -5, registered.success(), registered.failure());
    settle();
    ASSERT_EQ(registered.successes, 1) << (registered.failures.empty() ? "" : registered.failures[0]);
    ObjectMemberData* member = user()->getObjectMemberData();
    member->setMemberGrade(2); // past the tutorial: no overlay over the tab
    member->setGold(12345);
    member->setAttendanceReward(1); // no attendance card over the tab
    user()->setArenaID(2);
    user()->getListTicker()->assign({"달리기왕 님이 1등으로 들어왔습니다!", "오늘의 경기장이 열렸습니다."});

    engine::Director::getInstance()->replaceScene(GameManager::getInstance()->prepareSceneMenu());
    frames(1);
    LayerMenu* menu = GameManager::getInstance()->getSceneMenu()->getLayerMenu();
    frames(30);
    ASSERT_EQ(menu->getMenuType(), LayerMenu::kTabStadium);
    NodeStadium* stadium = menu->getNodeStadium();
    ASSERT_EQ(stadium->getScrollPageView()->getCurrentPageIndex(), 1);

    std::vector<std::string> missing;
    collectMissing(stadium, missing);
    EXPECT_TRUE(missing.empty()) << missing.front();

    bool saved = false;
    view->requestCapture(std::string(RUNNER_STADIUM_SHOTS_DIR) + "/stadium.png", [&saved](bool ok) { saved = ok; });
    frames(1);
    EXPECT_TRUE(saved);
}
