// The character tab played headless in the real program against the servers it starts itself: a new player
// opens the tab, wears the rabbit headband the first quest gave, takes it off and wears it again, levels it up
// for gems, and changes the skin's colour; the totals follow each answer and every step is shot.
#include "play/RunnerProcess.h"
#include "play/Scripts.h"

using namespace play;

namespace {

// Screen points: the page's origin is at (0, 100).
constexpr const char* kTab = "162 40";
constexpr const char* kHatButton = "161 871";
constexpr const char* kSkinButton = "53 823"; // a new runner has the first skin colour; the shirt's is drawn
constexpr const char* kFirstEntry = "401 718";
constexpr const char* kSecondEntry = "401 600";
constexpr const char* kEquipOwned = "75 158";
constexpr const char* kEquipColour = "134 158";
constexpr const char* kUpgrade = "193 158";
constexpr const char* kUpgradeBuy = "270 357";

std::string tap(const char* at) {
    return std::string("tap ") + at + "\nwait 0.4\n";
}

} // namespace

TEST(ShopPlay, WearTakeOffLevelUpAndAColour) {
    TemporaryFolder folder;
    std::string script = newPlayerToMenu("옷장왕");
    // The tutorial has the new player wear the rabbit headband and train once (a training's gains are drawn at
    // random), so the abilities are read from the headband's own line.
    script += walkTutorial() + "wait 0.5\n";
    // No decoration: the tab opens on it empty, the worn face in the panel.
    script += tap(kTab) + "expect tab 2\nexpect text 내 정보\nexpect text 장착 할 수 있는\nshot shop-open\n";
    script += tap(kHatButton) + "shot shop-hat\n" + tap(kFirstEntry) +
              "expect text 토끼 머리띠\nexpect text 부스터 +0.10\nexpect text 장착해제\nshot shop-worn\n";
    script += tap(kEquipOwned) + "until 5 text 장착하기\nshot shop-taken-off\n";
    script += tap(kEquipOwned) + "until 5 text 장착해제\n";
    // (800 + 40) gold ÷ 200 per gem × 1.5 = 6 gems from Lv.1 to Lv.2.
    script += tap(kUpgrade) + "until 5 popup upgrade\nwait 0.3\nexpect text [Lv.1 -> Lv.2]\nexpect text 6\n"
                              "shot shop-upgrade\n";
    script +=
        tap(kUpgradeBuy) + "until 5 popup common\nexpect text 6보석으로 구매하시겠습니까?\nshot shop-upgrade-confirm\n";
    script += std::string("tap ") + kDialogLeft +
              "\nuntil 10 text 구매 완료\nuntil 5 text Lv.2\nexpect text 부스터 +0.11\n"
              "wait 0.5\nshot shop-upgraded\n";
    script +=
        tap(kSkinButton) + "shot shop-skin\n" + tap(kSecondEntry) + "expect text 장착하기\nshot shop-colour-tried\n";
    script += tap(kEquipColour) + "until 5 text 장착됨\nwait 0.3\nshot shop-colour-worn\n";
    RunnerProcess game;
    EXPECT_TRUE(game.play("shop", folder.path / "data", script));
}
