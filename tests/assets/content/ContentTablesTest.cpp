// The data tables as the reference server ships them (build/resources/tables), read the way the game's
// response merge reads them: every element must carry every key with the JSON type the merge asks
// rapidjson for, and the rows that refer to each other must agree.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// CONTENT_RESOURCE_DIR has to be defined by the build as a string; the tests read the tables from
// below it.
const std::filesystem::path kTables = std::filesystem::path(CONTENT_RESOURCE_DIR) / "tables";

// The kinds of value a column may ask for; hasType() turns each into a rapidjson check.
enum class Json { Int, Int64, Float, String };

struct Column {
    const char* key;
    Json type;
};

// What one table file must look like. The rowKey must also be listed in columns, since the key
// test reads it from a row after checking only that the listed columns are there.
struct TableShape {
    const char* file;
    const char* arrayKey;
    const char* rowKey; // the key the game's map is indexed by
    std::vector<Column> columns;
};

// The element keys and types of the response merge, table by table.
const std::vector<TableShape>& shapes() {
    using J = Json;
    // Static, so the list is built once and the returned reference stays valid for the whole run.
    static const std::vector<TableShape> all = {
        {"configDB.json",
         "configDB",
         "configID",
         {{"configID", J::Int},
          {"configDesc", J::String},
          {"configInt", J::Int},
          {"configFloat", J::Float},
          {"configString", J::String}}},
        {"arenaDB.json",
         "arenaDB",
         "arenaID",
         {{"arenaID", J::Int},
          {"arenaName", J::String},
          {"arenaDesc", J::String},
          {"admissionFee", J::Int},
          {"distance", J::Int},
          {"goldMedalRewardGold", J::Int},
          {"goldMedalRewardCash", J::Int},
          {"silverMedalRewardGold", J::Int},
          {"silverMedalRewardCash", J::Int},
          {"bronzeMedalRewardGold", J::Int},
          {"bronzeMedalRewardCash", J::Int},
          {"finishRewardGold", J::Int}}},
        {"equipDB.json",
         "equipDB",
         "equipID",
         {{"equipID", J::Int},
          {"equipType", J::Int},
          {"equipGrade", J::Int},
          {"equipZOrder", J::Int},
          {"equipName", J::String},
          {"equipDesc", J::String},
          {"equipAcceleration", J::Float},
          {"equipMaxSpeed", J::Float},
          {"equipEndurance", J::Float},
          {"equipBoosterDuration", J::Float},
          {"addAccelerationPerLevel", J::Float},
          {"addMaxSpeedPerLevel", J::Float},
          {"addEndurancePerLevel", J::Float},
          {"addBoosterDurationPerLevel", J::Float},
          {"priceGold", J::Int},
          {"priceCash", J::Int},
          {"addPriceGoldPerLevel", J::Int},
          {"addPriceCashPerLevel", J::Int},
          {"priceEachType", J::Int},
          {"isShopAllow", J::Int}}},
        {"shopDB.json",
         "shopDB",
         "itemKey",
         {{"itemKey", J::String},
          {"cash", J::Int64},
          {"gold", J::Int64},
          {"skinID", J::Int},
          {"shirtsID", J::Int},
          {"pantsID", J::Int},
          {"hairID", J::Int},
          {"faceID", J::Int},
          {"headID", J::Int},
          {"decoID", J::Int},
          {"trainingTicketTime", J::Int}}},
        {"attendanceRewardDB.json",
         "attendanceRewardDB",
         "attendance",
         {{"attendance", J::Int},
          {"giftType", J::Int},
          {"amount", J::Int},
          {"reserveInt", J::Int},
          {"reserveLong", J::Int64},
          {"reserveString", J::String}}},
        {"questDB.json",
         "questDB",
         "questID",
         {{"questID", J::Int},
          {"questType", J::Int},
          {"questSubType", J::Int},
          {"questGoal", J::Int},
          {"questName", J::String},
          {"questDesc1", J::String},
          {"questDesc2", J::String},
          {"questDesc3", J::String},
          {"rewardType", J::Int},
          {"rewardAmount", J::Int},
          {"rewardReserveInt", J::Int},
          {"rewardReserveFloat", J::Float}}},
    };
    return all;
}

// The checks differ in strictness. The number 1 passes as Int, Int64 and Float; 1.0 passes only as
// Float; 3000000000 does not fit 32 bits, so it fails as Int but passes as Int64.
bool hasType(const rapidjson::Value& v, Json type) {
    switch (type) {
    case Json::Int:
        return v.IsInt();
    case Json::Int64:
        return v.IsInt64();
    case Json::Float:
        return v.IsNumber();
    case Json::String:
        return v.IsString();
    }
    // Each enumerator returns above, so this is reached only by a value outside the enum.
    return false;
}

// A file that cannot be opened gives an empty string rather than an error, so the callers detect
// it: Table gets a parse error and the terms test fails its size check. Binary mode keeps the
// bytes as stored, so parse offsets match the file.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Parses one table file; failures are reported and leave the document without the array.
class Table {
public:
    explicit Table(const char* file, const char* arrayKey) : arrayKey_(arrayKey) {
        const std::string text = readFile(kTables / file);
        doc_.Parse(text.c_str(), text.size());
        // Keeps the reason and the place as text, so a test can compare it with "" and print it on
        // failure. An empty file gives "The document is empty. at byte 0".
        parseError_ = doc_.HasParseError() ? std::string(rapidjson::GetParseError_En(doc_.GetParseError())) +
                                                 " at byte " + std::to_string(doc_.GetErrorOffset())
                                           : "";
    }
    const std::string& parseError() const { return parseError_; }
    bool ok() const {
        // The order matters: rapidjson allows a member lookup only on an object, and operator[]
        // needs the member to exist, so each test guards the next one.
        return parseError_.empty() && doc_.IsObject() && doc_.HasMember(arrayKey_) && doc_[arrayKey_].IsArray();
    }
    const rapidjson::Value& root() const { return doc_; }
    // Call only when ok() is true, because the array is read without another check. The rows
    // belong to doc_ and live no longer than this Table.
    const rapidjson::Value::ConstArray rows() const { return doc_[arrayKey_].GetArray(); }

private:
    // Only the pointer is kept, so the string must outlive the Table; the callers here pass
    // literals.
    const char* arrayKey_;
    rapidjson::Document doc_;
    std::string parseError_;
};

// Checks each file from the outside in: parsing, the top-level object, then every row. An ASSERT
// ends the whole test, so tables after that one are not looked at, while an EXPECT records the
// failure and goes on.
TEST(ContentTables, EveryElementHasExactlyTheMergedKeysWithTheirTypes) {
    for (const TableShape& shape : shapes()) {
        SCOPED_TRACE(shape.file);
        Table table(shape.file, shape.arrayKey);
        ASSERT_EQ(table.parseError(), "");
        ASSERT_TRUE(table.ok()) << "expected an object with the array \"" << shape.arrayKey << "\"";
        ASSERT_TRUE(table.root().HasMember("dataVersion") && table.root()["dataVersion"].IsInt());
        EXPECT_GE(table.root()["dataVersion"].GetInt(), 1) << "versions start at -1 in the game, so a table "
                                                              "needs a version of at least 0 to be sent";
        // The two members are dataVersion and the array, so any extra top-level key fails.
        EXPECT_EQ(table.root().MemberCount(), 2u);
        ASSERT_FALSE(table.rows().Empty());

        std::set<std::string> expected;
        for (const Column& c : shape.columns) expected.insert(c.key);
        std::set<std::string> rowKeys;
        int index = 0;
        for (const rapidjson::Value& row : table.rows()) {
            SCOPED_TRACE("element " + std::to_string(index++));
            ASSERT_TRUE(row.IsObject());
            for (const Column& c : shape.columns) {
                // Has to stop the test on failure, because the next line reads the member with
                // operator[], which needs it to exist.
                ASSERT_TRUE(row.HasMember(c.key)) << "missing " << c.key;
                EXPECT_TRUE(hasType(row[c.key], c.type)) << c.key << " has the wrong JSON type";
            }
            // The loop above finds missing keys and this one finds extra keys; together they
            // require exactly the listed set.
            for (auto m = row.MemberBegin(); m != row.MemberEnd(); ++m)
                EXPECT_TRUE(expected.count(m->name.GetString())) << "unknown key " << m->name.GetString();
            const rapidjson::Value& key = row[shape.rowKey];
            // Turns both kinds of key into text so one set can hold them: 7 becomes "7" and a
            // string stays as it is. A key of the wrong type has only been reported so far, not
            // stopped, so it needs a text too.
            const std::string keyText = key.IsString() ? key.GetString()
                                        : key.IsInt()  ? std::to_string(key.GetInt())
                                                       : "(not a key)";
            // insert() returns false in second when the key is already in the set, which is how a
            // repeated row shows up.
            EXPECT_TRUE(rowKeys.insert(keyText).second)
                << "duplicate " << shape.rowKey << " " << keyText << ": the game's map would keep only the last";
        }
    }
}

// Rows of the other tables, indexed for the reference checks.
struct Content {
    // Each member loads its file when a Content is made, so every test that creates one parses the
    // tables anew and shares no state with the others.
    Table config{"configDB.json", "configDB"};
    Table arenas{"arenaDB.json", "arenaDB"};
    Table equip{"equipDB.json", "equipDB"};
    Table shop{"shopDB.json", "shopDB"};
    Table attendance{"attendanceRewardDB.json", "attendanceRewardDB"};
    Table quests{"questDB.json", "questDB"};

    // The tests assert this before they touch any row, since rows(), equipById() and configRow()
    // rely on the tables having loaded.
    bool ok() const { return config.ok() && arenas.ok() && equip.ok() && shop.ok() && attendance.ok() && quests.ok(); }
    // equipID -> the element, for elements with an integer equipID.
    std::map<int, const rapidjson::Value*> equipById() const {
        // The map holds pointers into equip's document, so it must not outlive the Content it came
        // from. If an equipID is repeated, the last row wins.
        std::map<int, const rapidjson::Value*> byId;
        for (const auto& row : equip.rows())
            if (row.IsObject() && row.HasMember("equipID") && row["equipID"].IsInt())
                byId[row["equipID"].GetInt()] = &row;
        return byId;
    }
    const rapidjson::Value* configRow(int id) const {
        // Searches in file order and returns the first match, or null when no row has the id.
        for (const auto& row : config.rows())
            if (row.IsObject() && row.HasMember("configID") && row["configID"].IsInt() &&
                row["configID"].GetInt() == id)
                return &row;
        return nullptr;
    }
};

int intOf(const rapidjson::Value& row, const char* key) {
    // A missing or mistyped value becomes a large negative number, so the checks for a positive or
    // non-negative value fail with a visible figure instead of reading a member that is not there.
    return row.HasMember(key) && row[key].IsInt() ? row[key].GetInt() : -999999;
}

long long int64Of(const rapidjson::Value& row, const char* key) {
    // Same fallback as intOf(), for columns whose values may need more than 32 bits.
    return row.HasMember(key) && row[key].IsInt64() ? row[key].GetInt64() : -999999;
}

double floatOf(const rapidjson::Value& row, const char* key) {
    // NaN makes a missing number fail: every ordered comparison with it is false, and it does not
    // even equal itself.
    return row.HasMember(key) && row[key].IsNumber() ? row[key].GetDouble() : NAN;
}

std::string stringOf(const rapidjson::Value& row, const char* key) {
    // A missing string reads as empty, which the non-empty checks then report.
    return row.HasMember(key) && row[key].IsString() ? row[key].GetString() : "";
}

TEST(ContentTables, ConfigurationRowsHoldWhatTheirReadersNeed) {
    Content c;
    ASSERT_TRUE(c.ok());
    // Must come before the lambda below is used, because that dereferences the result of
    // configRow() without a null check. It is safe to call only for ids 3 to 12.
    for (int id = 3; id <= 12; ++id) ASSERT_NE(c.configRow(id), nullptr) << "configuration row " << id;
    auto row = [&](int id) -> const rapidjson::Value& { return *c.configRow(id); };

    EXPECT_GT(intOf(row(3), "configInt"), 0) << "gold per gem divides the level-up price";

    // The training chooser splits the string at ':' and shows one percentage per duration.
    std::vector<std::string> parts;
    std::stringstream percentages(stringOf(row(4), "configString"));
    // "10:20:30:40" gives four parts. "10::30:40" also gives four, with an empty second one that
    // the loop below rejects, and "10:20:30:" gives three, because getline adds no empty part
    // after a final ':'.
    for (std::string part; std::getline(percentages, part, ':');) parts.push_back(part);
    ASSERT_EQ(parts.size(), 4u) << stringOf(row(4), "configString");
    for (const std::string& p : parts) {
        // Stops here because std::stoi throws on an empty string.
        ASSERT_FALSE(p.empty());
        // Allowing digits only also rules out a minus sign, so with the next check the accepted
        // range is 0 to 100.
        EXPECT_EQ(p.find_first_not_of("0123456789"), std::string::npos) << p;
        EXPECT_LE(std::stoi(p), 100);
    }

    EXPECT_GT(intOf(row(5), "configInt"), 0) << "tap booster price factor";
    const double timedBooster = floatOf(row(6), "configFloat");
    EXPECT_GT(timedBooster, 0.0);
    // Equal to its own floor means no fractional part: 2.0 passes and 2.5 fails.
    EXPECT_EQ(timedBooster, std::floor(timedBooster)) << "the price is shown as an integer";
    EXPECT_GT(intOf(row(7), "configInt"), 0) << "minutes per gem divides the remaining training time";

    EXPECT_GT(intOf(row(8), "configInt"), 0) << "gem price of a store refresh";
    const double period = floatOf(row(8), "configFloat");
    EXPECT_GE(period, 60000.0) << "free refresh period in milliseconds";
    // A float holds every whole number exactly only up to 16777216. A period of 3600000 survives
    // the round trip, while 16777217 would come back as 16777216 and fail.
    EXPECT_EQ(static_cast<double>(static_cast<float>(period)), period) << "held as a float by the game";
    EXPECT_FALSE(stringOf(row(8), "configString").empty()) << "the store clerk's words";

    EXPECT_GT(intOf(row(9), "configInt"), 0);
    // Strictly greater, so equal values in rows 9 and 10 fail.
    EXPECT_GT(intOf(row(10), "configInt"), intOf(row(9), "configInt"))
        << "the bought timed booster must fill the race gauge faster";
    EXPECT_GT(intOf(row(11), "configInt"), 0) << "advertisement box wait in milliseconds";
    EXPECT_GT(intOf(row(12), "configInt"), 0) << "store advertisement wait in milliseconds";
    const double adGold = floatOf(row(12), "configFloat");
    EXPECT_GT(adGold, 0.0);
    EXPECT_EQ(adGold, std::floor(adGold)) << "the gold is shown as an integer";
}

TEST(ContentTables, ArenasRiseInFeeAndDistanceAndPayMoreForBetterPlaces) {
    Content c;
    ASSERT_TRUE(c.ok());
    ASSERT_EQ(c.arenas.rows().Size(), 6u) << "the arena pages and track pictures exist for arenas 1 to 6";
    // A lastFee of -1 lets the first arena be free, after which every fee must be higher than the
    // one before. Distances may repeat, as they are compared with >=.
    int expectedId = 1, lastFee = -1, lastDistance = 0;
    for (const auto& arena : c.arenas.rows()) {
        SCOPED_TRACE("arena " + std::to_string(expectedId));
        // Pages are numbered by list position and the entry rules compare ids, so both must agree.
        EXPECT_EQ(intOf(arena, "arenaID"), expectedId++);
        EXPECT_GT(intOf(arena, "admissionFee"), lastFee);
        EXPECT_GE(intOf(arena, "distance"), 10);
        EXPECT_GE(intOf(arena, "distance"), lastDistance);
        EXPECT_GE(intOf(arena, "goldMedalRewardGold"), intOf(arena, "silverMedalRewardGold"));
        EXPECT_GE(intOf(arena, "silverMedalRewardGold"), intOf(arena, "bronzeMedalRewardGold"));
        // The chain runs gold, silver, bronze, finish, and the last link to 0 keeps all four from
        // being negative. The cash rewards have no finish step, so their chain ends at bronze.
        EXPECT_GE(intOf(arena, "bronzeMedalRewardGold"), intOf(arena, "finishRewardGold"));
        EXPECT_GE(intOf(arena, "finishRewardGold"), 0);
        EXPECT_GE(intOf(arena, "goldMedalRewardCash"), intOf(arena, "silverMedalRewardCash"));
        EXPECT_GE(intOf(arena, "silverMedalRewardCash"), intOf(arena, "bronzeMedalRewardCash"));
        EXPECT_GE(intOf(arena, "bronzeMedalRewardCash"), 0);
        EXPECT_FALSE(stringOf(arena, "arenaName").empty());
        // Updated only after the checks, so each arena is compared with its predecessor and not
        // with itself.
        lastFee = intOf(arena, "admissionFee");
        lastDistance = intOf(arena, "distance");
    }
}

TEST(ContentTables, ShopRowsGrantExistingItemsInTheirOwnSlots) {
    Content c;
    ASSERT_TRUE(c.ok());
    const auto byId = c.equipById();
    // Pairs each item column of a shop row with the equipType that the item it names must have.
    const std::pair<const char*, int> slots[] = {{"skinID", 1}, {"shirtsID", 2}, {"pantsID", 3}, {"hairID", 4},
                                                 {"faceID", 5}, {"headID", 6},   {"decoID", 7}};
    for (const auto& row : c.shop.rows()) {
        SCOPED_TRACE(stringOf(row, "itemKey"));
        bool grantsSomething =
            int64Of(row, "cash") > 0 || int64Of(row, "gold") > 0 || intOf(row, "trainingTicketTime") > 0;
        for (const auto& [key, type] : slots) {
            const int id = intOf(row, key);
            if (id <= 0) {
                // Zero, other negatives and the fallback for a missing value all land here and
                // fail; only -1 is accepted as an empty slot.
                EXPECT_EQ(id, -1) << key << ": no item is -1";
                continue;
            }
            grantsSomething = true;
            auto item = byId.find(id);
            // Ends the test on an unknown id, because the next line dereferences the iterator.
            ASSERT_NE(item, byId.end()) << key << " " << id << " is not in equipDB";
            EXPECT_EQ(intOf(*item->second, "equipType"), type) << key << " " << id << " is worn in another slot";
        }
        // Currency, training time or at least one item is enough; a row with none of them would
        // sell nothing.
        EXPECT_TRUE(grantsSomething);
    }
}

TEST(ContentTables, AttendanceRewardsCoverDaysOneToEightWithKnownGifts) {
    Content c;
    ASSERT_TRUE(c.ok());
    const auto byId = c.equipById();
    std::set<int> days;
    for (const auto& row : c.attendance.rows()) {
        const int day = intOf(row, "attendance");
        SCOPED_TRACE("day " + std::to_string(day));
        days.insert(day);
        const int gift = intOf(row, "giftType");
        EXPECT_GE(gift, 0);
        EXPECT_LE(gift, 4) << "gift kinds are 0 gold, 1 gems, 2 item, 3 random box, 4 training tickets";
        EXPECT_GT(intOf(row, "amount"), 0);
        // For an item gift, amount holds the equipID and not a count, so it is looked up in the
        // equipment table.
        if (gift == 2) {
            EXPECT_TRUE(byId.count(intOf(row, "amount"))) << "item gift " << intOf(row, "amount");
            EXPECT_GE(intOf(row, "reserveInt"), 1) << "an item gift carries its level";
        }
    }
    // Comparing whole sets catches both a missing day and one outside 1 to 8. A repeated day
    // collapses in the set, but the key test reports it, since attendance is that table's row key.
    EXPECT_EQ(days, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST(ContentTables, QuestRewardsExistAndTheFirstTutorialQuestGivesTheRabbitHeadband) {
    Content c;
    ASSERT_TRUE(c.ok());
    const auto byId = c.equipById();
    // An ASSERT, because rows 0 and 1 are read by index further down.
    ASSERT_GE(c.quests.rows().Size(), 2u) << "the tutorial shows the first two quests";
    for (const auto& quest : c.quests.rows()) {
        SCOPED_TRACE("quest " + std::to_string(intOf(quest, "questID")));
        EXPECT_GE(intOf(quest, "questGoal"), 1) << "the quest dialog divides progress by the goal";
        for (const char* text : {"questName", "questDesc1", "questDesc2", "questDesc3"})
            EXPECT_FALSE(stringOf(quest, text).empty()) << text;
        const int type = intOf(quest, "rewardType");
        ASSERT_GE(type, 0);
        ASSERT_LE(type, 2) << "rewards are 0 gold, 1 gems, 2 an item";
        // Here the equipID is in rewardReserveInt, unlike the attendance table, which keeps it in
        // amount. For gold and gems, rewardAmount is the quantity and must be positive.
        if (type == 2)
            EXPECT_TRUE(byId.count(intOf(quest, "rewardReserveInt")))
                << "item reward " << intOf(quest, "rewardReserveInt") << " is not in equipDB";
        else
            EXPECT_GT(intOf(quest, "rewardAmount"), 0);
    }

    // The tutorial's quest card shows the member's first two quests: quests 1 and 2, of the tutorial kind.
    for (unsigned i = 0; i < 2; ++i) {
        // Ids start at 1 and indexes at 0, so row 0 must be quest 1 and row 1 quest 2.
        EXPECT_EQ(intOf(c.quests.rows()[i], "questID"), static_cast<int>(i + 1));
        EXPECT_EQ(intOf(c.quests.rows()[i], "questType"), 0);
    }
    const rapidjson::Value& first = c.quests.rows()[0];
    // The reserve value read next names an item only when the reward type is 2, so any other type
    // ends the test.
    ASSERT_EQ(intOf(first, "rewardType"), 2);
    auto headband = byId.find(intOf(first, "rewardReserveInt"));
    ASSERT_TRUE(headband != byId.end()) << "item " << intOf(first, "rewardReserveInt") << " is not in equipDB";
    // An exact comparison, so renaming the item in the table means changing this text too.
    EXPECT_EQ(stringOf(*headband->second, "equipName"), "토끼 머리띠");
    EXPECT_EQ(intOf(*headband->second, "equipType"), 6) << "the tutorial has the player wear it from the hat list";
}

TEST(ContentTables, TermsTextsAreShipped) {
    for (const char* file : {"terms/tos.txt", "terms/top.txt"}) {
        SCOPED_TRACE(file);
        const std::string text = readFile(kTables / file);
        // Counts bytes, not characters; a Hangul syllable takes three bytes in UTF-8. A file that
        // could not be read has size 0 and fails here.
        EXPECT_GT(text.size(), 500u);
        // The search compares bytes, so the text file must use the same encoding as this literal.
        EXPECT_NE(text.find("폴짝마루"), std::string::npos);
    }
}

} // namespace
