/*
 * Checks a view that settles on one page of a horizontal row, whether moved by drag, flick, wheel
 * or call. Input sets it moving, frames let it come to rest, and a listener notes the current page
 * at each reported turn. The tests then compare the container's x offset, which falls by 400 a
 * page, and the list of reports. The index changes as soon as a scroll starts while the report
 * waits for arrival, so the frame at which each is read matters.
 */
#include "UiTest.h"

#include <algorithm>

using namespace engine;
using namespace engine::ui;

// Three pages 540 wide in a 540-wide view, overlapping by 140: page i is centred at offset −400 i.
class PageViewTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        pages = PageView::create();
        pages->setContentSize(Size(540, 535));
        pages->setPosition(0, 65);
        pages->setBounceEnabled(true);
        pages->setItemsMargin(-140);
        // At 60 frames a second this is 18 frames, which the waits in the tests build on.
        pages->setPageScrollDuration(0.3f);
        pages->addEventListener([this](Ref* sender, PageView::EventType type) {
            EXPECT_EQ(sender, pages);
            EXPECT_EQ(type, PageView::EventType::TURNING);
            turned.push_back(pages->getCurrentPageIndex());
        });
        scene->addChild(pages);
        for (int i = 0; i < 3; ++i) pages->addPage(box(540, 500));
    }
    float offset() const { return pages->getInnerContainerPosition().x; }
    Widget* page(int i) const { return pages->getItems()[static_cast<size_t>(i)]; }

    PageView* pages = nullptr;
    std::vector<int> turned; // the current page at each TURNING
};

TEST_F(PageViewTest, TheCurrentPageIsCentredWithItsNeighboursOverlapping) {
    EXPECT_EQ(pages->getCurrentPageIndex(), 0);
    for (int current : {0, 1, 2}) {
        pages->setCurrentPageIndex(current);
        EXPECT_FLOAT_EQ(worldLeft(page(current)), 0);
    }
    pages->setCurrentPageIndex(1);
    // Page 0 starts at -400 and ends at 140; page 2 starts at 400, so 140 points of each
    // neighbour's width lie within the view.
    EXPECT_FLOAT_EQ(worldLeft(page(0)) + 540, 140);
    EXPECT_FLOAT_EQ(worldLeft(page(2)), 400);
    EXPECT_TRUE(turned.empty()); // jumps do not report
}

TEST_F(PageViewTest, ADragEndsOnTheNearestPageOrTurnsWhenFastOrLongEnough) {
    struct Case {
        const char* what;
        int start;
        float distance; // finger travel along x
        int steps, hold;
        // 0 leaves the half-way rule in force, 200 of the 400 points between pages. With 100 a
        // slow drag of 120 turns and one of 80 does not.
        float threshold;
        bool bounce;
        int expected;
        bool reports = true; // false: the content never moved, so there is no turn to report
    };
    // Slow rows move 10 points a frame and then hold still for 10 frames, so distance alone
    // decides. Flicks move 20 a frame and let go at once: their 60 points are far short of half
    // way, yet the speed turns the page.
    const Case cases[] = {
        {"slow, under half way", 1, -150, 15, 10, 0, true, 1},
        {"slow, past half way", 1, -250, 25, 10, 0, true, 2},
        {"slow, past half way back", 1, 250, 25, 10, 0, true, 0},
        {"slow, past the custom threshold", 1, -120, 12, 10, 100, true, 2},
        {"slow, short of the custom threshold", 1, -80, 8, 10, 100, true, 1},
        {"fast flick forward", 1, -60, 3, 0, 0, true, 2},
        {"fast flick back", 1, 60, 3, 0, 0, true, 0},
        {"pulled before the first page", 0, 200, 20, 10, 0, true, 0},
        {"pushed before the first page without bounce", 0, 200, 20, 10, 0, false, 0, false},
        {"flicked past the last page", 2, -60, 3, 0, 0, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pages->setCurrentPageIndex(c.start);
        pages->setCustomScrollThreshold(c.threshold);
        pages->setBounceEnabled(c.bounce);
        // Drops the reports of the case before; the jump to the start page adds none.
        turned.clear();

        // The first page rests at 0, so a larger offset means content pulled past it.
        float widest = offset();
        const Vec2 from(270, 300), to(270 + c.distance, 300);
        press(from);
        frames(1);
        for (int i = 1; i <= c.steps; ++i) {
            // The cast keeps i / steps from being an integer division, which would leave the
            // finger at the start until the last step.
            moveTo(from + (to - from) * (static_cast<float>(i) / c.steps));
            frames(1);
            widest = std::max(widest, offset());
        }
        frames(c.hold);
        release(to);
        frames(60);

        EXPECT_EQ(pages->getCurrentPageIndex(), c.expected);
        EXPECT_FLOAT_EQ(offset(), -400.0f * c.expected);
        // A drag that falls back to the page it began on still reports once, because the content
        // moved.
        EXPECT_EQ(turned, c.reports ? std::vector<int>{c.expected} : std::vector<int>{});
        if (c.start == 0 && c.distance > 0) {
            if (c.bounce)
                EXPECT_GT(widest, 0);
            else
                EXPECT_FLOAT_EQ(widest, 0);
        }
    }
}

TEST_F(PageViewTest, ScrollToPageTakesTheDurationAndReportsOnArrival) {
    pages->setPageScrollDuration(0.5f);
    pages->scrollToPage(2);
    EXPECT_EQ(pages->getCurrentPageIndex(), 2);
    // The 0.5 s take 30 frames, so this stops one short of arrival.
    frames(29);
    EXPECT_GT(offset(), -800);
    EXPECT_LT(offset(), -400); // eased out: most of the way early
    EXPECT_TRUE(turned.empty());
    frames(1);
    EXPECT_FLOAT_EQ(offset(), -800);
    EXPECT_EQ(turned, std::vector<int>{2});
    frames(30);
    EXPECT_EQ(turned.size(), 1u);

    // A scroll replaced on the way reports only where the last one arrives.
    pages->scrollToPage(0);
    // Only 5 of the 30 frames, so the scroll to page 0 is cut off and must leave no report.
    frames(5);
    pages->scrollToPage(1);
    frames(60);
    EXPECT_EQ(turned, (std::vector<int>{2, 1}));
    EXPECT_FLOAT_EQ(offset(), -400);
}

TEST_F(PageViewTest, ATouchThatMovesNothingReportsNothing) {
    press(Vec2(270, 300));
    frames(3);
    release(Vec2(270, 300));
    frames(30);
    EXPECT_TRUE(turned.empty());
    EXPECT_EQ(pages->getCurrentPageIndex(), 0);

    // Catching a scroll on the way ends it unreported; the snap after the touch reports once.
    pages->scrollToPage(1);
    frames(5);
    press(Vec2(270, 300));
    release(Vec2(270, 300));
    frames(60);
    EXPECT_EQ(turned, std::vector<int>{1});
    EXPECT_FLOAT_EQ(offset(), -400);
}

TEST_F(PageViewTest, ADisabledPageViewIgnoresTouches) {
    pages->setEnabled(false);
    // The same 60 points in 3 moves turn a page when the view is enabled.
    drag(Vec2(270, 300), Vec2(210, 300), 3, 0);
    frames(60);
    EXPECT_EQ(pages->getCurrentPageIndex(), 0);
    EXPECT_FLOAT_EQ(offset(), 0);
    EXPECT_TRUE(turned.empty());
}

TEST_F(PageViewTest, TheWheelTurnsAPageANotchAndReportsOnArrival) {
    const Vec2 on(270, 300);
    wheel(on, -1); // down: the next page
    EXPECT_EQ(pages->getCurrentPageIndex(), 1);
    // The turn's 18 frames are not over at 17 and are by 19, so the report falls between the two
    // checks.
    frames(17);
    EXPECT_TRUE(turned.empty()); // on the way for the page scroll duration
    frames(2);
    EXPECT_EQ(turned, std::vector<int>{1});
    EXPECT_FLOAT_EQ(worldLeft(page(1)), 0);

    wheel(on, -1);
    frames(20);
    wheel(on, -1); // past the last page: nothing
    frames(20);
    wheel(on, 2); // up, however far: one page back
    frames(20);
    // The notch at the last page left no entry, and the event of two notches turned a single page.
    EXPECT_EQ(turned, (std::vector<int>{1, 2, 1}));
    EXPECT_FLOAT_EQ(worldLeft(page(1)), 0);

    // The view begins at y 65, so this point misses it.
    wheel(Vec2(270, 30), -1); // below the view
    frames(20);
    EXPECT_EQ(pages->getCurrentPageIndex(), 1);
}
