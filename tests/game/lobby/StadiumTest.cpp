// The stadium tab of a real menu, stepped frame by frame against a stub API server and a raw-socket race
// peer: the admission rules, the race entry, the page dots, the page in front, the buttons and the ticker.
#include "api/ApiTest.h"
#include "net/RacePeer.h"

#include "app/SceneMenu.h"
#include "data/ObjectArenaDB.h"
#include "data/ObjectMemberQuest.h"
#include "data/ObjectPlayerInfo.h"
#include "host/HostServices.h"
#include "lobby/LayerMenu.h"
#include "lobby/NodeStadium.h"
#include "lobby/PageViewArena.h"
#include "net/TcpManager.h"
#include "net/TsThreadHelper.h"
#include "rewards/LayerPopUpQuest.h"
#include "rewards/LayerPopUpRanking.h"
#include "store/LayerPopUpStore.h"
#include "ui/LayerPopUpCommon.h"
#include "ui/LayerToastMessage.h"
#include "ui/NodeButton.h"
#include "ui/ScrollPageView.h"

#include "engine/platform/HeadlessView.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"

#include <map>

using engine::Vec2;

namespace {

// What the stadium asks of the host, and what the session looked like when it did.
class StadiumHost : public HostServices {
public:
    // Copies the arena ID and the room's size at the moment of the call, so that a test can tell
    // whether the event went out before or after the session was changed. A later event overwrites
    // both values, while events keeps the whole sequence.
    void retention(const std::string& event) override {
        events.push_back(event);
        arenaAtEvent = UserData::getInstance()->getArenaID();
        roomAtEvent = UserData::getInstance()->getListRoomPlayerInfo()->size();
    }
    void showBoard(const std::string& nickname, int64_t memberUID) override {
        boards.emplace_back(nickname, memberUID);
    }
    std::vector<std::string> events;
    int arenaAtEvent = 0;
    size_t roomAtEvent = 0;
    std::vector<std::pair<std::string, int64_t>> boards;
};

// Arena IDs 1, 2, 3 with these fees.
constexpr int kFees[] = {100, 1000, 10000};

} // namespace

// The table tests call SetUp() and TearDown() again for each case, inside the pair the framework
// itself runs. Both therefore have to bear running twice in a row, and whatever a case leaves
// behind has to be reset here.
class StadiumTest : public ApiTest {
protected:
    void SetUp() override {
        ApiTest::SetUp();
        view = engine::HeadlessView::create("stadium", engine::Size(540, 960));
        view->setDesignResolutionSize(540, 960, engine::ResolutionPolicy::EXACT_FIT);
        engine::Director::getInstance()->setOpenGLView(view);
        // The tests read a non-null socket as "the race was entered", so a connection left from an
        // earlier case would count as an entry.
        TcpManager::resetInstanceForTests();
        TcpManager::setHost("127.0.0.1");
        TcpManager::setPort(peer.getPort());
        GameManager::getInstance()->initManager();
        NodeButton::setButtonStateFlag(true);
        app()->setIsShowIndicator(false);
        // The raw pointer is taken before the move because the local is empty afterwards.
        // Ownership goes to HostServices, so the member may be used only while this host stays
        // installed.
        auto host = std::make_unique<StadiumHost>();
        this->host = host.get();
        HostServices::install(std::move(host));
        server.setAnswer(R"({"resultCode":1,"resultMessage":""})");
        member()->setMemberUID(77);
        member()->setNickName("달리기왕");
        // Grade 2 and attendance reward 1 keep the tutorial overlay and the attendance card off
        // the tab, as the tests tap straight on the stadium.
        member()->setMemberGrade(2);
        member()->setAttendanceReward(1);
        member()->setTrainingFinishTime(-1);
        user()->setIsShowAd(false);
        // IDs start at 1 and kFees at 0, hence the id - 1: arena 2 costs 1000 and pays 2000, 1000
        // and 500 gold for its medals. Each arena goes into both the list and the map, which have
        // to agree.
        for (int id = 1; id <= 3; ++id) {
            auto* arena = ObjectArenaDB::create();
            arena->setArenaID(id);
            arena->setAdmissionFee(kFees[id - 1]);
            arena->setGoldMedalRewardGold(1000 * id);
            arena->setSilverMedalRewardGold(500 * id);
            arena->setBronzeMedalRewardGold(250 * id);
            db()->getListArenaDB()->pushBack(arena);
            db()->getMapArenaDB()->insert(id, arena);
        }
    }
    void TearDown() override {
        TcpManager::resetInstanceForTests();
        TcpManager::setPort(0);
        HostServices::install(nullptr);
        ApiTest::TearDown();
    }

    // The menu scene on the stadium tab, through its arrival sequence.
    NodeStadium* arrive(int arenaID = 1) {
        // The arena ID has to be set before the scene is prepared, since the tab opens on that
        // arena's page: 3 opens page index 2. It also stays set afterwards, so a test that checks
        // what a press stores has to change it first.
        user()->setArenaID(arenaID);
        engine::Director::getInstance()->replaceScene(GameManager::getInstance()->prepareSceneMenu());
        frames(1);
        menu = GameManager::getInstance()->getSceneMenu()->getLayerMenu();
        frames(10);
        stadium = menu->getNodeStadium();
        return stadium;
    }

    static ObjectMemberData* member() { return UserData::getInstance()->getObjectMemberData(); }
    static LayerPopUpCommon* common() { return GameManager::getInstance()->getLayerPopUpCommon(); }
    // A node's position is given in its parent's space, so the parent converts it. The node needs
    // a parent, and the result is the point where its anchor lies.
    static Vec2 centre(engine::Node* node) { return node->getParent()->convertToWorldSpace(node->getPosition()); }
    // A touch through the scene's listeners, then the press animation.
    static void tap(const Vec2& p) {
        // Both touches come at the same point with no frame between them, so this cannot turn into
        // a drag. Four frames at 60 a second last about 0.067 s, just past the 0.06 s in which a
        // button shrinks and grows back.
        engine::Director::getInstance()->handleTouch(engine::EventTouch::Code::BEGAN, p);
        engine::Director::getInstance()->handleTouch(engine::EventTouch::Code::ENDED, p);
        frames(4);
    }
    // Moves in ten equal steps with a frame after each, so a dx of 260 goes 26 units a frame. A
    // positive dx brings in the previous page, a negative one the next. The 40 frames at the end
    // last about 0.67 s, so the page has settled when this returns.
    static void drag(const Vec2& from, float dx) {
        auto* director = engine::Director::getInstance();
        director->handleTouch(engine::EventTouch::Code::BEGAN, from);
        for (int i = 1; i <= 10; ++i) {
            director->handleTouch(engine::EventTouch::Code::MOVED, from + Vec2(dx * i / 10, 0));
            frames(1);
        }
        director->handleTouch(engine::EventTouch::Code::ENDED, from + Vec2(dx, 0));
        frames(40); // the snap takes 0.3 s
    }
    PageViewArena* page(int i) const { return stadium->getPage(i); }
    int current() const { return stadium->getScrollPageView()->getCurrentPageIndex(); }
    // Goes through the current page, so it presses the button in front even after a page turn. The
    // stadium pointer is null until arrive() has run.
    void pressPlay() { tap(centre(page(current())->getNodeButtonPlay())); }
    // Draw order of the arena backgrounds in the last frame: page number → position among the draw calls.
    std::map<int, size_t> backgroundOrder() const {
        // A higher index means drawn later and so on top. If a background is drawn more than once,
        // its last call counts. A background that was not drawn has no entry, and reading it with
        // [] would add one with position 0, so callers check count() first.
        std::map<int, size_t> order;
        const auto& calls = view->getRecordingRenderer().getCalls();
        for (size_t i = 0; i < calls.size(); ++i)
            for (int n = 1; n <= 3; ++n)
                if (calls[i].texture.find("play_popup_" + std::to_string(n) + ".png") != std::string::npos)
                    order[n] = i;
        return order;
    }
    // Steps frames until `done` holds, giving the race connection's worker time between them.
    static bool pumpUntil(const std::function<bool()>& done) {
        // The condition is tested before each step, so one that already holds costs no frame. With
        // a worker to wait for, 600 rounds of up to 10 ms give up after about 6 s plus the frames.
        // Socket and helper are looked up again every round because either may still be null.
        for (int i = 0; i < 600; ++i) {
            if (done()) return true;
            if (TCPSocket* socket = TcpManager::getInstance()->getSocket())
                if (TsThreadHelper* helper = socket->getThreadHelper())
                    helper->waitForUIMessage(std::chrono::milliseconds(10));
            frames(1);
        }
        return false;
    }

    engine::HeadlessView* view = nullptr;
    StadiumHost* host = nullptr;
    // Built with the fixture, before SetUp() runs, so its port is known by the time the connection
    // is pointed at it. It stays the same through the repeated set-ups of a table test.
    RacePeer peer;
    // Both pointers are filled in by arrive() and belong to the scene it prepared, so they have to
    // be taken anew after each arrival.
    LayerMenu* menu = nullptr;
    NodeStadium* stadium = nullptr;
};

TEST_F(StadiumTest, AdmissionFollowsTheGoldAndTheFees) {
    enum Outcome { ENTERS, OFFERS_GOLD, REFUSES };
    struct Case {
        int64_t gold;
        int arenaID;
        Outcome outcome;
        const char* text;
    };
    // The best arena is the dearest one the gold can pay for, and one step below it is still open.
    // With 20000 gold the best is arena 3, so arena 2 is open and arena 1 is not; with 1000 the
    // best is arena 2, so arena 1 is open.
    const Case cases[] = {
        {20000, 1, REFUSES, PageViewArena::kTextRestricted}, // two arenas below the best the gold allows
        {20000, 2, ENTERS, ""},                              // the one just below the best
        {20000, 3, ENTERS, ""},
        {1000, 2, ENTERS, ""}, // exactly the fee
        {1000, 1, ENTERS, ""},
        {999, 2, REFUSES, PageViewArena::kTextGoldShort},
        {9999, 3, REFUSES, PageViewArena::kTextGoldShort},
        {99, 1, OFFERS_GOLD, ""}, // the first arena offers gold for an advertisement instead
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.gold << " gold, arena " << c.arenaID);
        SetUp();
        member()->setGold(c.gold);
        arrive(c.arenaID);
        // No arena has the ID -5. Since arrive() has just stored the case's own ID, a press that
        // stored nothing would otherwise look like one that did.
        user()->setArenaID(-5);
        pressPlay();
        // The gold stays the same even when the race is entered: the press checks the fee but does
        // not deduct it.
        EXPECT_EQ(member()->getGold(), c.gold);
        EXPECT_EQ(user()->getArenaID(), c.outcome == ENTERS ? c.arenaID : -5);
        // All three results are checked in every case, so an entry also has to leave both popups
        // closed, and a refusal must open neither the store nor a connection.
        EXPECT_EQ(TcpManager::getInstance()->getSocket() != nullptr, c.outcome == ENTERS);
        EXPECT_EQ(menu->getLayerPopUpStore()->getState() != LayerPopUpBase::kStateClosed, c.outcome == OFFERS_GOLD);
        EXPECT_EQ(common()->getState() != LayerPopUpBase::kStateClosed, c.outcome == REFUSES);
        if (c.outcome == REFUSES) {
            EXPECT_EQ(common()->getLabelMessage()->getString(), c.text);
        }
        TearDown();
    }
}

TEST_F(StadiumTest, EntryStoresTheArenaEmptiesTheRoomThenLogsInWithTheArena) {
    member()->setGold(5000);
    arrive(2);
    user()->setArenaID(-5);
    auto* stale = ObjectPlayerInfo::create();
    // The test holds its own reference, so the object can still be inspected after the room has
    // let go of it.
    stale->retain();
    frames(1); // only the references of the room and of this test are left
    user()->getMapRoomPlayerInfo()->insert(5, stale);
    user()->getListRoomPlayerInfo()->pushBack(stale);
    // Counted after both inserts. The map and the list hold one reference each, so emptying the
    // two has to lower the count by exactly two.
    const auto held = stale->getReferenceCount();
    // Any value but 0 will do; it makes the reset to 0 at the entry visible.
    user()->setLoginType(2);

    pressPlay();
    // The event went out first, while the old room and arena were still there.
    EXPECT_EQ(host->events, std::vector<std::string>{"arena_enter_2"});
    EXPECT_EQ(host->arenaAtEvent, -5);
    EXPECT_EQ(host->roomAtEvent, 1u);
    EXPECT_EQ(user()->getArenaID(), 2);
    EXPECT_NE(indicator()->getParent(), nullptr);
    EXPECT_TRUE(user()->getMapRoomPlayerInfo()->empty());
    EXPECT_TRUE(user()->getListRoomPlayerInfo()->empty());
    EXPECT_EQ(stale->getReferenceCount(), held - 2);
    stale->release();
    EXPECT_EQ(user()->getLoginType(), 0);

    ASSERT_TRUE(peer.accept());
    ASSERT_TRUE(pumpUntil([] { return TcpManager::getInstance()->IsReady(); }));
    // The peer sends its frame 2001 once the connection is ready, and the client's login is
    // awaited after that.
    peer.sendFrame(2001);
    std::optional<RacePeer::Frame> login;
    // The frame is kept in the outer variable because the wait returns only true or false. Polling
    // with a short read lets the client's frames go on between tries, which it needs to get its
    // login out.
    ASSERT_TRUE(pumpUntil([&] { return (login = peer.readFrame(5)).has_value(); }));
    EXPECT_EQ(login->opcode, 1001);
    // The member's UID 77 as 64 bits comes first, then the arena ID 2 as 32 bits, twelve bytes in
    // all. The arena is the one stored by the press, not the -5 set before it.
    EXPECT_EQ(login->payload, Bytes().i64(77).i32(2).get());
}

TEST_F(StadiumTest, DotsFollowTheShownPageByDragAndWhenSetDirectly) {
    struct Dots {
        int current;
        std::vector<float> xs;
    };
    auto expectDots = [&](const Dots& d) {
        SCOPED_TRACE(d.current);
        EXPECT_EQ(current(), d.current);
        const auto& dots = stadium->getListPageDot();
        // The positions below are indexed by dot, so a wrong count has to stop here. The assertion
        // leaves only this lambda; the test itself goes on.
        ASSERT_EQ(dots.size(), 3u);
        for (size_t i = 0; i < dots.size(); ++i) {
            EXPECT_FLOAT_EQ(dots[i]->getPositionX(), d.xs[i]) << i;
            EXPECT_FLOAT_EQ(dots[i]->getPositionY(), 40);
            EXPECT_EQ(dots[i]->getFileName(),
                      static_cast<int>(i) == d.current ? "sprite/point_on.png" : "sprite/point_off.png");
        }
    };
    // The gap beside the current dot is 41 and between two other dots 34. With the first current,
    // 236 + 41 = 277 and 277 + 34 = 311; with the middle one current both gaps are 41, which makes
    // the row wider.
    const Dots first{0, {236, 277, 311}}, middle{1, {229, 270, 311}}, last{2, {229, 263, 304}};

    arrive(3); // opens at the last arena entered
    expectDots(last);
    const Vec2 onPage(270, 450);
    drag(onPage, 260); // brings the previous page in
    expectDots(middle);
    drag(onPage, -260);
    expectDots(last);
    // No frame is stepped before the check, so setting the page directly has to move the dots and
    // swap their pictures within the call.
    stadium->showPage(0);
    expectDots(first);
    drag(onPage, 260); // past the first page: it springs back and stays
    expectDots(first);

    // The counts the layout is built for: one dot alone, two with the first current.
    struct Count {
        int count, current;
        std::vector<float> xs;
    };
    // The function is static and needs no stadium, so counts other than the three arenas of the
    // set-up can be tried. With two dots the gap stays 41, and the whole row shifts left by 7 when
    // the second becomes current.
    for (const Count& c : {Count{1, 0, {277}}, Count{2, 0, {253, 294}}, Count{2, 1, {246, 287}}})
        EXPECT_EQ(NodeStadium::pageDotXs(c.count, c.current), c.xs) << c.count << " dots";
}

TEST_F(StadiumTest, ThePageShownIsDrawnAboveItsNeighbours) {
    arrive(1);
    frames(1);
    auto order = backgroundOrder();
    // Picture numbers are arena IDs, one more than the page index: page 0 shows background 1.
    ASSERT_TRUE(order.count(1) && order.count(2));
    EXPECT_GT(order[1], order[2]); // the later page would lie over it otherwise

    drag(Vec2(270, 450), -260);
    ASSERT_EQ(current(), 1);
    order = backgroundOrder();
    ASSERT_TRUE(order.count(1) && order.count(2) && order.count(3));
    EXPECT_GT(order[2], order[1]);
    EXPECT_GT(order[2], order[3]);

    // The page is set without a drag, so a frame has to be drawn before the recorded calls show
    // the new order. Background 1 is now two pages away and is not required to be among them.
    stadium->showPage(2);
    frames(1);
    order = backgroundOrder();
    ASSERT_TRUE(order.count(2) && order.count(3));
    EXPECT_GT(order[3], order[2]);
}

TEST_F(StadiumTest, OnlyTheShownPageTakesATapAndNeverDuringADrag) {
    // 5000 gold would admit arenas 1 and 2, so a refusal there comes from the page not being in
    // front or from the drag.
    member()->setGold(5000);
    arrive(2);
    struct Case {
        int page;
        bool dragging;
        bool enters;
    };
    for (const Case c : {Case{0, false, false}, Case{2, false, false}, Case{1, true, false}, Case{1, false, true}}) {
        SCOPED_TRACE(c.page);
        TcpManager::resetInstanceForTests();
        // The state is set by hand in place of a real drag, so that the page's own check is what
        // gets tested.
        stadium->getScrollPageView()->setState(c.dragging ? ScrollPageView::kStateDrag : ScrollPageView::kStateTap);
        PageViewArena* tapped = page(c.page);
        auto* touch = engine::Touch::create(0, centre(tapped->getNodeButtonPlay()));
        // Calls the page directly, past the page view that would normally pick the page for a
        // touch. The touch lies on that page's own start button, so its position is no reason to
        // ignore it.
        tapped->onSelect(touch, c.page);
        frames(4);
        EXPECT_EQ(TcpManager::getInstance()->getSocket() != nullptr, c.enters);
    }
}

TEST_F(StadiumTest, TheButtonsOverThePagesAnswerTheirOwnTouches) {
    arrive(1);
    // The notice board: its mark goes for the rest of the run.
    ASSERT_TRUE(stadium->getSpriteBoardIcon()->isVisible());
    tap(centre(stadium->getNodeButtonBoard()));
    EXPECT_FALSE(stadium->getSpriteBoardIcon()->isVisible());
    EXPECT_TRUE(user()->getIsShowBoard());
    ASSERT_EQ(host->boards.size(), 1u);
    EXPECT_EQ(host->boards[0], std::make_pair(std::string("달리기왕"), int64_t{77}));
    EXPECT_EQ(current(), 0) << "the page view took the touch";

    // Quests: none left, or one to show.
    tap(centre(stadium->getNodeButtonQuest()));
    EXPECT_EQ(common()->getLabelMessage()->getString(), NodeStadium::kTextNoQuest);
    // Closed at once so that the message does not lie over the quest button for the next tap.
    common()->closePopUpNow();
    auto* quest = ObjectMemberQuest::create();
    quest->setState(2);
    user()->getListMemberQuest()->pushBack(quest);
    tap(centre(stadium->getNodeButtonQuest()));
    EXPECT_NE(menu->getLayerPopUpQuest()->getState(), LayerPopUpBase::kStateClosed);
    // This closing plays out over time, unlike closePopUpNow(), so half a second of frames goes by
    // before the ranking button is tapped.
    menu->getLayerPopUpQuest()->closePopUp();
    frames(30);

    // The ranking: the list is asked for first; a refusal is a toast and no popup.
    struct Case {
        const char* answer;
        bool opens;
    };
    // The refusal has to come first: the popup opened by the second case is not closed again, and
    // the first expects it closed.
    for (const Case c : {Case{R"({"resultCode":0,"resultMessage":"잠시 후 다시"})", false},
                         Case{R"({"resultCode":1,"resultMessage":""})", true}}) {
        SCOPED_TRACE(c.answer);
        server.setAnswer(c.answer);
        // The stub keeps every request it has received, so the new one is found by comparing with
        // the count before the tap.
        const size_t before = server.getBodies().size();
        tap(centre(stadium->getNodeButtonRanking()));
        settle();
        const auto bodies = server.getBodies();
        ASSERT_EQ(bodies.size(), before + 1);
        EXPECT_NE(bodies.back().find("\"protocolMemberRankListR\""), std::string::npos);
        EXPECT_EQ(menu->getLayerPopUpRanking()->getState() != LayerPopUpBase::kStateClosed, c.opens);
        if (!c.opens) {
            ASSERT_NE(GameManager::getInstance()->getLayerToastMessage()->getLabelMessage(), nullptr);
            EXPECT_EQ(GameManager::getInstance()->getLayerToastMessage()->getLabelMessage()->getString(),
                      "잠시 후 다시");
        }
    }
}

TEST_F(StadiumTest, TheQuestIconShowsTheLastOpenQuest) {
    struct Case {
        std::vector<int> states;
        bool shown;
        const char* picture;
        bool wobbles;
    };
    // State 3 does not count as open. The picture follows the last open quest, while a quest in
    // state 2 anywhere in the list sets the icon shaking: {2, 1} shows picture 1 because the 1
    // comes last, yet it wobbles because of the 2.
    const Case cases[] = {
        {{}, false, nullptr, false},
        {{3, 3}, false, nullptr, false},
        {{1}, true, "sprite/quest_icon1.png", false},
        {{3, 2}, true, "sprite/quest_icon2.png", true},
        {{2, 1}, true, "sprite/quest_icon1.png", true},
    };
    arrive(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.states.size());
        // One menu serves all the cases here, so the quests of the case before have to go first.
        user()->getListMemberQuest()->clear();
        for (int state : c.states) {
            auto* quest = ObjectMemberQuest::create();
            quest->setState(state);
            user()->getListMemberQuest()->pushBack(quest);
        }
        // A tilt left as if by an earlier shake, so that the check for 0 below proves that
        // initStadium() straightens the icon.
        stadium->getSpriteQuestState()->setRotation(33);
        stadium->initStadium();
        engine::Sprite* icon = stadium->getSpriteQuestState();
        EXPECT_EQ(icon->isVisible(), c.shown);
        if (c.picture) {
            EXPECT_EQ(icon->getFileName(), c.picture);
        }
        EXPECT_FLOAT_EQ(icon->getRotation(), 0);
        frames(33); // past the 0.5 s pause and into the shake
        EXPECT_EQ(icon->getRotation() != 0, c.wobbles);
    }
}

TEST_F(StadiumTest, TheTickerRunsLeftAndStartsOverOnceOut) {
    arrive(1);
    user()->getListTicker()->assign({"가", "나"});
    stadium->initStadium();
    engine::Label* ticker = stadium->getLabelTicker();
    // A tab follows every entry, the last one included.
    EXPECT_EQ(ticker->getString(), "가\t나\t");
    EXPECT_FLOAT_EQ(ticker->getPositionX(), 540);
    frames(5);
    // The text moves 2 units a frame: five frames take it from 540, the view's right edge, to 530.
    EXPECT_FLOAT_EQ(ticker->getPositionX(), 530);
    const float width = ticker->getContentSize().width;
    // Just past the left edge. The next frame finds it out of view, puts it back at 540 and still
    // takes its step of 2, which gives 538.
    ticker->setPositionX(-width - 1);
    frames(1);
    EXPECT_FLOAT_EQ(ticker->getPositionX(), 538);

    // With nothing to show, the empty text still goes round.
    user()->getListTicker()->clear();
    stadium->initStadium();
    EXPECT_EQ(ticker->getString(), "");
    // The second initStadium() starts again from 540, and an empty text has width 0. After 270
    // frames it stands at 0, which is not yet out, so frame 271 takes it to -2 and the one after
    // starts it over at 538.
    frames(271);
    EXPECT_FLOAT_EQ(ticker->getPositionX(), -2);
    frames(1);
    EXPECT_FLOAT_EQ(ticker->getPositionX(), 538);
}

// A tap key (the controller's A) presses the shown arena's start button as a tap on it does, under the same
// rules; the arrows (the controller's direction pad) turn the pages as a drag does.
TEST_F(StadiumTest, KeysStartTheShownArenaAndTurnThePagesAsTouchesDo) {
    using Act = std::function<void()>;
    // Builds the action without running it, because the key may be pressed only once the case's
    // own menu stands. Press and release come without a frame between them, and 40 frames cover
    // the longer of the two animations.
    auto key = [](engine::KeyCode k) -> Act {
        return [k] {
            engine::Director::getInstance()->handleKey(k, true);
            engine::Director::getInstance()->handleKey(k, false);
            frames(40); // the press animation, or a page's turn
        };
    };
    struct Case {
        const char* what;
        int64_t gold;
        Act act;
        int page;
        bool entered, storeOffered;
    };
    // Keys stand beside the touch they have to match, with the same gold and the same expected
    // result. 5000 gold admits arena 1, as it is one below the best; 99 is one short of its fee
    // and brings the store. The taps go through pressPlay() when called, so they find the stadium
    // of the current case.
    const Case cases[] = {
        {"a tap on the start", 5000, [this] { pressPlay(); }, 0, true, false},
        {"Space", 5000, key(engine::KeyCode::SPACE), 0, true, false},
        {"Enter", 5000, key(engine::KeyCode::ENTER), 0, true, false},
        {"the controller's A", 5000, key(engine::KeyCode::PAD_A), 0, true, false},
        {"too little gold, by a tap", 99, [this] { pressPlay(); }, 0, false, true},
        {"too little gold, by Enter", 99, key(engine::KeyCode::ENTER), 0, false, true},
        {"a drag to the next arena", 5000, [] { drag(Vec2(400, 400), -300); }, 1, false, false},
        {"Right (or the direction pad's right)", 5000, key(engine::KeyCode::RIGHT), 1, false, false},
        {"Left on the first arena", 5000, key(engine::KeyCode::LEFT), 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An entry leaves a socket and too little gold leaves the store open, so every case needs
        // a new session and a new menu.
        SetUp();
        member()->setGold(c.gold);
        arrive(1);
        c.act();
        // Page, connection and store are checked for every action, so turning a page is also shown
        // not to start a race, and a start not to turn the page.
        EXPECT_EQ(current(), c.page);
        EXPECT_EQ(TcpManager::getInstance()->getSocket() != nullptr, c.entered);
        EXPECT_EQ(menu->getLayerPopUpStore()->getState() != LayerPopUpBase::kStateClosed, c.storeOffered);
        TearDown();
    }
}
