// The title screen's start-up, stepped frame by frame: the permissions, the terms, the sign-in and the login
// against a stub API server, and what a touch and the Back key do in each state.
#include "api/ApiTest.h"

#include "app/SceneMenu.h"
#include "app/SceneRegister.h"
#include "app/SceneTitle.h"
#include "desktop/DesktopHost.h"
#include "host/HostServices.h"
#include "lobby/LayerTitle.h"
#include "race/NodeCharacter.h"
#include "settings/NodePopUpPolicy.h"
#include "settings/NodePopUpUpdate.h"
#include "ui/LayerPopUpCommon.h"
#include "ui/LayerToastMessage.h"
#include "ui/NodeButton.h"

#include "engine/scene/Label.h"
#include "engine/scene/Scale9Sprite.h"

using engine::Vec2;

namespace {
constexpr const char* kTerms = R"({"resultCode":1,"resultMessage":"","tos":"이용약관","top":"개인정보"})";
constexpr const char* kLoggedIn = R"({"resultCode":1,"resultMessage":""})";
} // namespace

class TitleTest : public ApiTest {
protected:
    void SetUp() override {
        ApiTest::SetUp();
        GameManager::getInstance()->initManager();
        NodeButton::setButtonStateFlag(true);
        app()->setIsShowIndicator(false);
    }
    void TearDown() override {
        HostServices::install(nullptr);
        ApiTest::TearDown();
    }

    // The title scene running on a desktop host that grants the permissions or not, with the terms accepted on
    // an earlier run or not.
    void start(bool granted, bool agreedBefore) {
        DesktopHost::Settings settings;
        settings.grantPermissions = granted;
        HostServices::install(std::make_unique<DesktopHost>(settings));
        host = static_cast<DesktopHost*>(HostServices::get());
        seen = server.getBodies().size(); // the stub outlives the cases of a table
        user()->setIsAgreePolicy(agreedBefore);
        engine::Director::getInstance()->replaceScene(GameManager::getInstance()->prepareSceneTitle());
        frames(1);
        title = GameManager::getInstance()->getSceneTitle()->getLayerTitle();
    }

    // Through the terms (when asked) and the sign-in to the login's answer, then the gauge to its end.
    void toLoggedIn() {
        server.setAnswer(kTerms);
        frames(60);
        settle();
        if (NodePopUpPolicy* policy = title->getNodePopUpPolicy()) {
            frames(10);
            policy->callBackButtonCheckBox(0);
            policy->callBackButtonCheckBox(1);
            frames(30);
        }
        server.setAnswer(kLoggedIn);
        frames(30); // the sign-in answers on the next frame, the gauge's first quarter takes 0.35 s
        settle();
    }

    std::vector<std::string> protocols() {
        std::vector<std::string> names;
        const auto bodies = server.getBodies();
        for (size_t i = seen; i < bodies.size(); ++i) {
            const std::string& body = bodies[i];
            rapidjson::Document doc;
            doc.Parse(body.c_str());
            if (doc.IsObject() && doc.HasMember("requestProtocol")) names.push_back(doc["requestProtocol"].GetString());
        }
        return names;
    }

    static LayerPopUpCommon* common() { return GameManager::getInstance()->getLayerPopUpCommon(); }
    static void tap(const Vec2& p) {
        engine::Director::getInstance()->handleTouch(engine::EventTouch::Code::BEGAN, p);
        engine::Director::getInstance()->handleTouch(engine::EventTouch::Code::ENDED, p);
    }
    static void backKey() {
        engine::Director::getInstance()->handleKey(engine::KeyCode::BACK, true);
        engine::Director::getInstance()->handleKey(engine::KeyCode::BACK, false);
    }

    DesktopHost* host = nullptr;
    LayerTitle* title = nullptr;
    size_t seen = 0;
};

TEST_F(TitleTest, StartUpTakesThePermissionsAndTheTermsInTurn) {
    struct Case {
        bool granted, agreedBefore;
        const char* firstRequest; // after one second, "" for none
        int state;
    };
    for (const Case c : {Case{true, false, "protocolTermsR", 1}, Case{true, true, "", 1}, Case{false, false, "", 3}}) {
        SCOPED_TRACE(::testing::Message() << "granted " << c.granted << ", agreed before " << c.agreedBefore);
        SetUp();
        start(c.granted, c.agreedBefore);
        server.setAnswer(kTerms);
        frames(58);
        EXPECT_TRUE(protocols().empty()); // nothing before the first second has passed
        frames(3);
        settle();
        EXPECT_EQ(title->getStateTitle(), c.state);
        EXPECT_EQ(title->getSpritePermission()->isVisible(), !c.granted);
        const auto sent = protocols();
        if (*c.firstRequest) {
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(sent[0], c.firstRequest);
            ASSERT_NE(title->getNodePopUpPolicy(), nullptr);
        } else {
            EXPECT_TRUE(sent.empty());
            EXPECT_EQ(title->getNodePopUpPolicy(), nullptr);
        }
        if (c.agreedBefore) {
            // The sign-in answered, the gauge's first quarter ran: the login goes out with its gauge shown.
            frames(30);
            settle();
            ASSERT_EQ(protocols().size(), 1u);
            EXPECT_EQ(protocols()[0], "protocolLogin");
            EXPECT_TRUE(title->getSpriteGaugeFrame()->isVisible());
            EXPECT_TRUE(title->getSpriteTitle()->isVisible());
        }
        TearDown();
    }
}

TEST_F(TitleTest, RefusedPermissionsAreAskedAgainAtThePanelsButton) {
    start(false, true);
    frames(61);
    ASSERT_EQ(title->getStateTitle(), LayerTitle::kStateWaitPermission);
    // A touch beside the button does nothing.
    tap(Vec2(40, 900));
    frames(5);
    EXPECT_EQ(title->getStateTitle(), LayerTitle::kStateWaitPermission);
    EXPECT_EQ(GameManager::getInstance()->getLayerToastMessage()->getParent(), nullptr);

    tap(title->getNodeButtonPermission()->convertToWorldSpace(Vec2(70, 32)));
    frames(5);
    EXPECT_EQ(title->getStateTitle(), LayerTitle::kStateWaitPermission);
    ASSERT_NE(GameManager::getInstance()->getLayerToastMessage()->getLabelMessage(), nullptr);
    EXPECT_EQ(GameManager::getInstance()->getLayerToastMessage()->getLabelMessage()->getString(),
              "모든 권한요청에 동의가 필요합니다");

    // Granted at the second request: the panel goes and the sign-in follows.
    DesktopHost::Settings settings;
    HostServices::install(std::make_unique<DesktopHost>(settings));
    NodeButton::setButtonStateFlag(true);
    tap(title->getNodeButtonPermission()->convertToWorldSpace(Vec2(70, 32)));
    frames(5);
    EXPECT_EQ(title->getStateTitle(), LayerTitle::kStateBusy);
    EXPECT_FALSE(title->getSpritePermission()->isVisible());
}

TEST_F(TitleTest, TheTermsAcceptedLeadToTheLoginAndTheTouchToStart) {
    start(true, false);
    toLoggedIn();
    EXPECT_TRUE(user()->getIsAgreePolicy());
    EXPECT_EQ(protocols(), (std::vector<std::string>{"protocolTermsR", "protocolLogin"}));
    // A touch while the gauge still runs does nothing.
    tap(Vec2(270, 300));
    frames(1);
    EXPECT_NE(dynamic_cast<SceneTitle*>(engine::Director::getInstance()->getRunningScene()), nullptr);
    frames(140);
    EXPECT_EQ(title->getStateTitle(), LayerTitle::kStateWaitStart);
    EXPECT_FALSE(title->getSpriteGaugeFrame()->isVisible());
    EXPECT_TRUE(title->getSpriteTouchToStart()->isVisible());
    EXPECT_TRUE(app()->getIsShowIndicator());
    // The runners come from the login on: two to four every 0.1 s, from the horizon inside the lanes' bounds.
    EXPECT_FALSE(title->getListCharacter().empty());
    for (int round = 0; round < 50; ++round) {
        const size_t before = title->getListCharacter().size();
        title->frameLoop(0.1f);
        const size_t added = title->getListCharacter().size() - before;
        EXPECT_GE(added, 2u);
        EXPECT_LE(added, 4u);
        for (size_t i = before; i < title->getListCharacter().size(); ++i) {
            NodeCharacter* runner = title->getListCharacter().at(i);
            EXPECT_GE(runner->getPositionX(), 120);
            EXPECT_LE(runner->getPositionX(), 420);
            EXPECT_FLOAT_EQ(runner->getPositionY(), 580);
            EXPECT_FLOAT_EQ(runner->getScale(), 0.3f);
        }
    }
    // Each leaves the list and the layer once it has run its four seconds.
    title->stopFrameLoop();
    frames(245);
    EXPECT_TRUE(title->getListCharacter().empty());
}

TEST_F(TitleTest, TheTouchToStartLeadsByTheMembersGrade) {
    struct Case {
        int grade;
        bool toMenu;
    };
    for (const Case c : {Case{0, false}, Case{-1, false}, Case{1, true}, Case{2, true}}) {
        SCOPED_TRACE(c.grade);
        SetUp();
        start(true, true);
        toLoggedIn();
        frames(140);
        ASSERT_EQ(title->getStateTitle(), LayerTitle::kStateWaitStart);
        user()->getObjectMemberData()->setMemberGrade(c.grade);
        // The notice the title opened on the host takes the first tap.
        tap(Vec2(270, 300));
        frames(1);
        tap(Vec2(270, 300));
        EXPECT_EQ(title->getStateTitle(), LayerTitle::kStateBusy);
        tap(Vec2(270, 300)); // a second touch cannot start the game twice
        frames(3);
        engine::Scene* running = engine::Director::getInstance()->getRunningScene();
        EXPECT_EQ(dynamic_cast<SceneMenu*>(running) != nullptr, c.toMenu);
        EXPECT_EQ(dynamic_cast<SceneRegister*>(running) != nullptr, !c.toMenu);
        TearDown();
    }
}

TEST_F(TitleTest, ARefusedLoginShowsItsMessageAndTheTitleStaysBusy) {
    start(true, true);
    server.setAnswer(R"({"resultCode":0,"resultMessage":"서버 점검 중입니다."})");
    frames(61 + 30);
    settle();
    frames(10);
    EXPECT_EQ(common()->getState(), LayerPopUpBase::kStateOpen);
    EXPECT_EQ(common()->getLabelMessage()->getString(), "서버 점검 중입니다.");
    EXPECT_EQ(title->getStateTitle(), LayerTitle::kStateBusy);
    common()->closePopUpNow();
    tap(Vec2(270, 300));
    frames(3);
    EXPECT_EQ(title->getStateTitle(), LayerTitle::kStateBusy);
    EXPECT_NE(dynamic_cast<SceneTitle*>(engine::Director::getInstance()->getRunningScene()), nullptr);
}

TEST_F(TitleTest, AnAppTooOldOpensTheUpdatePopupWithTheServersAddress) {
    start(true, true);
    server.setAnswer(R"({"resultCode":2,"resultMessage":"새 버전이 있습니다.\\n업데이트 해주세요.",)"
                     R"("downLoadURL":"https://example.org/runner"})");
    frames(61 + 30);
    settle();
    frames(10);
    NodePopUpUpdate* update = title->getNodePopUpUpdate();
    EXPECT_EQ(update->getPopUpState(), NodePopUpUpdate::kStateOpen);
    EXPECT_EQ(update->getUpdateURL(), "https://example.org/runner");
    EXPECT_EQ(update->getLabelText()->getString(), "새 버전이 있습니다.\n업데이트 해주세요.");
    EXPECT_EQ(title->getStateTitle(), LayerTitle::kStateBusy);
}

TEST_F(TitleTest, TheBackKeyOffersToQuitAtAnyTime) {
    start(true, true);
    // Before the permissions, and while the login is on its way.
    for (int wait : {10, 80}) {
        frames(wait);
        backKey();
        frames(10);
        EXPECT_EQ(common()->getState(), LayerPopUpBase::kStateOpen) << wait;
        EXPECT_EQ(common()->getLabelMessage()->getString(), "종료 하시겠습니까?");
        common()->closePopUpNow();
    }
}

TEST(TitleRunners, FanOutFromTheCentre) {
    struct Case {
        float x, target;
    };
    for (const Case c : {Case{120, -255}, Case{270, 270}, Case{420, 795}, Case{200, 25}})
        EXPECT_FLOAT_EQ(LayerTitle::runnerTargetX(c.x), c.target) << c.x;
}

// The keyboard alone from the touch to start: a tap key closes the notice the title opened on the desktop
// host (and goes no further), the next starts the game, and a third cannot start it twice.
TEST_F(TitleTest, ATapKeyClosesTheNoticeThenStartsAsTheTouchDoes) {
    start(true, true);
    toLoggedIn();
    frames(140);
    ASSERT_EQ(title->getStateTitle(), LayerTitle::kStateWaitStart);
    user()->getObjectMemberData()->setMemberGrade(2);
    auto press = [](engine::KeyCode key) {
        engine::Director::getInstance()->handleKey(key, true);
        engine::Director::getInstance()->handleKey(key, false);
    };
    press(engine::KeyCode::SPACE);
    frames(1);
    EXPECT_EQ(title->getStateTitle(), LayerTitle::kStateWaitStart);
    press(engine::KeyCode::ENTER);
    EXPECT_EQ(title->getStateTitle(), LayerTitle::kStateBusy);
    press(engine::KeyCode::PAD_A);
    frames(3);
    EXPECT_NE(dynamic_cast<SceneMenu*>(engine::Director::getInstance()->getRunningScene()), nullptr);
}
