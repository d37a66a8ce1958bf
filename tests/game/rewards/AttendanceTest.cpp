// The attendance card against a stub API peer: what it stamps, what a claim sends and shows, and which touches
// it takes.
#include "rewards/AttendanceTest.h"

#include "data/ObjectAttendanceRewardDB.h"
#include "engine/event/EventListener.h"
#include "engine/platform/OffscreenView.h"
#include "engine/scene/Label.h"
#include "engine/scene/TextureCache.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include <filesystem>

using namespace engine;

namespace {

TEST_F(AttendanceTest, StampsAndClaimsByDayCount) {
    struct Case {
        const char* name;
        int days;
        bool isReward;
        int presses;
        const char* before;
        const char* after;
        int sent;
        const char* toast;
    };
    const Case cases[] = {
        {"today not yet taken", 3, false, 1, "11000000", "11100000", 1, kTextRewarded},
        {"today taken", 3, true, 1, "11100000", "11100000", 0, kTextAlreadyTaken},
        {"pressed again after the claim", 3, false, 2, "11000000", "11100000", 1, kTextAlreadyTaken},
        {"the last stamp", 8, false, 1, "11111110", "11111111", 1, kTextRewarded},
        {"not counted yet", 0, false, 1, "00000000", "00000000", 0, "(none)"},
        {"past the card, not yet taken", 9, false, 1, "11111111", "11111111", 1, kTextRewarded},
        {"past the card, taken", 9, true, 1, "11111111", "11111111", 0, kTextAlreadyTaken},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openAndWait(c.days, c.isReward);
        EXPECT_EQ(stamps(), c.before);
        const int sentBefore = claimsSent();
        for (int i = 0; i < c.presses; ++i) claim();
        EXPECT_EQ(stamps(), c.after);
        EXPECT_EQ(claimsSent() - sentBefore, c.sent);
        EXPECT_EQ(toastShown(), c.toast);
        EXPECT_EQ(popup->getIsReward(), c.isReward || c.sent > 0);
        EXPECT_EQ(popup->getState(), LayerPopUpBase::kStateOpen);
        popup->closePopUp();
        frames(kClosingFrames + kToastFrames);
        ASSERT_EQ(popup->getState(), LayerPopUpBase::kStateClosed);
    }
}

// A tap key presses the button that is next: today's reward while it is there to take, then the close; not a
// day the server has not counted (nothing to take: the close).
TEST_F(AttendanceTest, ATapKeyTakesTodaysRewardThenCloses) {
    struct Case {
        int days;
        bool isReward;
        const char* stamps;
        int sent;
    };
    for (const Case c : {Case{3, false, "11100000", 1}, Case{3, true, "11100000", 0}, Case{0, false, "00000000", 0}}) {
        SCOPED_TRACE(testing::Message() << c.days << " days, taken " << c.isReward);
        openAndWait(c.days, c.isReward);
        frames(60); // keys are heard a second after the card opened
        const int sentBefore = claimsSent();
        auto press = [] {
            engine::Director::getInstance()->handleKey(engine::KeyCode::SPACE, true);
            engine::Director::getInstance()->handleKey(engine::KeyCode::SPACE, false);
            frames(kPressFrames);
            settle();
            frames(kStampFadeFrames);
        };
        if (!c.isReward && c.days > 0) {
            press();
            EXPECT_EQ(popup->getState(), LayerPopUpBase::kStateOpen);
        }
        EXPECT_EQ(stamps(), c.stamps);
        EXPECT_EQ(claimsSent() - sentBefore, c.sent);
        press();
        frames(kClosingFrames + kToastFrames);
        EXPECT_EQ(popup->getState(), LayerPopUpBase::kStateClosed);
    }
}

// The card keeps today's stamp after a refusal; only reopening it from the member's record takes it back.
TEST_F(AttendanceTest, ARefusedClaimShowsTheServersMessageInTheDialog) {
    server.setAnswer(R"({"resultCode":0,"resultMessage":"오늘은 출석 선물이 없습니다."})");
    openAndWait(3, false);
    tap(middleOf(popup->getNodeButtonReward()));
    frames(kPressFrames);
    EXPECT_EQ(stamps(), "11~00000");
    settle();
    frames(kOpeningFrames + kStampFadeFrames);
    EXPECT_EQ(claimsSent(), 1);
    EXPECT_EQ(dialog()->getParent(), scene);
    EXPECT_EQ(dialog()->getState(), LayerPopUpBase::kStateOpen);
    EXPECT_EQ(dialog()->getLabelMessage()->getString(), "오늘은 출석 선물이 없습니다.");
    EXPECT_EQ(toastShown(), "(none)");
    EXPECT_EQ(stamps(), "11100000");
    EXPECT_TRUE(popup->getIsReward());

    popup->closePopUp();
    frames(kClosingFrames);
    openAndWait(3, false);
    EXPECT_EQ(stamps(), "11000000");
}

TEST_F(AttendanceTest, OpeningWhileOpeningOrOpenChangesNothing) {
    popup->openPopUp(3, false);
    popup->openPopUp(5, true); // the same frame
    EXPECT_EQ(popup->getParent(), scene);
    EXPECT_EQ(popup->getLocalZOrder(), 2);
    frames(kOpeningFrames);
    EXPECT_EQ(popup->getState(), LayerPopUpBase::kStateOpen);
    popup->openPopUp(6, true);
    EXPECT_EQ(popup->getDays(), 3);
    EXPECT_FALSE(popup->getIsReward());
    EXPECT_EQ(stamps(), "11000000");
    EXPECT_EQ(popup->getState(), LayerPopUpBase::kStateOpen);
}

// Shown, the card takes every touch, pressing only its buttons and only once open; closed, it hears none.
TEST_F(AttendanceTest, TouchesAreTakenWhileShownAndNoneOnceClosed) {
    listenUnderEverything();
    EventListenerTouchOneByOne* listener = popup->getTouchListener();
    int heard = 0;
    auto handler = listener->onTouchBegan;
    listener->onTouchBegan = [&heard, handler](Touch* touch, Event* event) {
        ++heard;
        return handler(touch, event);
    };
    const Vec2 claimButton = middleOf(popup->getNodeButtonReward());
    const Vec2 closeButton = middleOf(popup->getNodeButtonClose());
    const Vec2 offButtons[] = {Vec2(270, 900), Vec2(270, 480), Vec2(20, 20), Vec2(445, 560)};

    popup->openPopUp(3, false);
    tap(claimButton); // still opening
    frames(kOpeningFrames + kPressFrames);
    for (const Vec2& point : offButtons) tap(point);
    frames(kPressFrames);
    settle();
    EXPECT_EQ(heard, 5);
    EXPECT_EQ(touchesBelow, 0);
    EXPECT_EQ(claimsSent(), 0);
    EXPECT_EQ(stamps(), "11000000");
    EXPECT_EQ(popup->getState(), LayerPopUpBase::kStateOpen);

    tap(closeButton);
    frames(kPressFrames + kClosingFrames);
    EXPECT_EQ(popup->getState(), LayerPopUpBase::kStateClosed);
    EXPECT_EQ(popup->getParent(), nullptr);
    heard = 0;
    for (const Vec2& point : {claimButton, closeButton, offButtons[0]}) tap(point);
    frames(kPressFrames);
    settle();
    EXPECT_EQ(heard, 0);
    EXPECT_EQ(touchesBelow, 3);
    EXPECT_EQ(claimsSent(), 0);
}

// For review: the card open on a plain black scene with today (day 3) not yet taken, saved under the build
// tree.
class AttendanceShots : public AttendanceTest {
protected:
    void SetUp() override {
        AttendanceTest::SetUp();
        view = OffscreenView::create("attendance", Size(540, 960));
        ASSERT_NE(view, nullptr);
        view->setDesignResolutionSize(540, 960, ResolutionPolicy::EXACT_FIT);
        Director::getInstance()->setOpenGLView(view);
        std::filesystem::create_directories(RUNNER_REWARDS_SHOTS_DIR);
    }
    void TearDown() override {
        AttendanceTest::TearDown();
        TextureCache::getInstance()->removeAllTextures();
    }
    // Draws one more frame and saves it.
    bool shot(const std::string& name) {
        bool saved = false;
        view->requestCapture(std::string(RUNNER_REWARDS_SHOTS_DIR) + "/" + name, [&saved](bool ok) { saved = ok; });
        frames(1);
        return saved;
    }
    OffscreenView* view = nullptr;
};

// The stamps are drawn on the card's day boxes: 10 points left of each stamp's centre, days 1 and 2 show the
// red stamp, days 3 to 8 the inside of the empty white box.
TEST_F(AttendanceShots, TheCardWithTodayNotYetTaken) {
    openAndWait(3, false);
    ASSERT_TRUE(shot("attendance.png"));
    for (int day = 1; day <= LayerPopUpAttendance::kStampCount; ++day) {
        SCOPED_TRACE(testing::Message() << "day " << day);
        const Color4B pixel = view->getPixelAt(Vec2(158 + 32 * (day - 1) - 10 + 0.5f, 527 + 0.5f));
        if (day < 3) {
            EXPECT_GT(pixel.r, 180);
            EXPECT_LT(pixel.g, 110);
        } else {
            EXPECT_GT(pixel.r + pixel.g + pixel.b, 740);
        }
    }
}

} // namespace

namespace {

// Every day shows its label above its stamp and the reward the table gives it under the stamp, each readable
// and within the card; days the table leaves out show none, and a table that changed shows on the next opening.
TEST_F(AttendanceTest, EachDayShowsItsLabelAndTheRewardTheTableGivesIt) {
    struct Row {
        int day, type, amount, level;
    };
    auto setTable = [](std::initializer_list<Row> rows) {
        auto* list = DataBase::getInstance()->getListAttendanceRewardDB();
        list->clear();
        for (const Row& r : rows) {
            ObjectAttendanceRewardDB* row = ObjectAttendanceRewardDB::create();
            row->setAttendance(r.day);
            row->setGiftType(r.type);
            row->setAmount(r.amount);
            row->setReserveInt(r.level);
            list->pushBack(row);
        }
    };
    // The texts of the labels standing over a day's column, top to bottom.
    auto column = [this](int day) {
        const float x = 158 + 32 * (day - 1);
        std::vector<std::pair<float, std::string>> found;
        std::function<void(Node*)> walk = [&](Node* node) {
            if (auto* label = dynamic_cast<Label*>(node); label && node->isVisibleInTree()) {
                const Rect box = label->getNodeToWorldTransform().apply(Rect(Vec2::ZERO, label->getContentSize()));
                const Rect card = popup->getSpriteCard()->getNodeToWorldTransform().apply(
                    Rect(Vec2::ZERO, popup->getSpriteCard()->getContentSize()));
                if (std::abs(box.getMidX() - x) < 1) {
                    EXPECT_GE(box.size.height, 13) << label->getString(); // readable, not a speck
                    EXPECT_TRUE(card.containsPoint(box.origin) &&
                                card.containsPoint(Vec2(box.getMaxX(), box.getMaxY())))
                        << label->getString();
                    found.emplace_back(-box.getMidY(), label->getString());
                }
            }
            for (Node* child : node->getChildren()) walk(child);
        };
        walk(popup);
        std::sort(found.begin(), found.end());
        std::vector<std::string> texts;
        for (auto& f : found) texts.push_back(f.second);
        return texts;
    };
    using Texts = std::vector<std::string>;
    setTable({{1, 0, 1500, 0}, {2, 1, 3, 0}, {4, 4, 2, 0}, {8, 2, 28, 1}});
    openAndWait(3, false);
    EXPECT_EQ(column(1), (Texts{"1일", "1,500"}));
    EXPECT_EQ(column(2), (Texts{"2일", "3"}));
    EXPECT_EQ(column(3), (Texts{"3일"}));
    EXPECT_EQ(column(4), (Texts{"4일", "x2"}));
    EXPECT_EQ(column(8), (Texts{"8일", "+1"}));
    popup->closePopUp();
    frames(kClosingFrames);

    setTable({{3, 0, 20000, 0}});
    openAndWait(3, false);
    EXPECT_EQ(column(1), (Texts{"1일"}));
    EXPECT_EQ(column(3), (Texts{"3일", "20,000"}));
}

} // namespace
