/*
 * Plays scripted touches and direct calls against the list view and the page view, then checks
 * what was selected, how far the content moved, which entries are held and which are drawn.
 * Entries write their index into a vector of the fixture, so a gesture's outcome can be compared
 * with a table row. Each gesture runs press, moves, release, then a pause and a return to the
 * first entry, because the touch points in the tables assume unscrolled content. The item tests
 * compare the engine view's own list with the entry vector, and the drawing test counts visits to
 * a child of each entry.
 */
#include "UiGameTest.h"

#include "ui/ScrollListView.h"
#include "ui/ScrollPageView.h"

#include "engine/platform/HeadlessView.h"

using namespace engine;

namespace {

// An entry that writes the index it was selected with.
class RecordingItem : public ListItem {
public:
    static RecordingItem* create(const Size& size, std::vector<int>* selected) {
        // The creation reference is handed to the autorelease pool, so after the next frame only
        // references taken by others keep the entry alive. removalReleases counts on this.
        auto* item = new RecordingItem(selected);
        item->init();
        item->setContentSize(size);
        item->autorelease();
        return item;
    }
    void onSelect(Touch*, int index) override { selected->push_back(index); }

private:
    explicit RecordingItem(std::vector<int>* log) : selected(log) {}
    // Points into the fixture and is not owned; the vector must outlive every entry that may still
    // be selected.
    std::vector<int>* selected;
};

// A touch: pressed at `from`, moved through `moves` one frame apart, released at the last point.
struct Gesture {
    const char* name;
    Vec2 from;
    std::vector<Vec2> moves;
    // Indices expected from onSelect, in order; empty when the gesture must select nothing.
    std::vector<int> selected;
    Vec2 scrolled; // how far the content moved before the release
};

} // namespace

// Shares the gesture player and the selection log between both views. The helpers are templates
// because they use calls that the two views offer under the same names.
class ScrollViewTest : public UiGameTest {
protected:
    template <class View> void fill(View* view, int count, const Size& size) {
        scene->addChild(view);
        // Every entry logs to the same vector, and entry i gets index i because entries are
        // appended in order.
        for (int i = 0; i < count; ++i) view->pushItem(RecordingItem::create(size, &selected));
    }

    // Runs one gesture and compares its selections and scroll distance with the row. The view must
    // stand at its first entry on the way in, and is put back there on the way out.
    template <class View> void play(View* view, const Gesture& g) {
        SCOPED_TRACE(g.name);
        selected.clear();
        Vec2 start = view->getInnerContainerPosition();
        press(g.from);
        frames(1);
        for (const Vec2& point : g.moves) {
            moveTo(point);
            // A frame after each move lets the view handle the points one at a time, as with a
            // real finger.
            frames(1);
        }
        // Read before the release, because inertia, bounce or page snapping may move the content
        // afterwards and blur the distance.
        Vec2 moved = view->getInnerContainerPosition() - start;
        // A gesture without moves is released where it was pressed.
        release(g.moves.empty() ? g.from : g.moves.back());
        EXPECT_EQ(selected, g.selected);
        EXPECT_FLOAT_EQ(moved.x, g.scrolled.x);
        EXPECT_FLOAT_EQ(moved.y, g.scrolled.y);
        EXPECT_EQ(view->getState(), 0);
        frames(60); // inertia, bounce and page snapping settle
        // The casts let one template serve both views: just the matching branch runs. Without this
        // return to the start, the next row's points would fall on other entries.
        if (auto* pages = dynamic_cast<ScrollPageView*>(view)) pages->setCurrentPageIndex(0);
        if (auto* list = dynamic_cast<ScrollListView*>(view)) list->jumpToTop();
    }

    std::vector<int> selected;
};

// 300 × 400 at (20, 100), entries 300 × 100 from the top: entry 0 covers y 400 to 500, entry 1 300 to 400.
TEST_F(ScrollViewTest, TheListSelectsOnATapAndScrollsWithoutSelectingOnADrag) {
    ScrollListView* list = ScrollListView::create(Rect(20, 100, 300, 400), ui::ScrollView::Direction::VERTICAL);
    fill(list, 10, Size(300, 100));
    // Ten points of travel still select, sixteen do not. Going from y 350 to 366 moves the content
    // by the full 16, while 16 points sideways neither scroll nor select. The last row travels
    // only 10 points, but goes from y 405 in entry 0 to 395 in entry 1, so nothing is selected.
    // The 16-point rows repeat their last point, which gives one frame at rest before the release.
    for (const Gesture& g : {
             Gesture{"10 points along", {170, 350}, {{170, 355}, {170, 360}}, {1}, {0, 0}},
             Gesture{"10 points across", {170, 450}, {{175, 450}, {180, 450}}, {0}, {0, 0}},
             Gesture{"16 points along", {170, 350}, {{170, 358}, {170, 366}, {170, 366}}, {}, {0, 16}},
             Gesture{"16 points across", {170, 350}, {{178, 350}, {186, 350}, {186, 350}}, {}, {0, 0}},
             Gesture{"from one entry onto the next", {170, 405}, {{170, 400}, {170, 395}}, {}, {0, 0}},
         })
        play(list, g);
}

// 400 × 300 at (20, 100), pages 200 × 300: page 0 is centred (x 120 to 320), page 1 follows (320 to 520).
TEST_F(ScrollViewTest, ThePagesSelectOnATapAndScrollWithoutSelectingOnADrag) {
    ScrollPageView* pages = ScrollPageView::create(Rect(20, 100, 400, 300), ui::ScrollView::Direction::HORIZONTAL);
    fill(pages, 3, Size(200, 300));
    // The same limits on the other axis. Moving from x 220 to 204 shifts the content by -16, and
    // 315 to 325 crosses the border between the pages at 320, so neither is selected.
    for (const Gesture& g : {
             Gesture{"10 points along", {220, 250}, {{215, 250}, {210, 250}}, {0}, {0, 0}},
             Gesture{"10 points across", {220, 250}, {{220, 255}, {220, 260}}, {0}, {0, 0}},
             Gesture{"16 points along", {220, 250}, {{212, 250}, {204, 250}, {204, 250}}, {}, {-16, 0}},
             Gesture{"16 points across", {220, 250}, {{220, 258}, {220, 266}, {220, 266}}, {}, {0, 0}},
             Gesture{"from one page onto the next", {315, 250}, {{320, 250}, {325, 250}}, {}, {0, 0}},
         })
        play(pages, g);
}

class ScrollViewItemsTest : public ScrollViewTest {
protected:
    // Only pushItem adds entries; the engine view's own ways add nothing.
    template <class View> void onlyPushItemAdds(View* view) {
        scene->addChild(view);
        view->setItemModel(ListItem::create());
        view->pushBackDefaultItem();
        view->insertDefaultItem(0);
        view->pushBackCustomItem(ListItem::create());
        view->insertCustomItem(ListItem::create(), 0);
        // The engine's item list, the entry vector and the inner container are checked separately,
        // since an entry left in just one of them would put them out of step.
        EXPECT_EQ(view->getItemModel(), nullptr);
        EXPECT_TRUE(view->getItems().empty());
        EXPECT_TRUE(view->getVectorListItem().empty());
        EXPECT_EQ(view->getInnerContainer()->getChildrenCount(), 0u);

        ListItem* item = ListItem::create();
        view->pushItem(item);
        ASSERT_EQ(view->getItems().size(), 1u);
        EXPECT_EQ(view->getListItem(0), item);
        EXPECT_EQ(view->getItemIndex(item), 0);
        // An index past the end gives null.
        EXPECT_EQ(view->getListItem(1), nullptr);
    }

    // Removing keeps the engine view and the entry vector in step and gives back every reference.
    template <class View> void removalReleases(View* view) {
        scene->addChild(view);
        std::vector<ListItem*> items;
        for (int i = 0; i < 3; ++i) {
            items.push_back(RecordingItem::create(Size(100, 100), &selected));
            // Keeps the entries valid after the view lets go of them, so they can still be
            // inspected and pushed again.
            items.back()->retain(); // the test's own
            view->pushItem(items.back());
        }
        frames(1); // the creation references are gone
        auto inStep = [&](std::vector<ListItem*> expected) {
            std::vector<ListItem*> inView, inVector;
            // The cast holds because every entry here came in through pushItem as a ListItem.
            for (ui::Widget* w : view->getItems()) inView.push_back(static_cast<ListItem*>(w));
            for (ListItem* item : view->getVectorListItem()) inVector.push_back(item);
            EXPECT_EQ(inView, expected);
            EXPECT_EQ(inVector, expected);
        };

        view->removeItem(1);
        inStep({items[0], items[2]});
        // A count of 1 is the test's own reference; a higher one would mean the view, its
        // container or the vector still holds the entry.
        EXPECT_EQ(items[1]->getReferenceCount(), 1u);
        EXPECT_EQ(items[1]->getParent(), nullptr);

        // A removed entry can be pushed again and goes to the end, so taking out items[0] next
        // leaves items[2], items[1].
        view->pushItem(items[1]);
        view->removeItem(items[0]);
        inStep({items[2], items[1]});
        EXPECT_EQ(items[0]->getReferenceCount(), 1u);

        view->pushItem(items[0]);
        view->removeAllItems();
        inStep({});
        EXPECT_EQ(view->getInnerContainer()->getChildrenCount(), 0u);
        for (ListItem* item : items) {
            EXPECT_EQ(item->getReferenceCount(), 1u);
            // Gives back the last reference, which destroys the entry.
            item->release();
        }
    }
};

TEST_F(ScrollViewItemsTest, OnlyPushItemAddsEntries) {
    onlyPushItemAdds(ScrollListView::create(Rect(0, 0, 300, 400), ui::ScrollView::Direction::VERTICAL));
    ScrollPageView* pages = ScrollPageView::create(Rect(0, 0, 400, 300), ui::ScrollView::Direction::HORIZONTAL);
    // Called before the shared checks, so their test for an empty view covers addPage as well.
    pages->addPage(ListItem::create());
    onlyPushItemAdds(pages);
}

TEST_F(ScrollViewItemsTest, RemovingEntriesReleasesThem) {
    removalReleases(ScrollListView::create(Rect(0, 0, 300, 400), ui::ScrollView::Direction::VERTICAL));
    removalReleases(ScrollPageView::create(Rect(0, 0, 400, 300), ui::ScrollView::Direction::HORIZONTAL));
}

namespace {

// A child that counts how often it is drawn: it is visited only when its entry is.
class CountingNode : public Node {
public:
    ENGINE_CREATE_FUNC(CountingNode)
    void visit(Renderer&, const DrawState&) override { ++visits; }
    int visits = 0;
};

} // namespace

// 300 × 400 at (20, 100), ten entries 300 × 100: four fill the window. An entry wholly outside a clipping view
// is not drawn; one partly inside is; a view that does not clip draws them all.
TEST_F(ScrollViewTest, OnlyEntriesInAClippingWindowAreDrawn) {
    HeadlessView* view = HeadlessView::create("list", Size(540, 960)); // frames are drawn only with a view
    Director::getInstance()->setOpenGLView(view);
    ScrollListView* list = ScrollListView::create(Rect(20, 100, 300, 400), ui::ScrollView::Direction::VERTICAL);
    fill(list, 10, Size(300, 100));
    std::vector<CountingNode*> counters;
    // Follows the entry vector, so counter i belongs to entry i.
    for (ListItem* item : list->getVectorListItem()) {
        counters.push_back(CountingNode::create());
        item->addChild(counters.back());
    }
    // Zeroes the counters, runs one frame and returns the indices of the entries visited in it, so
    // each call reports the current position alone.
    auto drawn = [&] {
        for (CountingNode* c : counters) c->visits = 0;
        frames(1);
        std::vector<int> shown;
        for (size_t i = 0; i < counters.size(); ++i)
            if (counters[i]->visits > 0) shown.push_back(static_cast<int>(i));
        return shown;
    };
    // Entry 4 starts exactly at the window's lower edge, y 100, and is not drawn.
    EXPECT_EQ(drawn(), (std::vector<int>{0, 1, 2, 3}));
    // Moving the content up by 150 shows the stretch from 150 to 550 below its top. Entry 1 (100
    // to 200) and entry 5 (500 to 600) are each half inside, so five whole or partial entries
    // become 1 to 5.
    list->getInnerContainer()->setPositionY(list->getInnerContainer()->getPositionY() + 150);
    EXPECT_EQ(drawn(), (std::vector<int>{1, 2, 3, 4, 5}));
    list->setClippingEnabled(false);
    // Entries 7 to 9 now lie below y 0 and are still visited.
    EXPECT_EQ(drawn().size(), 10u);
}
