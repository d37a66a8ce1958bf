// The desktop host: each service against the real game objects, files in the test's writable folder and
// stepped time.
#include "GameTest.h"

#include "api/ApplicationAndroid.h"
#include "api/ApplicationManager.h"
#include "data/UserData.h"
#include "desktop/DesktopHost.h"
#include "desktop/LayerHostOverlay.h"
#include "desktop/LayerHostTextInput.h"
#include "ui/GameManager.h"
#include "ui/LayerPopUpBase.h"
#include "ui/LayerPopUpIndicator.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using engine::Director;
using engine::EventTouch;
using engine::Vec2;

namespace {

// Fixture for tests that need a running scene: a HostServices implementation is installed per test
// and driven through ApplicationManager, while stepped frames stand in for time.
class DesktopHostTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // The scheduled notification ids live in this singleton, so without the reset one test's
        // ids would show up in the next test's list.
        UserData::resetInstanceForTests();
        app()->resetHostBridgeForTests();
        scene = runScene();
    }
    void TearDown() override {
        // The installed host goes before the base class takes down the game objects. Pointers
        // returned by install() must not be used after this.
        HostServices::install(nullptr);
        app()->resetHostBridgeForTests();
        GameTest::TearDown();
    }
    // HostServices takes ownership of the host. The returned pointer is only a view of it, good
    // while that host stays installed; a test calls install() again to play the next launch.
    DesktopHost* install(DesktopHost::Settings settings = {}) {
        settings.browserCommand = "true"; // never a real browser from a test
        auto host = std::make_unique<DesktopHost>(settings);
        // Taken before the move, which leaves `host` empty.
        DesktopHost* raw = host.get();
        HostServices::install(std::move(host));
        return raw;
    }
    static ApplicationManager* app() { return ApplicationManager::getInstance(); }
    // Counts direct children of the scene only, so an overlay nested deeper would be missed.
    int overlays() const {
        int n = 0;
        for (engine::Node* child : scene->getChildren())
            if (dynamic_cast<LayerHostOverlay*>(child)) ++n;
        return n;
    }
    // A file that does not exist also reads as "", so an expected "" does not tell an empty file
    // from an absent one.
    std::string slurp(const char* name) const {
        std::ifstream in(file(name));
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }
    // Takes two frames, one for the press and one for the release; tests that count frames must
    // add them.
    static void tap(const Vec2& point) {
        Director::getInstance()->queueTouch(EventTouch::Code::BEGAN, point);
        frames(1);
        Director::getInstance()->queueTouch(EventTouch::Code::ENDED, point);
        frames(1);
    }
    engine::Scene* scene = nullptr;
};

TEST_F(DesktopHostTest, VideoWithNoNetworkFailsAtOnceAndHidesTheIndicator) {
    DesktopHost::Settings settings;
    settings.videoAds = false;
    install(settings);
    LayerPopUpIndicator* indicator = LayerPopUpIndicator::create();
    // create() hands over no lasting reference, so the test holds its own across the frames it
    // steps and gives it back at the end.
    indicator->retain();
    GameManager::getInstance()->setLayerPopUpIndicator(indicator);
    indicator->showIndicator();
    ASSERT_EQ(indicator->getState(), LayerPopUpBase::kStateOpen);

    int successes = 0, failures = 0;
    app()->showVideoAD(
        LifeToken::game(), [&] { ++successes; }, [&] { ++failures; });
    // Checked before any frame is stepped: with no network the failure callback runs inside
    // showVideoAD itself. The 30 frames further down only show that no success follows late.
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(indicator->getState(), LayerPopUpBase::kStateClosed);
    EXPECT_EQ(overlays(), 0);
    frames(30);
    EXPECT_EQ(successes, 0);

    // The manager lets go of the indicator before the test drops its reference, so it is not left
    // pointing at a destroyed object.
    GameManager::getInstance()->setLayerPopUpIndicator(nullptr);
    indicator->release();
}

TEST_F(DesktopHostTest, VideoOverlayReportsTheFinishedVideoAfterItsSeconds) {
    DesktopHost::Settings settings;
    settings.videoSeconds = 2;
    install(settings);
    int successes = 0, failures = 0;
    app()->showVideoAD(
        LifeToken::game(), [&] { ++successes; }, [&] { ++failures; });
    EXPECT_EQ(overlays(), 1);
    tap(Vec2(270, 480)); // a rewarded video cannot be tapped away
    frames(117);         // 119 frames in all, short of the 2 s
    EXPECT_EQ(overlays(), 1);
    EXPECT_EQ(successes, 0);
    // Brings the total to 2 + 117 + 13 = 132 frames, 12 past the 120 that make 2 s at 60 a second.
    frames(13);
    EXPECT_EQ(overlays(), 0);
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(failures, 0);
}

TEST_F(DesktopHostTest, NotificationBookkeepingAndItsFiles) {
    install();
    std::vector<int>* ids = UserData::getInstance()->getVectorScheduledPush();
    // The arguments are the delay, the text and the id; a line in the file is id, tab, delay, tab,
    // text. A line break in the text becomes a space, because a record must stay on one line.
    app()->localPush(43200, "첫 알림", 0);
    app()->localPush(10, "둘째\n알림", 7);
    app()->localPush(5, "다시", 0); // already scheduled: the list stays, the pending one is replaced
    EXPECT_EQ(*ids, (std::vector<int>{0, 7}));
    // Scheduling id 0 again drops its old line and appends the new one, so the file runs 7, 0
    // while the id list keeps its order 0, 7.
    EXPECT_EQ(slurp(DesktopHost::kNotificationFile), "7\t10\t둘째 알림\n0\t5\t다시\n");

    app()->cancelPush(7);
    EXPECT_EQ(*ids, (std::vector<int>{0}));
    EXPECT_EQ(slurp(DesktopHost::kNotificationFile), "0\t5\t다시\n");

    // The saved list comes back in the next launch, which cancels it all.
    app()->localPush(1, "셋", 3);
    UserData::getInstance()->saveScheduledPushData();
    UserData::resetInstanceForTests();
    UserData::getInstance()->loadScheduledPushData();
    // Fetched again because the earlier pointer belonged to the instance that was just reset.
    ids = UserData::getInstance()->getVectorScheduledPush();
    EXPECT_EQ(*ids, (std::vector<int>{0, 3}));
    app()->cancelPushAll();
    EXPECT_TRUE(ids->empty());
    EXPECT_EQ(slurp(DesktopHost::kNotificationFile), "");
}

TEST_F(DesktopHostTest, ADamagedNotificationFileKeepsOnlyWholeLines) {
    install();
    // Written after install(), so the host has to read the file when the next notification is
    // scheduled. Kept are lines with a whole id, a delay and both tabs, even with empty text as in
    // id 6. Dropped are the blank fields, the id "x", id 5 without a delay, an id too big for an
    // int, and the tail of stray bytes. That tail needs its explicit length because it begins with
    // a null byte.
    std::ofstream(file(DesktopHost::kNotificationFile), std::ios::binary)
        << "4\t60\tgood\n\t\t\nx\t1\tbad id\n5\t\n99999999999\t1\ttoo big\n6\t2\t\n"
        << std::string("\0\xff", 2);
    app()->localPush(3, "new", 8);
    EXPECT_EQ(slurp(DesktopHost::kNotificationFile), "4\t60\tgood\n6\t2\t\n8\t3\tnew\n");
}

TEST_F(DesktopHostTest, OnlyHttpAndHttpsUrlsOpen) {
    DesktopHost* host = install();
    struct Case {
        const char* url;
        bool opens;
    };
    // The scheme matches in either case and something must follow it; a space, a line break or a
    // leading dash refuses the whole address. openUrl has to give the same verdict as the check.
    for (const Case& c :
         {Case{"https://example.com/store?id=1", true}, Case{"HTTP://example.com", true},
          Case{"file:///etc/passwd", false}, Case{"javascript:alert(1)", false}, Case{"market://details?id=x", false},
          Case{"https://", false}, Case{"https://example.com/a b", false}, Case{"https://example.com/\n--x", false},
          Case{"-https://example.com", false}, Case{"", false}}) {
        EXPECT_EQ(DesktopHost::isOpenableUrl(c.url), c.opens) << c.url;
        EXPECT_EQ(host->openUrl(c.url), c.opens) << c.url;
    }
}

TEST_F(DesktopHostTest, TextDialogAnswersOnOkAndNotOnCancel) {
    DesktopHost* host = install();
    std::vector<std::string> answers;
    auto ask = [&] {
        app()->openTextInput(
            LifeToken::game(), "닉네임 입력", "닉네임을 입력해주세요", "Ok", "Cancel",
            [&](const std::string& text) { answers.push_back(text); }, true);
    };
    ask();
    ASSERT_TRUE(host->isTextInputOpen());
    // The dialog closes at once but the answer comes 12 frames later: still nothing after 11,
    // there after one more.
    EXPECT_TRUE(host->answerTextInput("달리는곰"));
    EXPECT_FALSE(host->isTextInputOpen());
    frames(11);
    EXPECT_TRUE(answers.empty());
    frames(1);
    EXPECT_EQ(answers, (std::vector<std::string>{"달리는곰"}));
    EXPECT_FALSE(host->answerTextInput("nobody asked"));

    // Cancel (its button sits left of OK under the field).
    ask();
    tap(Vec2(165, 367));
    EXPECT_FALSE(host->isTextInputOpen());
    // Well past the 12 frames an answer takes, so a cancel that answered after all would be
    // caught.
    frames(30);
    EXPECT_EQ(answers.size(), 1u);
}

TEST(LayerHostTextInputEditing, TypingComposingAndDeleting) {
    // No fixture here, so the test resets the director itself; the dialog is used without being
    // added to a scene.
    engine::Director::getInstance()->reset();
    std::string entered;
    LayerHostTextInput* dialog = LayerHostTextInput::create(
        "t", "m", "Ok", "Cancel", [&](const std::string& text) { entered = text; }, nullptr);
    dialog->retain();
    // The tab and the control character are dropped, the letters around them kept.
    dialog->insertText("곰\t돌\x01이");
    EXPECT_EQ(dialog->getText(), "곰돌이");
    dialog->setComposition("ㅎ");
    dialog->deleteBackward(); // the input method's syllable is its own
    EXPECT_EQ(dialog->getText(), "곰돌이");
    dialog->insertText("하");
    // Inserting text ended the composition, so deleting works again. Two deletions take "곰돌이하" to
    // "곰돌", a whole syllable at a time although each is three bytes in UTF-8.
    dialog->deleteBackward();
    dialog->deleteBackward();
    EXPECT_EQ(dialog->getText(), "곰돌");
    // Text over the limit is cut, not refused. The limit counts characters, not bytes: the two
    // syllables use up two places, leaving kMaxCharacters - 2 for the letters.
    dialog->insertText(std::string(100, 'a'));
    EXPECT_EQ(dialog->getText(), "곰돌" + std::string(LayerHostTextInput::kMaxCharacters - 2, 'a'));
    dialog->accept();
    EXPECT_EQ(entered, dialog->getText());
    dialog->release();
}

TEST_F(DesktopHostTest, DeviceIdIsMadeOnceAndKept) {
    install();
    const std::string id = ApplicationAndroid::getInstance()->getDeviceID();
    EXPECT_EQ(id.size(), 32u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
    install(); // the next launch
    // The host is a new object, so the same id can only have come from what the first one stored.
    EXPECT_EQ(app()->getDeviceID(), id);
    EXPECT_EQ(ApplicationAndroid::getInstance()->getDeviceCtn(), 0);
    EXPECT_STRNE(ApplicationAndroid::getInstance()->getDeviceModel(), "");
    EXPECT_STRNE(ApplicationAndroid::getInstance()->getOsVersion(), "");

    // The temporary stream closes at the end of this statement, so the bad contents are on disk
    // before the next host starts.
    std::ofstream(file(DesktopHost::kDeviceIdFile)) << "not an id";
    install();
    const std::string replaced = app()->getDeviceID();
    EXPECT_NE(replaced, id);
    EXPECT_EQ(replaced.size(), 32u);
}

TEST_F(DesktopHostTest, PermissionsAndSignInAnswerOnTheNextFrame) {
    for (bool grant : {true, false}) {
        DesktopHost::Settings settings;
        settings.grantPermissions = grant;
        install(settings);
        EXPECT_EQ(app()->isPermissionSuccess(), grant);
        int granted = 0, refused = 0, signedIn = 0;
        app()->checkPermission(
            LifeToken::game(), [&] { ++granted; }, [&] { ++refused; });
        app()->googlePlayServiceLogin(LifeToken::game(), [&] { ++signedIn; });
        // Nothing may answer inside the call itself; the callers get their answer from the next
        // frame. Sign-in succeeds whether or not permissions are granted.
        EXPECT_EQ(granted + refused + signedIn, 0);
        frames(1);
        EXPECT_EQ(granted, grant ? 1 : 0);
        EXPECT_EQ(refused, grant ? 0 : 1);
        EXPECT_EQ(signedIn, 1);
    }
}

TEST_F(DesktopHostTest, OverlaysAndTheAnalyticsLog) {
    install();
    app()->showDisplayAD();
    app()->openNotice(42);
    EXPECT_EQ(overlays(), 2);
    tap(Vec2(270, 480)); // a tap closes the top one
    EXPECT_EQ(overlays(), 1);
    // Another spot than before: the overlay closes wherever it is tapped.
    tap(Vec2(10, 10));
    EXPECT_EQ(overlays(), 0);

    app()->retention("store_refresh_cash");
    app()->retention("arena_enter_3\nforged line");
    // The line break inside the second event became a space, so one event stays one line.
    EXPECT_EQ(slurp(DesktopHost::kAnalyticsFile), "store_refresh_cash\narena_enter_3 forged line\n");
}

} // namespace

namespace {

// The Back key goes to the topmost thing that takes it: an overlay or the text dialog takes it (the board closes,
// the dialog cancels, a video plays on) and the screen under them never hears it; with neither up the screen does.
TEST_F(DesktopHostTest, BackGoesToTheOverlayOrTheTextDialogAndNoFurther) {
    DesktopHost* host = install();
    int heardBelow = 0;
    engine::Node* screen = engine::Node::create();
    scene->addChild(screen, 0);
    auto* below = engine::EventListenerKeyboard::create();
    // Adds 1 for Back and 0 for other keys, on release, which is why back() sends both the press
    // and the release.
    below->onKeyReleased = [&](engine::KeyCode key, engine::Event*) { heardBelow += key == engine::KeyCode::BACK; };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(below, screen);
    auto back = [] {
        Director::getInstance()->handleKey(engine::KeyCode::BACK, true);
        Director::getInstance()->handleKey(engine::KeyCode::BACK, false);
        frames(1);
    };

    app()->showBoard("곰", 7);
    ASSERT_EQ(overlays(), 1);
    back();
    EXPECT_EQ(overlays(), 0);
    EXPECT_EQ(heardBelow, 0);

    int answers = 0;
    app()->openTextInput(
        LifeToken::game(), "닉네임 입력", "닉네임을 입력해주세요", "Ok", "Cancel",
        [&](const std::string&) { ++answers; }, true);
    ASSERT_TRUE(host->isTextInputOpen());
    back();
    EXPECT_FALSE(host->isTextInputOpen());
    frames(30);
    EXPECT_EQ(answers, 0);
    EXPECT_EQ(heardBelow, 0);

    int watched = 0;
    app()->showVideoAD(
        LifeToken::game(), [&] { ++watched; }, [] {});
    ASSERT_EQ(overlays(), 1);
    back(); // a video is not cut short
    EXPECT_EQ(overlays(), 1);
    EXPECT_EQ(heardBelow, 0);
    // Four seconds of frames outlast the default video, which then closes by itself.
    frames(60 * 4);
    EXPECT_EQ(overlays(), 0);

    back();
    // Also shows that the listener works, without which the zeros above would prove nothing.
    EXPECT_EQ(heardBelow, 1);
    // The listener refers to the local counter, so it must be gone before the test returns.
    Director::getInstance()->getEventDispatcher()->removeEventListener(below);
}

} // namespace
