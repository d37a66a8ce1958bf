// The five save files of the writable folder: their exact bytes, first start, round trips, and files that are
// cut short, damaged or of another version.
#include "DataTest.h"

#include <filesystem>

namespace {

// The first-start test expects a regular file under each name, and the last test puts a folder in
// its place; a new save file belongs in this list to be covered by both.
const char* const kFiles[] = {"gameData.dat", "optionData.dat", "policyData.dat", "reviewData.dat",
                              "scheduledPushData.dat"};

// Asks for the instance on each call, because resetInstanceForTests() replaces it. A test that
// keeps the pointer in a variable has to fetch it again after a reset.
UserData* user() {
    return UserData::getInstance();
}

// The values of gameData.dat that a test compares.
struct GameData {
    int version;
    std::string applicationVersion;
    int savedDate;
    int64_t addTime;
    float gauge;
    int64_t refreshTime;
    std::vector<int> slots;
    std::vector<bool> bought;

    // Copies the values, lists included, so the result can still be compared after the session is
    // reset. The initialisers follow the order of the fields above.
    static GameData of(UserData* u) {
        return {u->getSaveFileVersion(),   u->getApplicationVersion(),     u->getRecentSavedTime(),
                u->getTPAddTime(),         u->getBoosterGauage(),          u->getStoreRefreshTime(),
                *u->getListStoreEquipID(), *u->getListStoreEquipPurchase()};
    }
    // Compares member by member, the float exactly; a value that went through the file must come
    // back bit for bit.
    bool operator==(const GameData&) const = default;
};

// A gameData.dat of the given values; the end offset of each value is noted in `ends`.
std::vector<uint8_t> gameDataBytes(const GameData& d, std::vector<size_t>* ends = nullptr) {
    // The order written here is the file layout: version, version text, date, added time, gauge,
    // refresh time, slots, bought flags. Text and lists start with a four-byte count, and each
    // flag takes one byte.
    std::vector<uint8_t> out;
    // Called once after each value, so ends[i] is the offset just behind value i and also where
    // value i + 1 begins. For kSaved the offsets are 4, 11, 15, 23, 27, 35, 63 and 73.
    auto mark = [&] {
        if (ends) ends->push_back(out.size());
    };
    DataTest::putInt(out, d.version);
    mark();
    DataTest::putString(out, d.applicationVersion);
    mark();
    DataTest::putInt(out, d.savedDate);
    mark();
    DataTest::putLong(out, d.addTime);
    mark();
    DataTest::putFloat(out, d.gauge);
    mark();
    DataTest::putLong(out, d.refreshTime);
    mark();
    DataTest::putInt(out, static_cast<int>(d.slots.size()));
    for (int id : d.slots) DataTest::putInt(out, id);
    mark();
    DataTest::putInt(out, static_cast<int>(d.bought.size()));
    for (bool b : d.bought) out.push_back(b ? 1 : 0);
    mark();
    return out;
}

// Must agree with the fresh state of UserData, since the tests use it as what remains when nothing
// is read.
const GameData kInitial{0, "0.1.1", 0, 0, 0.0f, 0, std::vector<int>(6, -1), std::vector<bool>(6, false)};
// Apart from the version, the values differ from kInitial, so a loaded field can be told from one
// that kept its default.
const GameData kSaved{0,
                      "9.9",
                      20250102,
                      1234567,
                      0.75f,
                      1700000000123LL,
                      {11, 12, 13, 14, 15, 16},
                      {true, false, true, false, true, false}};

} // namespace

using SaveFilesTest = DataTest;

// A load that finds no file writes one with the current values, so after the five loads the folder
// is complete.
TEST_F(SaveFilesTest, FirstStartWritesAllFiveFilesWithTheInitialValues) {
    // Start-up, then the title's login step.
    user()->loadPolicyData();
    user()->loadScheduledPushData();
    user()->loadOptionData();
    user()->loadGameData();
    user()->loadIsFirstData();
    for (const char* name : kFiles) EXPECT_TRUE(std::filesystem::is_regular_file(file(name))) << name;

    // One byte per flag: sound, music and vibration on, ad and push-off off. The review file has
    // six flags, and an empty push list is just its four-byte count.
    EXPECT_EQ(readBytes(file("optionData.dat")), (Bytes{1, 1, 1, 0, 0}));
    EXPECT_EQ(readBytes(file("policyData.dat")), (Bytes{0}));
    EXPECT_EQ(readBytes(file("reviewData.dat")), Bytes(6, 0));
    EXPECT_EQ(readBytes(file("scheduledPushData.dat")), (Bytes{0, 0, 0, 0}));

    // The save stamps today's date; everything else is the initial state.
    const Bytes game = readBytes(file("gameData.dat"));
    // 4 for the version, 4 + 5 for "0.1.1", 4 for the date, 8 + 4 + 8 for the times and the gauge,
    // 4 + 24 for six slots and 4 + 6 for six flags make 75.
    EXPECT_EQ(game.size(), 75u);
    GameData expected = kInitial;
    // The date depends on the day of the run, so it is taken from the session; the next check only
    // asks for a plausible year-month-day number.
    expected.savedDate = user()->getRecentSavedTime();
    EXPECT_GT(expected.savedDate, 20000101);
    EXPECT_EQ(game, gameDataBytes(expected));
    EXPECT_EQ(GameData::of(user()), expected);
    EXPECT_TRUE(user()->getSndVolume() && user()->getMscVolume() && user()->getFlagVib());
    EXPECT_FALSE(user()->getIsShowAd() || user()->getIsAgreePolicy() || user()->getIsReview());
}

TEST_F(SaveFilesTest, ValuesComeBackAfterARestart) {
    UserData* u = user();
    u->setSndVolume(false);
    u->setFlagVib(false);
    u->setIsShowAd(true);
    u->setIsAgreePolicy(true);
    u->setIsReview(true);
    u->setTPAddTime(kSaved.addTime);
    u->setBoosterGauage(kSaved.gauge);
    u->setStoreRefreshTime(kSaved.refreshTime);
    *u->getListStoreEquipID() = kSaved.slots;
    *u->getListStoreEquipPurchase() = kSaved.bought;
    *u->getVectorScheduledPush() = {0, 7, 12};
    u->saveGameData(); // writes the option file too
    u->savePolicyData();
    u->saveIsFirstData();
    u->saveScheduledPushData();
    // Sound and vibration were turned off and the ad flag on; music and push-off kept their
    // defaults.
    EXPECT_EQ(readBytes(file("optionData.dat")), (Bytes{0, 1, 0, 1, 0}));
    EXPECT_EQ(readBytes(file("reviewData.dat")), (Bytes{1, 0, 0, 0, 0, 0}));
    // The count 3, then 0, 7 and 12, as four-byte integers with the lowest byte first.
    EXPECT_EQ(readBytes(file("scheduledPushData.dat")), (Bytes{3, 0, 0, 0, 0, 0, 0, 0, 7, 0, 0, 0, 12, 0, 0, 0}));
    // Taken after the save, because saving changes the stored date.
    const GameData saved = GameData::of(u);

    // Stands for the restart: from here on the values can only come from the files.
    UserData::resetInstanceForTests();
    u = user();
    u->loadPolicyData();
    u->loadScheduledPushData();
    u->loadOptionData();
    u->loadGameData();
    u->loadIsFirstData();
    EXPECT_EQ(GameData::of(u), saved);
    EXPECT_EQ(*u->getVectorScheduledPush(), (std::vector<int>{0, 7, 12}));
    EXPECT_FALSE(u->getSndVolume());
    EXPECT_TRUE(u->getMscVolume());
    EXPECT_FALSE(u->getFlagVib());
    EXPECT_TRUE(u->getIsShowAd());
    EXPECT_TRUE(u->getIsAgreePolicy());
    EXPECT_TRUE(u->getIsReview());
}

// Tries every length from an empty file to the whole 73 bytes. At 14 bytes, for example, the
// version text (ending at 11) is loaded, but the date (ending at 15) keeps its default.
TEST_F(SaveFilesTest, AGameDataCutShortKeepsTheFieldsItNoLongerHolds) {
    std::vector<size_t> ends;
    const Bytes whole = gameDataBytes(kSaved, &ends);
    for (size_t cut = 0; cut <= whole.size(); ++cut) {
        SCOPED_TRACE(cut);
        writeBytes(file("gameData.dat"), Bytes(whole.begin(), whole.begin() + static_cast<long>(cut)));
        UserData::resetInstanceForTests();
        user()->loadGameData();
        // A value counts only when it is there whole; so does everything before it.
        auto has = [&](size_t value) { return cut >= ends[value]; };
        const GameData got = GameData::of(user());
        EXPECT_EQ(got.applicationVersion, has(1) ? kSaved.applicationVersion : kInitial.applicationVersion);
        EXPECT_EQ(got.savedDate, has(2) ? kSaved.savedDate : kInitial.savedDate);
        EXPECT_EQ(got.addTime, has(3) ? kSaved.addTime : kInitial.addTime);
        EXPECT_EQ(got.gauge, has(4) ? kSaved.gauge : kInitial.gauge);
        EXPECT_EQ(got.refreshTime, has(5) ? kSaved.refreshTime : kInitial.refreshTime);
        // A list counts as one value: with the count and only some of its ids present, none of the
        // ids are taken.
        EXPECT_EQ(got.slots, has(6) ? kSaved.slots : kInitial.slots);
        EXPECT_EQ(got.bought, has(7) ? kSaved.bought : kInitial.bought);
        // The file is read, never rewritten by the load.
        EXPECT_EQ(readBytes(file("gameData.dat")).size(), cut);
    }
}

// An option file is complete at five bytes, while a review file needs six, so the last review flag
// is never reached here.
TEST_F(SaveFilesTest, FlagFilesCutShortKeepTheFlagsTheyNoLongerHold) {
    for (size_t cut = 0; cut <= 5; ++cut) {
        SCOPED_TRACE(cut);
        // The bytes written are the opposite of the defaults for sound, music, vibration and the
        // review flags, which shows how far the load got.
        writeBytes(file("optionData.dat"), Bytes(cut, 0));
        writeBytes(file("reviewData.dat"), Bytes(cut, 1));
        UserData::resetInstanceForTests();
        user()->loadOptionData();
        user()->loadIsFirstData();
        const bool option[] = {user()->getSndVolume(), user()->getMscVolume(), user()->getFlagVib(),
                               user()->getIsShowAd(), user()->getIsPushOff()};
        const bool initial[] = {true, true, true, false, false};
        // With two bytes, sound and music are read as off and vibration is still on by default.
        for (size_t i = 0; i < 5; ++i) EXPECT_EQ(option[i], i < cut ? false : initial[i]) << i;
        const bool review[] = {user()->getIsReview(),     user()->getReserveBool1(), user()->getReserveBool2(),
                               user()->getReserveBool3(), user()->getReserveBool4(), user()->getReserveBool5()};
        for (size_t i = 0; i < 6; ++i) EXPECT_EQ(review[i], i < cut) << i;
    }
}

TEST_F(SaveFilesTest, DamagedFiles) {
    // kSaved with other store lists, used both to build files and to state the expected result.
    auto withLists = [](std::vector<int> slots, std::vector<bool> bought) {
        GameData d = kSaved;
        d.slots = std::move(slots);
        d.bought = std::move(bought);
        return d;
    };
    std::vector<size_t> ends;
    Bytes hugeCount = gameDataBytes(kSaved, &ends);
    // The refresh time ends where the count of the slot list starts, at offset 35.
    const size_t countAt = ends[5];
    // With the lowest byte first these four bytes are 0x7FFFFFFF, the largest 32-bit count. The
    // load has to compare it with the bytes left before making room for that many entries.
    hugeCount[countAt] = hugeCount[countAt + 1] = hugeCount[countAt + 2] = 0xFF;
    hugeCount[countAt + 3] = 0x7F;
    Bytes negativeText = gameDataBytes(kSaved);
    // Bytes 4 to 7 hold the length of the version text, right behind the version; all ones make it
    // -1.
    negativeText[4] = negativeText[5] = negativeText[6] = negativeText[7] = 0xFF;

    GameData otherVersion = kInitial;
    otherVersion.version = 1;
    otherVersion.applicationVersion = "9.9";
    otherVersion.savedDate = 20250102;
    GameData garbage = kInitial;
    // All ones give version -1, which is kept. The text length that follows is -1 as well, so
    // reading stops there and the rest stays initial.
    garbage.version = -1;

    struct Case {
        const char* name;
        Bytes bytes;
        GameData expected;
    };
    // A bad value ends the reading: the huge slot count leaves the bought list at its default too,
    // while the values before it are kept. Sound lists of another length are fitted to the six
    // store slots: two entries fill the first two and the rest stay at -1 or false, and a seventh
    // entry is dropped.
    const Case cases[] = {
        // Another version: its first three values are read; the rest is another layout and is left alone.
        {"version 1", gameDataBytes(GameData{1, "9.9", 20250102, 5, 5.0f, 5, {1}, {true}}), otherVersion},
        {"a count no file of this size can hold", hugeCount, withLists(kInitial.slots, kInitial.bought)},
        {"a text of negative length", negativeText, kInitial},
        {"store lists of two", gameDataBytes(withLists({11, 12}, {true, false})),
         withLists({11, 12, -1, -1, -1, -1}, {true, false, false, false, false, false})},
        {"store lists of none", gameDataBytes(withLists({}, {})), withLists(kInitial.slots, kInitial.bought)},
        {"store lists of seven", gameDataBytes(withLists({11, 12, 13, 14, 15, 16, 17}, std::vector<bool>(7, true))),
         withLists({11, 12, 13, 14, 15, 16}, std::vector<bool>(6, true))},
        {"garbage", Bytes(75, 0xFF), garbage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(file("gameData.dat"), c.bytes);
        // A new session for each case, so that no value of the previous file can pass for a
        // default.
        UserData::resetInstanceForTests();
        user()->loadGameData();
        EXPECT_EQ(GameData::of(user()), c.expected);
    }

    // A push list whose count is beyond the file keeps the list as it was (empty at start-up).
    writeBytes(file("scheduledPushData.dat"), {0xFF, 0xFF, 0xFF, 0x7F, 1, 0, 0, 0});
    // The count claims 2147483647 entries but only one follows. Not even that one is taken.
    user()->loadScheduledPushData();
    EXPECT_TRUE(user()->getVectorScheduledPush()->empty());
}

TEST_F(SaveFilesTest, AFileThatCannotBeWrittenIsSkipped) {
    // A folder stands where each file should be: the loads find no file, their saves fail quietly, and the
    // values stay as they were.
    for (const char* name : kFiles) std::filesystem::create_directories(file(name));
    // Set to the opposite of its default, so that a failed load which reset the flag would be
    // noticed.
    user()->setIsAgreePolicy(true);
    user()->loadPolicyData();
    user()->loadScheduledPushData();
    user()->loadOptionData();
    user()->loadGameData();
    user()->loadIsFirstData();
    EXPECT_TRUE(user()->getIsAgreePolicy());
    EXPECT_EQ(user()->getListStoreEquipID()->size(), 6u);
    // The failed saves must not have removed or replaced the folders.
    for (const char* name : kFiles) EXPECT_TRUE(std::filesystem::is_directory(file(name))) << name;
}
