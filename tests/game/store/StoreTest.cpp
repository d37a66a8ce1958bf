// The store tab and its three dialogs against the stub API peer: the offer's draw and renewal, the boosters,
// the item dialog, the advertisement and gem renewals, the gold exchange's slider, and the offer over a restart.
#include "StoreTest.h"

#include "data/ObjectMemberEquip.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "host/HostServices.h"
#include "store/NodeStoreItem.h"
#include "store/StoreCommon.h"
#include "util/CommonUtil.h"

#include <algorithm>
#include <memory>
#include <tuple>

using engine::Vec2;

namespace {

// A host that can show videos (reported by the test) and keeps the analytics events.
class RecordingHost : public HostServices {
public:
    // Answers true so that the dialogs take their video path. Without an installed host that can
    // show videos, the same button only says that there are no more advertisements, as the end of
    // TheAdvertisementWaitsThenPaysGold checks.
    bool isCanShowAdMobAd() override { return true; }
    // Counts the call and reports nothing back. A test that wants the video to end must call
    // app()->finishedVideoAD() itself, so it can look at the state between start and end.
    void showAdmobVideoAd() override { ++videos; }
    // Events are kept in the order they arrive, and the tests compare the whole vector, so an
    // extra, missing or swapped event fails them.
    void retention(const std::string& event) override { events.push_back(event); }
    int videos = 0;
    std::vector<std::string> events;
};

} // namespace

TEST(StoreOffer, TheDrawPicksTheLuckyGrade) {
    // The pairs sit on both sides of each limit: up to 29 is grade 1, 30 to 59 grade 2, 60 to 79
    // grade 3, and 80 to 100 grade 4. No draw tested here gives grade 5.
    for (auto [draw, grade] : {std::pair{1, 1}, {29, 1}, {30, 2}, {59, 2}, {60, 3}, {79, 3}, {80, 4}, {100, 4}})
        EXPECT_EQ(NodeStore::luckyGrade(draw), grade) << draw;
}

TEST(StoreOffer, TheNextRenewalIsExactInMilliseconds) {
    // Today's clock, where single precision moves in steps of 131,072 ms: every millisecond of the last renewal
    // and of the period counts.
    for (auto [last, period, next] :
         {std::tuple<int64_t, int64_t, int64_t>{1'798'000'000'000, 3'600'000, 1'798'003'600'000},
          {1'798'000'000'123, 3'600'000, 1'798'003'600'123},
          {1'798'000'065'537, 1'000, 1'798'000'066'537},
          {1'798'000'000'001, 0, 1'798'000'000'001}})
        EXPECT_EQ(NodeStore::nextRefreshTime(last, period), next) << last;
    EXPECT_EQ(NodeStore::nextRefreshTime(INT64_MAX - 5, 3'600'000), INT64_MAX);
}

TEST(StoreOffer, TheTapBoosterCostsTheFactorPerHalfSecond) {
    // 1.5 s are three half seconds, times the factor 10 makes 30. 1.74 s are 3.48 half seconds and
    // still cost 30, so a part of a step is not charged.
    EXPECT_EQ(NodeStore::tapBoosterPrice(1.5f, 10), 30);
    EXPECT_EQ(NodeStore::tapBoosterPrice(1.0f, 10), 20);
    EXPECT_EQ(NodeStore::tapBoosterPrice(1.74f, 10), 30);
    EXPECT_EQ(NodeStore::tapBoosterLevelText(1.5f), "1.50초 -> 2.00초\n감소 / TAP");
}

TEST(StoreSlider, StepsBelowAHundredGemsPercentagesAbove) {
    struct Case {
        int gems;
        float knob;
        int count;
        float snapped;
    };
    const float left = LayerPopUpGoldChange::kKnobLeft;
    for (const Case c :
         {Case{4, left + 30, 0, left}, Case{4, left + 40, 1, 126.5f}, Case{4, left + 306, 4, 356},
          Case{250, left + 153, 125, left + 153}, Case{250, left + 0.999f * 306, 247, left + 0.999f * 306},
          Case{250, left + 306, 250, left + 306}, Case{0, left + 200, 0, left + 200},
          // Exactly half a step past a stop still counts for it; a hair further, the next.
          Case{4, left + 38.25f, 0, left}, Case{4, left + 38.5f, 1, 126.5f}, Case{4, left + 114.75f, 1, 126.5f},
          Case{4, left + 115, 2, 203}, Case{4, left + 267.75f, 3, 279.5f}, Case{3, left + 153, 1, left + 102}}) {
        SCOPED_TRACE(testing::Message() << c.gems << " gems, knob " << c.knob);
        EXPECT_EQ(LayerPopUpGoldChange::gemsAt(c.knob, c.gems), c.count);
        EXPECT_FLOAT_EQ(LayerPopUpGoldChange::snappedKnob(c.knob, c.gems), c.snapped);
    }
    for (auto [touch, knob] : {std::pair{100.0f, 50.0f}, {118.0f, 50.0f}, {200.0f, 132.0f}, {430.0f, 356.0f}})
        EXPECT_FLOAT_EQ(LayerPopUpGoldChange::knobForTouch(touch), knob) << touch;
}

TEST_F(StoreTest, DrawsOfTwentyNineAndEighty) {
    // Table order is not id order: the lucky grade's two lowest ids are taken all the same.
    table({{15, 11, 13}, {21, 22}, {31, 32}, {42, 41, 43}, {51, 52}});
    struct Case {
        std::vector<int> random;
        std::vector<int> offer;
    };
    for (const Case& c :
         {Case{{29, 1, 0, 2, 1}, {11, 13, 22, 31, 43, 52}}, Case{{80, 0, 1, 0, 1}, {15, 22, 31, 41, 42, 52}},
          Case{{60, 2, 0, 1, 0}, {13, 21, 31, 32, 41, 51}}})
        EXPECT_EQ(NodeStore::drawOffer(scripted(c.random)), c.offer) << c.random[0];
    // Items the server does not sell are left out, as the lowest ids and as random picks.
    db()->getMapEquipDB()->at(11)->setIsShopAllow(0);
    db()->getMapEquipDB()->at(21)->setIsShopAllow(0);
    EXPECT_EQ(NodeStore::drawOffer(scripted({29, 0, 0, 0, 0})), (std::vector<int>{13, 15, 22, 31, 42, 51}));
}

// Gaps are filled after the random picks. In the first case 10 makes grade 1 lucky with one item,
// and the picks take 21, 31 and 41; then slot 1 gets 22, the lowest id of grade 2 still unused,
// and slot 5 gets 32. An empty grade uses up no random number, so that script has four numbers
// instead of five.
TEST_F(StoreTest, AGradeTooSmallLeavesItsSlotToTheGradesAbove) {
    struct Case {
        std::initializer_list<std::initializer_list<int>> grades;
        std::vector<int> random;
        std::vector<int> offer;
    };
    // A lucky grade of one item: the next grade's lowest unused id; an empty grade: the first unused id going
    // round from grade 1; fewer than six items: an empty slot.
    for (const Case& c : {Case{{{11}, {21, 22}, {31, 32}, {41}, {}}, {10, 0, 0, 0}, {11, 22, 21, 31, 41, 32}},
                          Case{{{11, 12}, {21}, {31}, {41}, {51}}, {10, 0, 0, 0, 0}, {11, 12, 21, 31, 41, 51}},
                          Case{{{11}, {21}, {31}, {}, {51}}, {10, 0, 0, 0}, {11, -1, 21, 31, -1, 51}}}) {
        // Replaces the table for the case. The last case stays in force after the loop: its four
        // items cannot fill six slots, which the page checks below depend on.
        table(c.grades);
        EXPECT_EQ(NodeStore::drawOffer(scripted(c.random)), c.offer);
    }
    // On the page: the empty slots show their frame only and take no touch.
    NodeStore* page = open();
    *user()->getListStoreEquipID() = {11, -1, 21, 31, -1, 51};
    page->initStore(); // a -1 asks for a new offer, which the table fills the same way
    // Which slots stay empty depends on the page's own draw, so each slot is compared with the
    // offer as it stands now and not with the list written above.
    for (int i = 0; i < NodeStore::kSlotCount; ++i) {
        NodeStoreItem* slot = page->getListStoreItem().at(i);
        const bool empty = offer()[i] == -1;
        EXPECT_EQ(slot->getObjectEquipDB() == nullptr, empty) << i;
        EXPECT_EQ(slot->isTouchable(), !empty) << i;
        EXPECT_EQ(slot->getSpriteItem() == nullptr, empty) << i;
    }
    const std::vector<int> shown = offer();
    const auto empty = std::find(shown.begin(), shown.end(), -1) - shown.begin();
    // Without an empty slot the index would be kSlotCount, and at() below would go past the end.
    // The assertion stops the test first.
    ASSERT_LT(empty, NodeStore::kSlotCount);
    touch(worldOf(page->getListStoreItem().at(static_cast<size_t>(empty))));
    frames(10);
    EXPECT_EQ(menu->getLayerPopUpStoreItem()->getState(), LayerPopUpBase::kStateClosed);
}

TEST_F(StoreTest, TheFirstOpeningDrawsAndEveryPeriodRenews) {
    table({{11, 12}, {21, 22}, {31, 32}, {41, 42}, {51, 52}});
    NodeStore* page = open();
    // The first tick of a fresh installation (storeRefreshTime 0) renewed and saved.
    frames(31);
    const int64_t now = GameManager::getInstance()->getCurrentServerTime();
    // The time is read after the tick that stored it, so the two may differ by the time the frames
    // took; two seconds are allowed.
    EXPECT_NEAR(static_cast<double>(user()->getStoreRefreshTime()), static_cast<double>(now), 2000.0);
    for (int id : offer()) EXPECT_NE(id, -1);
    // rfind with position 0 can match at the start alone, so this checks the beginning of the
    // label and leaves the changing time out.
    EXPECT_EQ(page->getLabelItemRefreshWord()->getString().rfind("무료 갱신 남은 시간 ", 0), 0u);

    // Five seconds before the period is over: nothing happens, the countdown shows them.
    user()->setStoreRefreshTime(now - kHour + 4'900);
    (*user()->getListStoreEquipPurchase())[0] = true;
    frames(31);
    EXPECT_TRUE(bought()[0]);
    // 4,900 ms were left when the time was set. Whole seconds are shown and the rest is cut off,
    // so the text stays 00:04 as long as less than 900 ms have passed.
    EXPECT_EQ(page->getLabelItemRefreshWord()->getString(), "무료 갱신 남은 시간 00:04");
    // Over: the next tick renews, clears the flags and keeps it.
    user()->setStoreRefreshTime(now - kHour - 1);
    frames(31);
    EXPECT_FALSE(bought()[0]);
    EXPECT_GE(user()->getStoreRefreshTime(), now);
    EXPECT_TRUE(std::filesystem::exists(file("gameData.dat")));

    // A whole period ahead reads with its hour, not as "00:00".
    EXPECT_EQ(store::remainText(now, now + kHour), "01:00:00");
    EXPECT_EQ(store::remainText(now, now + kHour - 1000), "59:59");
}

TEST_F(StoreTest, TheOfferAndItsFlagsSurviveARestart) {
    table({{11, 12}, {21, 22}, {31, 32}, {41, 42}, {51, 52}});
    open();
    frames(31);
    (*user()->getListStoreEquipPurchase())[3] = true;
    // Saving has to come before the reset below, which drops the object in memory. What is
    // compared afterwards can then have come from the file alone.
    user()->saveGameData();
    const std::vector<int> before = offer();
    const int64_t refreshed = user()->getStoreRefreshTime();

    UserData::resetInstanceForTests();
    user()->loadGameData();
    EXPECT_EQ(offer(), before);
    EXPECT_EQ(bought(), (std::vector<bool>{false, false, false, true, false, false}));
    EXPECT_EQ(user()->getStoreRefreshTime(), refreshed);

    // Closed for two periods: the first tick after the menu is built renews it.
    user()->setStoreRefreshTime(refreshed - 2 * kHour);
    user()->saveGameData();
    UserData::resetInstanceForTests();
    user()->loadGameData();
    // The same four values that StoreShots sets before it opens a page; here they are set again
    // after the reset and before the menu is built.
    member()->setMemberGrade(2);
    member()->setAttendanceReward(1);
    user()->setTutorialState(3);
    user()->setIsShowAd(false);
    open();
    // Building the page does not renew an overdue offer: the old flag is still set here and goes
    // with the first tick, which the frames below bring.
    EXPECT_TRUE(bought()[3]);
    frames(31);
    EXPECT_EQ(bought(), std::vector<bool>(6, false));
    EXPECT_GE(user()->getStoreRefreshTime(), refreshed);
}

TEST_F(StoreTest, ABoughtSlotShowsItsBlindAndIgnoresTouches) {
    table({{11, 12}, {21, 22}, {31, 32}, {41, 42}, {51, 52}});
    member()->setMemberUID(77);
    NodeStore* page = open();
    frames(31);
    // The member owns the item in slot 2 at level 2 and bought it from the store.
    auto* owned = ObjectMemberEquip::create();
    owned->setEquipID(offer()[2]);
    owned->setLevel(2);
    // The map is keyed by the item's id. The slot finds the owned item, and with it the level for
    // its price, through that id.
    user()->getMapMemberEquip()->insert(offer()[2], owned);
    (*user()->getListStoreEquipPurchase())[2] = true;
    page->initStore();
    NodeStoreItem* sold = page->getListStoreItem().at(2);
    EXPECT_TRUE(sold->getSpriteBlind()->isVisible());
    EXPECT_FALSE(page->getListStoreItem().at(0)->getSpriteBlind()->isVisible());
    // The price of the level he has (100 + 1 × 10 × 1), not of the next.
    EXPECT_EQ(sold->getGoldText(), "110");

    touch(worldOf(sold));
    frames(10);
    EXPECT_EQ(menu->getLayerPopUpStoreItem()->getState(), LayerPopUpBase::kStateClosed);
    // The counter-check: the same kind of touch on an unsold slot opens the dialog, so the closed
    // dialog above is due to the sold slot and not to a touch that missed.
    touch(worldOf(page->getListStoreItem().at(0)));
    frames(10);
    EXPECT_EQ(menu->getLayerPopUpStoreItem()->getState(), LayerPopUpBase::kStateOpen);
}

TEST_F(StoreTest, TheSlotsPriceButtonsFollowThePriceType) {
    struct Case {
        int gold, cash, type;
        const char* first;
        const char* second;
        const char* goldText;
        const char* cashText;
    };
    for (const Case& c :
         {Case{800, 0, 0, "sprite/btn_shop_3.png", nullptr, "800", ""},
          Case{0, 7, 0, "sprite/btn_shop_4.png", nullptr, "", "7"},
          Case{800, 7, 0, "sprite/btn_shop_1.png", "sprite/btn_shop_2.png", "800", "7"},
          Case{800, 7, 1, "sprite/btn_shop_3.png", nullptr, "800", "7"}, Case{800, 7, 2, nullptr, nullptr, "", ""}}) {
        SCOPED_TRACE(testing::Message() << c.gold << "/" << c.cash << " type " << c.type);
        NodeStoreItem* slot = keepItem();
        slot->initStoreItem(0, equip(1, 1, c.gold, c.cash, c.type));
        auto fileOf = [](engine::Sprite* s) { return s ? s->getFileName() : std::string(); };
        EXPECT_EQ(fileOf(slot->getSpritePrice(0)), c.first ? c.first : "");
        EXPECT_EQ(fileOf(slot->getSpritePrice(1)), c.second ? c.second : "");
        EXPECT_EQ(slot->getGoldText(), c.goldText);
        EXPECT_EQ(slot->getCashText(), c.cashText);
    }
    // The grade lights, and a shirt (type 2) shows its own icon picture.
    for (auto [grade, light] : {std::pair{1, "sprite/light_grade1.png"},
                                {2, "sprite/light_grade1.png"},
                                {3, "sprite/light_grade2.png"},
                                {4, "sprite/light_grade2.png"},
                                {5, "sprite/light_grade3.png"}})
        EXPECT_STREQ(NodeStoreItem::gradeLight(grade), light);
    ObjectEquipDB* shirt = equip(54, 1, 100, 0, 0, 2);
    shirt->setCenterOfTexture(Vec2(-1, -1));
    NodeStoreItem* slot = keepItem();
    slot->initStoreItem(1, shirt);
    EXPECT_EQ(slot->getSpriteItem()->getFileName(), "sprite/character/54.png");
    EXPECT_GT(slot->getSpriteItem()->getAnchorPoint().x, 0.1f);
    EXPECT_LT(slot->getSpriteItem()->getAnchorPoint().x, 0.9f);
}

TEST_F(StoreTest, TheTapBoosterAtOneAndAHalfSecondsCostsThirtyGems) {
    table({{11, 12}, {21, 22}, {31, 32}, {41, 42}, {51, 52}});
    member()->setTrainingTouchSeconds(1.5f);
    NodeStore* page = open();
    EXPECT_EQ(page->getLabelUpgradeLevel()->getString(), "1.50초 -> 2.00초\n감소 / TAP");
    EXPECT_EQ(page->getLabelPrice1()->getString(), "30");
    EXPECT_EQ(page->getLabelPrice2()->getString(), "30");

    touch(worldOf(page->getSpriteButtonUpgrade()));
    EXPECT_EQ(page->getTapType(), NodeStore::kTabUpgrade);
    EXPECT_FALSE(page->getNodeItemShop()->isVisible());
    press(page->getNodeButtonUpgradeItem1());
    frames(10);
    ASSERT_EQ(dialog()->getState(), LayerPopUpBase::kStateOpen);
    EXPECT_EQ(dialog()->getLabelMessage()->getString(), "[TAP 부스터]\n\n30보석으로 구매하시겠습니까?");
    press(dialog()->getNodeButton1());
    settle();
    auto sentNow = requests();
    // Stops the test if the count is wrong, because the lines below index into the list.
    ASSERT_EQ(sentNow.size(), 1u);
    EXPECT_STREQ(sentNow[0]["requestProtocol"].GetString(), "protocolBuyBooster");
    EXPECT_EQ(sentNow[0]["boosterType"].GetInt(), 1);
    EXPECT_EQ(toastText(), "구매 성공");

    // Gives the first dialog time to close before the next button is pressed, since both purchases
    // ask through the same dialog.
    frames(20);
    press(page->getNodeButtonUpgradeItem2());
    frames(10);
    EXPECT_EQ(dialog()->getLabelMessage()->getString(), "[30분 부스터효과 증가]\n\n30보석으로 구매하시겠습니까?");
    server.setAnswer(R"({"resultCode":0,"resultMessage":"보석이 부족합니다."})");
    press(dialog()->getNodeButton1());
    settle();
    // The list of requests keeps growing through the test, so the newest is at the back. Type 1
    // was the tap booster, type 2 is the timed one.
    EXPECT_EQ(requests().back()["boosterType"].GetInt(), 2);
    EXPECT_EQ(toastText(), "보석이 부족합니다.");
}

TEST_F(StoreTest, TheTimedBoostersBarAndTime) {
    table({{11, 12}, {21, 22}, {31, 32}, {41, 42}, {51, 52}});
    NodeStore* page = open();
    const int64_t now = GameManager::getInstance()->getCurrentServerTime();
    member()->setBoostBoosterStartTime(now - 10 * 60'000);
    member()->setBoostBoosterFinishTime(now + 30 * 60'000 - 500);
    frames(31);
    // 29 minutes and 59.5 seconds are left when the time is set. Comparing the hours and minutes
    // alone leaves the seconds free to run on while the frames are drawn.
    EXPECT_EQ(page->getLabelRemainTimeText()->getString().substr(0, 5), "00:29");
    // The bar shows the part that has passed, not the part that is left: 10 of 40 minutes are 25
    // percent.
    EXPECT_NEAR(page->getProgressTimerRemainTime()->getPercentage(), 25.0, 0.5);
    member()->setBoostBoosterFinishTime(now - 1);
    frames(31);
    EXPECT_EQ(page->getLabelRemainTimeText()->getString(), "00:00:00");
    EXPECT_EQ(page->getProgressTimerRemainTime()->getPercentage(), 0);
}

TEST(StoreItemText, LevelAndAbilityLines) {
    UserData::resetInstanceForTests();
    auto* row = ObjectEquipDB::create();
    row->setEquipAcceleration(0.1f);
    row->setAddAccelerationPerLevel(0.01f);
    row->setEquipMaxSpeed(0);
    row->setEquipBoosterDuration(0.5f);
    row->setAddBoosterDurationPerLevel(0.1f);
    row->setEquipEndurance(0);
    EXPECT_EQ(LayerPopUpStoreItem::optionText(row, 0), "[Lv.1]\n가속도 +0.100\n부스터 +0.50");
    EXPECT_EQ(LayerPopUpStoreItem::optionText(row, 3),
              "[Lv.3 -> Lv.4]\n가속도 +0.120 -> +0.130\n부스터 +0.70 -> +0.80");
    row->setEquipAcceleration(0);
    row->setEquipBoosterDuration(0);
    EXPECT_EQ(LayerPopUpStoreItem::optionText(row, 2), "효과 없음");
    UserData::resetInstanceForTests();
}

TEST_F(StoreTest, TheItemDialogAsksBuysMarksTheSlotAndCloses) {
    table({{11, 12}, {21, 22}, {31, 32}, {41, 42}, {51, 52}});
    auto host = std::make_unique<RecordingHost>();
    RecordingHost* recorded = host.get();
    HostServices::install(std::move(host));
    NodeStore* page = open();
    frames(31);
    const int id = offer()[1];
    touch(worldOf(page->getListStoreItem().at(1)));
    frames(10);
    LayerPopUpStoreItem* popup = menu->getLayerPopUpStoreItem();
    ASSERT_EQ(popup->getState(), LayerPopUpBase::kStateOpen);
    EXPECT_EQ(popup->getLabelTitle()->getString(), "아이템" + std::to_string(id));
    EXPECT_EQ(popup->getLabelOption()->getString(), "[Lv.1]\n가속도 +0.100");
    EXPECT_TRUE(popup->getNodeButtonBuyGold()->isVisible());
    EXPECT_FALSE(popup->getNodeButtonBuyCash()->isVisible());
    EXPECT_FALSE(popup->getNodeButtonGoldAndCash()->isVisible());

    // Refused: the server's text, the dialog stays.
    press(popup->getNodeButtonBuyGold());
    frames(10);
    EXPECT_EQ(dialog()->getLabelMessage()->getString(),
              "[아이템" + std::to_string(id) + "]\n100골드로 구매하시겠습니까?");
    server.setAnswer(R"({"resultCode":0,"resultMessage":"골드가 부족합니다."})");
    press(dialog()->getNodeButton1());
    settle();
    EXPECT_EQ(toastText(), "골드가 부족합니다.");
    EXPECT_EQ(popup->getState(), LayerPopUpBase::kStateOpen);

    // Bought: the slot's flag, kept at once; the dialog closes.
    frames(20);
    server.setAnswer(kDone);
    press(popup->getNodeButtonBuyGold());
    frames(10);
    press(dialog()->getNodeButton1());
    settle();
    auto sentNow = requests();
    ASSERT_EQ(sentNow.size(), 2u);
    EXPECT_STREQ(sentNow[1]["requestProtocol"].GetString(), "protocolMemberDataEquipBuyU");
    EXPECT_EQ(sentNow[1]["equipID"].GetInt(), id);
    EXPECT_EQ(sentNow[1]["priceType"].GetInt(), 0);
    EXPECT_EQ(recorded->events, (std::vector<std::string>{"item_buy_gold", "item_buy_gold"}));
    EXPECT_EQ(toastText(), "구매 완료");
    EXPECT_TRUE(bought()[1]);
    EXPECT_TRUE(page->getListStoreItem().at(1)->getSpriteBlind()->isVisible());
    frames(20);
    EXPECT_EQ(popup->getState(), LayerPopUpBase::kStateClosed);
    HostServices::install(nullptr);
    UserData::resetInstanceForTests();
    user()->loadGameData();
    EXPECT_TRUE(bought()[1]);
}

TEST_F(StoreTest, TheAdvertisementWaitsThenPaysGold) {
    auto host = std::make_unique<RecordingHost>();
    RecordingHost* recorded = host.get();
    HostServices::install(std::move(host));
    table({{11, 12}, {21, 22}, {31, 32}, {41, 42}, {51, 52}});
    open();
    LayerPopUpStore* popup = menu->getLayerPopUpStore();
    const int64_t now = GameManager::getInstance()->getCurrentServerTime();
    member()->setReserveTime2(now - 59'500); // nine minutes of the ten left
    popup->openPopUp(LayerPopUpStore::kFormAdGold);
    frames(10);
    EXPECT_EQ(popup->getLabelDesc()->getString(), "입장료가 부족합니다.\n광고 시청 후 500골드를 획득하시겠습니까?");
    EXPECT_FALSE(popup->getNodeButtonCash()->isVisible());
    press(popup->getNodeButtonAd());
    // 600,000 - 59,500 leaves 540,500 ms, so the text reads 09:00 as long as less than half a
    // second passes before the press.
    EXPECT_EQ(toastText(), "09:00 이후 골드를 획득 할 수 있습니다.");
    EXPECT_EQ(recorded->videos, 0);

    // The wait over: a video, then the gold.
    member()->setReserveTime2(now - 600'001);
    frames(20);
    press(popup->getNodeButtonAd());
    EXPECT_EQ(recorded->videos, 1);
    // Starting the video pays nothing. The request for the gold follows from this report that it
    // has ended.
    app()->finishedVideoAD();
    frames(20);
    settle();
    EXPECT_EQ(protocols(), std::vector<std::string>{"protocolArenaGoldAdU"});
    EXPECT_EQ(toastText(), "500골드를 획득하였습니다.");
    frames(20);
    EXPECT_EQ(popup->getState(), LayerPopUpBase::kStateClosed);
    HostServices::install(nullptr);

    // No network with a video: said so.
    popup->openPopUp(LayerPopUpStore::kFormAdGold);
    frames(10);
    press(popup->getNodeButtonAd());
    EXPECT_EQ(toastText(), "더 이상 광고가 없습니다.");
}

TEST_F(StoreTest, TheRenewalForGemsOrAVideo) {
    auto host = std::make_unique<RecordingHost>();
    RecordingHost* recorded = host.get();
    HostServices::install(std::move(host));
    table({{11, 12}, {21, 22}, {31, 32}, {41, 42}, {51, 52}});
    NodeStore* page = open();
    frames(31);
    const int64_t drawnAt = user()->getStoreRefreshTime();
    press(page->getNodeButtonRefreshItem());
    frames(10);
    LayerPopUpStore* popup = menu->getLayerPopUpStore();
    ASSERT_EQ(popup->getState(), LayerPopUpBase::kStateOpen);
    EXPECT_EQ(popup->getPopUpType(), LayerPopUpStore::kFormRefresh);
    EXPECT_EQ(popup->getLabelCash()->getString(), "5");

    // Too few gems: said so, nothing sent.
    member()->setCash(4);
    press(popup->getNodeButtonCash());
    EXPECT_EQ(toastText(), "보석이 부족합니다.");
    // The gems are compared in the program before anything is sent, so the message does not come
    // from the server.
    EXPECT_TRUE(requests().empty());

    member()->setCash(5);
    frames(20);
    press(popup->getNodeButtonCash());
    settle();
    EXPECT_EQ(protocols(), std::vector<std::string>{"protocolShopRefresh"});
    EXPECT_EQ(toastText(), "상점 상품이 갱신되었습니다.");
    // The renewal does not draw at once. It sets the time to 0, the state of a fresh installation,
    // and the page's next tick draws the offer, clears the flags and stores the new time.
    EXPECT_EQ(user()->getStoreRefreshTime(), 0);
    (*user()->getListStoreEquipPurchase())[0] = true;
    frames(31);
    EXPECT_GE(user()->getStoreRefreshTime(), drawnAt);
    EXPECT_FALSE(bought()[0]);
    // The renewal's own tick shows the whole period, the next one counts down from it.
    frames(30);
    EXPECT_EQ(page->getLabelItemRefreshWord()->getString(), "무료 갱신 남은 시간 59:59");

    // By video: no request, the same renewal.
    frames(20);
    popup->openPopUp(LayerPopUpStore::kFormRefresh);
    frames(10);
    press(popup->getNodeButtonAd());
    app()->finishedVideoAD();
    frames(20);
    EXPECT_EQ(user()->getStoreRefreshTime(), 0);
    EXPECT_EQ(toastText(), "상점 상품이 갱신되었습니다.");
    EXPECT_EQ(protocols().size(), 1u);
    // One event for gems although that button was pressed twice: the press with too few gems
    // leaves none, unlike a purchase refused by the server.
    EXPECT_EQ(recorded->events, (std::vector<std::string>{"store_refresh_cash", "store_refresh_ad"}));
    HostServices::install(nullptr);
}

TEST_F(StoreTest, TheExchangeSliderAndItsRequest) {
    open();
    member()->setCash(4);
    LayerPopUpGoldChange* popup = menu->getLayerPopUpGoldChange();
    popup->openPopUp();
    frames(10);
    // Nothing chosen: the button does nothing.
    press(popup->getNodeButtonCash());
    settle();
    EXPECT_TRUE(requests().empty());

    // 40 points from the left end is the first of four steps; the knob snaps to it.
    const Vec2 knob = worldOf(popup->getSpriteGold());
    // The distance between the popup's coordinates and the screen's: the knob stands at kKnobLeft
    // now, so what remains is the shift to add to a knob position to find it on the screen.
    const float screenOfKnobLeft = knob.x - LayerPopUpGoldChange::kKnobLeft;
    // The finger goes to 50 + 40 + 68 = 158, which stands for the knob position 90. That is 40
    // points into a step of 76.5, more than half, so one gem is chosen, worth 200 gold.
    drag(knob, Vec2(LayerPopUpGoldChange::kKnobLeft + 40 + LayerPopUpGoldChange::kTouchToKnob, knob.y));
    EXPECT_EQ(popup->getCashCount(), 1);
    EXPECT_FLOAT_EQ(popup->getSpriteGold()->getPositionX(), 126.5f);
    EXPECT_EQ(popup->getLabelGold()->getString(), "200");
    EXPECT_EQ(popup->getLabelCash()->getString(), "1");
    EXPECT_NEAR(worldOf(popup->getSpriteGold()).x, screenOfKnobLeft + 126.5f, 0.01);

    press(popup->getNodeButtonCash());
    settle();
    auto sentNow = requests();
    ASSERT_EQ(sentNow.size(), 1u);
    EXPECT_STREQ(sentNow[0]["requestProtocol"].GetString(), "protocolExchangeCashToGold");
    EXPECT_EQ(sentNow[0]["cash"].GetInt(), 1);
    EXPECT_EQ(toastText(), "골드 교환 완료");
    // After a successful exchange the choice goes back to nothing, so a second press would not
    // send the same amount again.
    EXPECT_EQ(popup->getCashCount(), 0);
    EXPECT_FLOAT_EQ(popup->getSpriteGold()->getPositionX(), LayerPopUpGoldChange::kKnobLeft);

    // Without gems nothing moves.
    member()->setCash(0);
    drag(worldOf(popup->getSpriteGold()), Vec2(300, knob.y));
    // snappedKnob leaves the position alone when there are no gems, so the knob staying at the
    // left end shows that the drag itself is ignored.
    EXPECT_FLOAT_EQ(popup->getSpriteGold()->getPositionX(), LayerPopUpGoldChange::kKnobLeft);
    EXPECT_EQ(popup->getCashCount(), 0);
}

// Whatever its size on the figure's canvas, an item's drawn part fills the slot's picture about the same: the bow
// tie (a few points on the canvas) nearly as large as the cap, inside the slot's frame.
TEST_F(StoreTest, TheDrawnPartOfEveryItemFillsTheSlotAlike) {
    struct Case {
        int equipID;
        const char* name;
    };
    for (const Case& c : {Case{4, "bow tie"}, Case{46, "hair pin"}, Case{1, "cap"}}) {
        SCOPED_TRACE(c.name);
        auto* row = ObjectEquipDB::create();
        row->setEquipID(c.equipID);
        const engine::Size drawn = CommonUtil::getOpaqueSizeCached(NodeStoreItem::picturePath(row));
        ASSERT_GT(drawn.width, 0);
        const float shown = std::max(drawn.width, drawn.height) * NodeStoreItem::pictureScale(row, 72);
        EXPECT_GE(shown, 64);
        EXPECT_LE(shown, 72.5f);
        EXPECT_LT(std::min(drawn.width, drawn.height) * NodeStoreItem::pictureScale(row, 72), 110);
    }
}
