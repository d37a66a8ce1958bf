// The gift tab played headless in the real program against the servers it starts itself. A new player's
// gift box is empty; ten gold medals and a mail of every kind would take many races and days to earn, so
// between two runs the test writes them into the run's own server.db through the server's store (the game
// is not running then, so nothing else holds the database). On the next start the player receives each mail
// (a random box opens in the medal box), opens the gold-medal box and, after the desktop's stand-in video,
// the advertisement box.
#include "play/RunnerProcess.h"
#include "play/Scripts.h"

#include "Store.h"

#include <chrono>
#include <fstream>

using namespace play;

namespace {

// World points: the tab, the boxes on the page (page y + 100) and the receive button of the first row.
constexpr const char* kGiftTab = "487 40";
constexpr const char* kGoldBox = "210 759";
constexpr const char* kAdBox = "210 561";
constexpr const char* kFirstReceive = "422 374";
// The medal box: the closed box's middle and the close button.
constexpr const char* kClosedBox = "270 440";
constexpr const char* kCloseBox = "270 100";

int64_t nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Ten gold medals and five mails, one of each kind, oldest first: gold, gems from another player, an item,
// a random box, training tickets.
void seed(const std::filesystem::path& data) {
    std::ifstream idFile(data / "deviceId.txt");
    std::string deviceID;
    std::getline(idFile, deviceID);
    ASSERT_FALSE(deviceID.empty());
    std::string error;
    auto store = server::openSqliteStore((data / "server.db").string(), error, false);
    ASSERT_TRUE(store) << error;
    store->begin();
    auto member = store->findMemberByAccount(0, deviceID);
    ASSERT_TRUE(member);
    member->goldMedalCount = 10;
    ASSERT_TRUE(store->updateMember(*member));
    struct Gift {
        int32_t giftType, amount, reserveInt;
        int64_t sender;
        const char* message;
    };
    const Gift gifts[] = {{0, 500, 0, -1, "운영자 선물"},
                          {1, 7, 0, 424242, "친구의 보석"},
                          {2, 1, 1, -1, "모자 선물"},
                          {3, 1, 0, -1, "완주실패보상룰렛"},
                          {4, 6, 0, -1, "훈련권 선물"}};
    const int64_t now = nowMs();
    for (const Gift& g : gifts) {
        server::MemberMail mail;
        mail.recvMemberUID = member->memberUID;
        mail.sendMemberUID = g.sender;
        mail.sendNickname = g.sender == -1 ? "관리자" : "친구";
        mail.message = g.message;
        mail.giftType = g.giftType;
        mail.amount = g.amount;
        mail.reserveInt = g.reserveInt;
        mail.expireAt = now + 7LL * 24 * 3'600'000;
        ASSERT_TRUE(store->insertMail(mail));
    }
    ASSERT_TRUE(store->commit());
}

// Receives the first row's mail, confirmed in the common dialog.
std::string receiveConfirmed(int left) {
    return std::string("tap ") + kFirstReceive +
           "\nuntil 10 popup common\nexpect text 상품을 수령받았습니다.\nwait 0.3\ntap " + kDialogOk +
           "\nuntil 5 popup none\nwait 0.4\nuntil 10 mails " + std::to_string(left) + "\n";
}

// The open medal box: the touch on the closed box, the opening to its end and the close button.
std::string openTheBox(const std::string& shotName) {
    return std::string("until 10 popup medalbox\nexpect medalbox waiting\ntap ") + kClosedBox +
           "\nexpect medalbox opening\nuntil 10 medalbox shown\nwait 0.7\nshot " + shotName + "\ntap " + kCloseBox +
           "\nuntil 5 popup none\nwait 0.4\n";
}

} // namespace

TEST(GiftBoxPlay, EveryKindOfMailAndTheGoldAndAdvertisementBoxes) {
    TemporaryFolder folder;
    const auto data = folder.path / "data";
    std::string script = newPlayerToMenu("선물왕");
    script += walkTutorial() + "wait 0.5\n";
    script += std::string("tap ") + kGiftTab +
              "\nwait 0.5\nexpect tab 5\nuntil 10 popup none\nexpect mails 0\n"
              "expect text 받은 선물이 없습니다.\nexpect text 0/10\nshot gift-empty\n";
    RunnerProcess first;
    ASSERT_TRUE(first.play("giftbox-new", data, script));

    seed(data);
    if (HasFatalFailure()) return;

    // The next start: the day's attendance card is closed unclaimed (its reward would be one more mail).
    script = toTouchToStart(false) + "tap 270 300\nuntil 10 scene menu\nuntil 10 popup attendance\nwait 0.3\n"
                                     "tap 445 620\nuntil 5 popup none\nwait 0.5\n";
    script += std::string("tap ") + kGiftTab +
              "\nwait 0.5\nexpect tab 5\nuntil 10 mails 5\nuntil 10 popup none\nwait 0.5\n"
              "expect text 500코인\nexpect text 보낸사람 : 관리자\nexpect text 7보석\nexpect text 보낸사람 : 424242\n"
              "expect text 야구 모자+1\nexpect text 랜덤박스\nexpect text 훈련권X6\nexpect text 10/10\n"
              "shot gift-mails\n";
    script += receiveConfirmed(4) + receiveConfirmed(3) + receiveConfirmed(2);
    // The random box shows what it held.
    script += std::string("tap ") + kFirstReceive + "\n" + openTheBox("medalbox-random") + "until 10 mails 1\n";
    script += receiveConfirmed(0) + "expect text 받은 선물이 없습니다.\n";
    // Ten gold medals open the gold box; its stages on the way.
    script += std::string("tap ") + kGoldBox + "\nuntil 10 popup medalbox\nwait 0.2\nshot medalbox-closed\ntap " +
              kClosedBox +
              "\nwait 1.1\nshot medalbox-burst\nuntil 10 medalbox shown\nwait 0.7\n"
              "shot medalbox-gold\ntap " +
              kCloseBox + "\nuntil 5 popup none\nwait 0.4\nexpect text 0/10\n";
    // The advertisement box, never opened: the desktop's video, then the box; afterwards its countdown.
    script += std::string("expect text 광고보상가능\ntap ") + kAdBox + "\nuntil 5 popup overlay\n" +
              openTheBox("medalbox-advertisement") + "wait 0.6\nshot gift-after\n";
    RunnerProcess second;
    EXPECT_TRUE(second.play("giftbox-again", data, script));
}
