// The store played headless in the real program against the servers it starts itself. A new player (1000 gold,
// and 80 gems once the tutorial's quest has paid) opens the store, buys an item of the offer for gold and the
// tap booster for gems, and quits; on the next start the timed booster, gems into gold with the slider, and the
// store renewed for gems.
#include "play/RunnerProcess.h"
#include "play/Scripts.h"

using namespace play;

namespace {

// Screen points of the pieces the script touches.
constexpr const char* kStoreTab = "378 40";
constexpr const char* kItemTab = "120 856";
constexpr const char* kUpgradeTab = "310 856";
constexpr const char* kFirstSlot = "130 457";
constexpr const char* kBuyForGold = "270 355";
constexpr const char* kTapBooster = "420 580";
constexpr const char* kTimedBooster = "420 320";
constexpr const char* kGoldPlus = "460 945";
constexpr const char* kKnob = "117 530";
constexpr const char* kExchange = "270 377";
constexpr const char* kExchangeClose = "451 623";
constexpr const char* kRefresh = "468 592";
constexpr const char* kRefreshForGems = "367 372";
constexpr const char* kAttendanceClose = "445 620";

} // namespace

TEST(StorePlay, ANewPlayerBuysBoostsExchangesAndRenews) {
    TemporaryFolder folder;
    const auto data = folder.path / "data";
    std::string script = newPlayerToMenu("상점왕");
    // The tutorial leaves 30 - 6 (its training finished at once) + 50 (its reward) = 74 gems.
    script += walkTutorial() + "wait 0.5\n";
    script +=
        std::string("tap ") + kStoreTab + "\nwait 0.5\nexpect tab 4\nexpect text 어서 오세요!\nshot store-items\n";
    // Slot 0 always holds a grade-1 item, 800 gold: the new member's 1000 pay it.
    script += std::string("tap ") + kFirstSlot + "\nuntil 5 popup storeitem\nwait 0.3\nshot store-item\ntap " +
              kBuyForGold + "\nuntil 5 popup common\nwait 0.3\ntap " + kDialogLeft + "\nuntil 10 text 구매 완료\n" +
              "wait 0.5\nshot store-bought\nwait 2.5\n";
    // The tap booster: 10 gems per half second of the 1 s a tap takes off.
    script += std::string("tap ") + kUpgradeTab + "\nwait 0.3\nexpect text 1.00초 -> 1.50초\nshot store-upgrade\ntap " +
              kTapBooster + "\nuntil 5 popup common\nexpect text 20보석으로 구매하시겠습니까?\nwait 0.3\ntap " +
              kDialogLeft + "\nuntil 10 text 구매 성공\nexpect text 1.50초 -> 2.00초\nexpect text 54\nwait 2.5\n";
    RunnerProcess first;
    ASSERT_TRUE(first.play("store", data, script));

    std::string again = toTouchToStart(false) + "tap 270 300\nuntil 10 scene menu\nuntil 10 popup attendance\n" +
                        "wait 0.5\ntap " + kAttendanceClose + "\nuntil 5 popup none\nwait 0.3\nexpect text 54\n";
    // The timed booster: 30 gems, and its bar starts.
    again += std::string("tap ") + kStoreTab + "\nwait 0.5\ntap " + kUpgradeTab + "\nwait 0.3\ntap " + kTimedBooster +
             "\nuntil 5 popup common\nwait 0.3\ntap " + kDialogLeft + "\nuntil 10 text 구매 성공\nexpect text 24\n" +
             "wait 1\nshot store-timed-booster\nwait 2\n";
    // 24 gems: the knob moved 102 points is 8 of 24 steps, 1,600 gold.
    again +=
        std::string("tap ") + kGoldPlus + "\nuntil 5 popup goldchange\nwait 0.3\npress " + kKnob +
        "\nmove 220 530\nrelease 220 530\nwait 0.2\nexpect text 8\nexpect text 1,600\nshot store-gold-change\ntap " +
        kExchange + "\nuntil 10 text 골드 교환 완료\nexpect text 16\nwait 0.3\ntap " + kExchangeClose +
        "\nuntil 5 popup none\nwait 2.5\n";
    // The renewal for the refresh price of 5 gems.
    again += std::string("tap ") + kItemTab + "\nwait 0.3\ntap " + kRefresh + "\nuntil 5 popup store\nwait 0.3\n" +
             "shot store-refresh\ntap " + kRefreshForGems + "\nuntil 10 text 상점 상품이 갱신되었습니다.\n" +
             "expect text 11\nwait 1\nshot store-renewed\n";
    RunnerProcess second;
    EXPECT_TRUE(second.play("store-again", data, again));
}
