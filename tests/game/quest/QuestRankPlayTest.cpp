// Quests and rankings played headless in the real program against the servers it starts itself. Two players
// share one server database, each with a data folder (and so a device) of its own: the database moves to
// whichever of them plays next. The first registers and finishes a race; the second does the same and then
// reads both ranking boards, with both of them ranked; the first comes back, finishes the race that completes
// his quest and claims its gold, and the quest popup brings the next quest.
//
// A new member's first quest outside the tutorial is "꾸준한 달리기": three finished races. So that the
// second race completes it, the test sets its count to two in the database between the runs.
#include "play/RunnerProcess.h"
#include "play/Scripts.h"

#include <sqlite3.h>

using namespace play;

namespace {

const std::vector<std::string> kQuickRooms = {"--realtime", "--room-wait-ms",     "1500",  "--ready-ms",
                                              "1000",       "--finish-window-ms", "15000", "--results-linger-ms",
                                              "3000"};

constexpr int kRunningQuest = 3; // three finished races
constexpr const char* kPlayButton = "270 220";
constexpr const char* kRunTap = "270 250";
constexpr const char* kResultClose = "242 48";
constexpr const char* kReviewNo = "348 412"; // the message dialog's right button
constexpr const char* kRankingButton = "54 145";
constexpr const char* kMedalBoard = "370 925";
constexpr const char* kRankingClose = "505 925";
constexpr const char* kAttendanceClose = "445 620";
constexpr const char* kQuestReward = "270 192";
constexpr const char* kQuestClose = "478 788";

// A member past the tutorial who has not taken today's attendance gift finds the card on every arrival in the
// menu (once the server has answered): closed, it leaves the gift for another day.
std::string closeAttendance() {
    return std::string("until 10 popup attendance\nwait 0.3\ntap ") + kAttendanceClose + "\nwait 0.5\n";
}

// From the stadium into a race, tapped to its end, and back to the menu, where the attendance card is closed
// unless something comes before it (the arrival shows one thing at a time: a completed quest's popup first).
std::string raceOnce(const std::string& prefix, bool thenAttendance = true) {
    std::string s = "tap " + std::string(kPlayButton) + "\nuntil 30 scene game\nuntil 30 race start\n";
    for (int i = 0; i < 26 * 8; ++i) {
        s += std::string("tap ") + kRunTap + "\nwait 0.09\n";
        if (i == 14 * 8) s += "shot " + prefix + "-running\n";
    }
    // A first place in the first arena may be asked for a review: its "취소" goes, and where it stands the
    // result itself has nothing to touch.
    return s + "until 60 popup result\nwait 1\nshot " + prefix + "-result\ntap " + kReviewNo + "\nwait 0.5\ntap " +
           kResultClose + "\nuntil 30 scene menu\n" + (thenAttendance ? closeAttendance() : "");
}

void moveDatabase(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::filesystem::create_directories(to);
    for (const char* name : {"server.db", "server.db-wal", "server.db-shm"})
        if (std::filesystem::exists(from / name)) std::filesystem::rename(from / name, to / name);
}

// The count of every member's quest `questID` set to `progress` in the database at `path`; the changed rows.
int setQuestProgress(const std::filesystem::path& path, int questID, int progress) {
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
        sqlite3_close(db);
        return -1;
    }
    const std::string sql = "UPDATE member_quest SET progress = " + std::to_string(progress) +
                            " WHERE state = 1 AND quest_id = " + std::to_string(questID);
    const int changed =
        sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK ? sqlite3_changes(db) : -1;
    sqlite3_close(db);
    return changed;
}

} // namespace

TEST(QuestRankPlay, TwoPlayersRaceRankAndTheThirdFinishClaimsTheQuest) {
    TemporaryFolder folder;
    const auto first = folder.path / "first";
    const auto second = folder.path / "second";

    // The first player: registered and through the tutorial (a run paced by frames), then one race.
    {
        RunnerProcess run;
        ASSERT_TRUE(run.play("questrank-first-tutorial", first, newPlayerToMenu("첫번째") + walkTutorial(),
                             pacedByFrames(kQuickRooms)));
    }
    std::string script = backPastTheTutorial() + "shot first-menu\n";
    script += "expect quest 3 1\n" + raceOnce("first") + "shot first-back\n";
    {
        RunnerProcess run;
        ASSERT_TRUE(run.play("questrank-first", first, script, kQuickRooms));
    }
    ASSERT_EQ(setQuestProgress(first / "server.db", kRunningQuest, 2), 1);

    // The second player, on the same server: one race, then the rankings.
    moveDatabase(first, second);
    {
        RunnerProcess run;
        ASSERT_TRUE(run.play("questrank-second-tutorial", second, newPlayerToMenu("두번째") + walkTutorial(),
                             pacedByFrames(kQuickRooms)));
    }
    script = backPastTheTutorial() + raceOnce("second");
    // Both are ranked in the first arena; the sixth arena's tab is there with nobody in it.
    script += "tap " + std::string(kRankingButton) +
              "\nuntil 10 popup ranking\nwait 0.5\nexpect ranking race 1 2\n"
              "shot ranking-race\ntap 442 800\nwait 0.3\nexpect ranking race 6 0\nexpect text -\nexpect text 0.000초\n"
              "shot ranking-race-empty\ntap " +
              std::string(kMedalBoard) +
              "\nwait 0.5\n"
              "expect text 1등 : 300 | 2등 : 200 | 3등 : 150 | 4등 : 100 | 5등 : 50보석\nshot ranking-medal\n"
              "tap " +
              std::string(kRankingClose) + "\nwait 0.5\nexpect popup none\n";
    {
        RunnerProcess run;
        ASSERT_TRUE(run.play("questrank-second", second, script, kQuickRooms));
    }

    // The first player again: the race that completes the quest, whose popup the menu opens on arrival.
    moveDatabase(second, first);
    script = toTouchToStart(false) + "tap 270 300\nuntil 30 scene menu\n" + closeAttendance() +
             "expect popup none\nexpect quest 3 1\nshot first-again\n" + raceOnce("third", false) +
             "until 10 popup quest\nexpect popup quest\nexpect quest 3 2\nwait 1\nshot quest-done\ntap " +
             kQuestReward +
             "\nuntil 10 popup common\nexpect text 1000골드를 획득하였습니다.\nshot quest-claimed\ntap " + kDialogOk +
             "\nuntil 10 popup quest\nexpect quest 4 1\nwait 0.3\nshot quest-next\ntap " + kQuestClose +
             "\nwait 0.5\n" + closeAttendance() + "expect popup none\n";
    {
        RunnerProcess run;
        ASSERT_TRUE(run.play("questrank-third", first, script, kQuickRooms));
    }
}
