/*
 * Checks reference counting: when autoreleased objects die, and how many references the containers
 * hold. Instances are counted through Counted, and a stepped frame is what drains the autorelease
 * pool, so the tests read the count before and after frames. The pointers stay usable only while a
 * pool, a container or an explicit retain holds the object.
 */
#include "EngineTest.h"

using namespace engine;

namespace {
// Counts live instances so a test can see exactly when one is destroyed.
class Counted : public Ref {
public:
    static int alive;
    static Counted* create() {
        auto* c = new Counted();
        c->autorelease();
        return c;
    }
    Counted() { ++alive; }
    ~Counted() override { --alive; }
};
int Counted::alive = 0;

class Resurrecting : public Ref {
public:
    // Autoreleases a new object from inside the drain.
    ~Resurrecting() override { Counted::create(); }
};
} // namespace

class RefTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The counter is static and shared by the tests, so it is cleared once the director's
        // reset is over.
        Counted::alive = 0;
    }
};

TEST_F(RefTest, AutoreleasedObjectLivesUntilTheFrameEndsUnlessRetained) {
    Counted* kept = Counted::create();
    kept->retain();
    Counted::create();
    EXPECT_EQ(Counted::alive, 2);
    frames(1);
    // The drain took the pool's reference from both objects; only the retained one had another.
    EXPECT_EQ(Counted::alive, 1);
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    kept->release();
    EXPECT_EQ(Counted::alive, 0);
}

TEST_F(RefTest, ObjectAutoreleasedDuringTheDrainGoesWithTheNextOne) {
    auto* r = new Resurrecting();
    r->autorelease();
    frames(1); // destroys r, whose destructor autoreleases a Counted
    EXPECT_EQ(Counted::alive, 1);
    frames(1);
    EXPECT_EQ(Counted::alive, 0);
}

TEST_F(RefTest, ScopedPoolTakesWhatIsAutoreleasedWhileItLives) {
    {
        AutoreleasePool scoped;
        Counted::create();
        EXPECT_EQ(scoped.size(), 1u);
    }
    EXPECT_EQ(Counted::alive, 0);
}

TEST_F(RefTest, VectorHoldsOneReferencePerSlot) {
    RefVector<Counted> list;
    Counted* a = Counted::create();
    list.pushBack(a);
    list.pushBack(a);
    frames(1);
    // The pool's reference is gone, leaving one for each of the two slots. The copy below adds two
    // more until its scope ends.
    EXPECT_EQ(a->getReferenceCount(), 2u);
    {
        RefVector<Counted> copy = list;
        EXPECT_EQ(a->getReferenceCount(), 4u);
    }
    // Removes one of the two equal entries, not both.
    list.eraseObject(a);
    EXPECT_EQ(list.size(), 1u);
    list.clear();
    EXPECT_EQ(Counted::alive, 0);
}

TEST_F(RefTest, MapReplacesAndReleasesTheOldValue) {
    RefMap<int, Counted> map;
    Counted* first = Counted::create();
    map.insert(7, first);
    frames(1); // only the map holds it now
    EXPECT_EQ(Counted::alive, 1);
    // If the map let go of the old value before holding the new one, the count would reach zero
    // here and destroy the object.
    map.insert(7, first); // the same value again must survive
    EXPECT_EQ(map.at(7), first);
    EXPECT_EQ(first->getReferenceCount(), 1u);
    Counted* second = Counted::create();
    map.insert(7, second);
    frames(1);
    EXPECT_EQ(Counted::alive, 1); // first released
    EXPECT_EQ(map.at(7), second);
    EXPECT_EQ(map.at(8), nullptr);
    EXPECT_TRUE(map.erase(7));
    frames(1);
    EXPECT_EQ(Counted::alive, 0);
}

TEST_F(RefTest, OrderedMapIteratesByKey) {
    RefOrderedMap<int, Counted> map;
    // Keys go in out of order on purpose, so insertion order would fail the check.
    for (int key : {5, 1, 3}) map.insert(key, Counted::create());
    std::vector<int> keys;
    for (auto& entry : map) keys.push_back(entry.first);
    EXPECT_EQ(keys, (std::vector<int>{1, 3, 5}));
    frames(1);
    EXPECT_EQ(Counted::alive, 3);
    map.clear();
    EXPECT_EQ(Counted::alive, 0);
}
