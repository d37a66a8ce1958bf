/*
 * Reads the data tables and the terms texts from a folder into memory and answers lookups on them.
 * For each table, load checks nesting before parsing, keeps the version and a compact copy of the
 * array, then turns its rows into typed structs through RowReader. The reader and load share one
 * error string: a reader writes the first bad field there, and load stops after the row that
 * caused it. Lookups are const and return pointers into the loaded containers, so load has to
 * finish before they are used.
 */
#include "Tables.h"

#include "Request.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <fstream>
#include <sstream>

namespace server {

namespace {

// Binary mode keeps the bytes as they are on disk, with no line-ending translation. When the file
// cannot be opened, `out` keeps its old content.
bool readFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

// Field readers that insist on the type, so a broken table stops the server at start, not a request later.
struct RowReader {
    // The references tie a reader to one row of a live document, and `error` is load's own string,
    // so a failure outlasts the reader.
    const rapidjson::Value& row;
    std::string& error;
    const char* table;

    // Keeps only the first failure, so the message names the earliest bad field, and passes `ok`
    // back so that the caller can choose between value and placeholder.
    bool has(const char* key, bool ok) {
        if (!ok && error.empty()) error = std::string(table) + ": a row lacks \"" + key + "\" or has the wrong type";
        return ok;
    }
    // The end test comes before the type test, so a missing key is never dereferenced. IsInt also
    // turns down 1.0 and integers beyond 32 bits. The 0 returned on failure is a placeholder: load
    // rejects the table after that row.
    int32_t i32(const char* key) {
        auto it = row.FindMember(key);
        return has(key, it != row.MemberEnd() && it->value.IsInt()) ? it->value.GetInt() : 0;
    }
    int64_t i64(const char* key) {
        auto it = row.FindMember(key);
        return has(key, it != row.MemberEnd() && it->value.IsInt64()) ? it->value.GetInt64() : 0;
    }
    // IsNumber accepts integers too, so a table may write 3 or 3.0. The value is narrowed from
    // double to float.
    float f32(const char* key) {
        auto it = row.FindMember(key);
        return has(key, it != row.MemberEnd() && it->value.IsNumber()) ? static_cast<float>(it->value.GetDouble()) : 0;
    }
    // Built with the explicit length, so a NUL inside the string does not cut it short.
    std::string str(const char* key) {
        auto it = row.FindMember(key);
        return has(key, it != row.MemberEnd() && it->value.IsString())
                   ? std::string(it->value.GetString(), it->value.GetStringLength())
                   : std::string();
    }
};

} // namespace

// The order must follow the Table enum, which starts at 1: EQUIP is 3 and reads keys[2],
// "equipDB". The key serves both as the file's base name and as the name of the array inside it.
const char* Tables::jsonKey(int dataNo) {
    static const char* const keys[kCount] = {"configDB",           "arenaDB", "equipDB", "shopDB",
                                             "attendanceRewardDB", "questDB"};
    return dataNo >= 1 && dataNo <= kCount ? keys[dataNo - 1] : "";
}

// Call it once, with `error` empty: rows are appended to the vectors, and text already in `error`
// would stop the load at the first row. On false, the tables read so far stay in the object, so it
// should not be used.
bool Tables::load(const std::string& folder, std::string& error) {
    for (int dataNo = 1; dataNo <= kCount; ++dataNo) {
        const std::string key = jsonKey(dataNo);
        const std::string path = folder + "/" + key + ".json";
        std::string text;
        if (!readFile(path, text)) {
            error = "cannot read " + path;
            return false;
        }
        // Runs on the raw text before parsing. The iterative parse flag spares the stack, but the
        // Accept call below recurses once per level, so the depth must be bounded first.
        if (nestsDeeperThan(text, kMaxJsonDepth)) {
            error = path + ": nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
            return false;
        }
        rapidjson::Document doc;
        doc.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
        if (doc.HasParseError() || !doc.IsObject()) {
            error = path + ": not a JSON object (" + rapidjson::GetParseError_En(doc.GetParseError()) + ")";
            return false;
        }
        auto version = doc.FindMember("dataVersion");
        auto rows = doc.FindMember(key.c_str());
        if (version == doc.MemberEnd() || !version->value.IsInt() || rows == doc.MemberEnd() ||
            !rows->value.IsArray()) {
            error = path + ": needs \"dataVersion\" (an integer) and \"" + key + "\" (an array)";
            return false;
        }
        _versions[dataNo - 1] = version->value.GetInt();
        // Written from the parsed document, so whitespace goes, while member order and fields the
        // row structs ignore stay in what is sent.
        rapidjson::StringBuffer compact;
        rapidjson::Writer<rapidjson::StringBuffer> writer(compact);
        rows->value.Accept(writer);
        _json[dataNo - 1].assign(compact.GetString(), compact.GetSize());

        for (const auto& row : rows->value.GetArray()) {
            if (!row.IsObject()) {
                error = path + ": a row is not an object";
                return false;
            }
            RowReader r{row, error, key.c_str()};
            switch (dataNo) {
            case CONFIG: {
                // Rows go into a map by id, so a repeated configID replaces the earlier row.
                int32_t id = r.i32("configID");
                _config[id] = ConfigRow{r.i32("configInt"), r.f32("configFloat"), r.str("configString")};
                break;
            }
            case ARENA:
                // Filled by position: the reads must stay in ArenaRow's declaration order, as two
                // swapped int32 fields would still compile. Braces evaluate left to right, so the
                // leftmost bad field is the one reported.
                _arenas.push_back(
                    {r.i32("arenaID"), r.i32("admissionFee"), r.i32("distance"), r.i32("goldMedalRewardGold"),
                     r.i32("goldMedalRewardCash"), r.i32("silverMedalRewardGold"), r.i32("silverMedalRewardCash"),
                     r.i32("bronzeMedalRewardGold"), r.i32("bronzeMedalRewardCash"), r.i32("finishRewardGold")});
                break;
            case EQUIP: {
                EquipRow e;
                e.equipID = r.i32("equipID");
                e.equipType = r.i32("equipType");
                e.equipGrade = r.i32("equipGrade");
                e.equipName = r.str("equipName");
                e.equipAcceleration = r.f32("equipAcceleration");
                e.equipMaxSpeed = r.f32("equipMaxSpeed");
                e.equipEndurance = r.f32("equipEndurance");
                e.equipBoosterDuration = r.f32("equipBoosterDuration");
                e.addAccelerationPerLevel = r.f32("addAccelerationPerLevel");
                e.addMaxSpeedPerLevel = r.f32("addMaxSpeedPerLevel");
                e.addEndurancePerLevel = r.f32("addEndurancePerLevel");
                e.addBoosterDurationPerLevel = r.f32("addBoosterDurationPerLevel");
                e.priceGold = r.i32("priceGold");
                e.priceCash = r.i32("priceCash");
                e.addPriceGoldPerLevel = r.i32("addPriceGoldPerLevel");
                e.addPriceCashPerLevel = r.i32("addPriceCashPerLevel");
                e.priceEachType = r.i32("priceEachType");
                e.isShopAllow = r.i32("isShopAllow");
                _equip.push_back(e);
                break;
            }
            case SHOP: {
                ShopRow s;
                s.itemKey = r.str("itemKey");
                s.cash = r.i64("cash");
                s.gold = r.i64("gold");
                // The position here is the index in lookIDs: skinID goes to 0, decoID to 6.
                const char* look[7] = {"skinID", "shirtsID", "pantsID", "hairID", "faceID", "headID", "decoID"};
                for (int i = 0; i < 7; ++i) s.lookIDs[i] = r.i32(look[i]);
                s.trainingTicketTime = r.i32("trainingTicketTime");
                _shop.push_back(s);
                break;
            }
            case ATTENDANCE:
                // Also filled by position, in AttendanceRow's declaration order.
                _attendance.push_back({r.i32("attendance"), r.i32("giftType"), r.i32("amount"), r.i32("reserveInt"),
                                       r.i64("reserveLong"), r.str("reserveString")});
                break;
            case QUEST:
                _quests.push_back({r.i32("questID"), r.i32("questType"), r.i32("questSubType"), r.i32("questGoal"),
                                   r.i32("rewardType"), r.i32("rewardAmount"), r.i32("rewardReserveInt")});
                break;
            }
            // Checked after each row, since the readers do not stop by themselves. The faulty row
            // is already stored with placeholders, but load fails here.
            if (!error.empty()) return false;
        }
    }
    if (!readFile(folder + "/terms/tos.txt", _tos) || !readFile(folder + "/terms/top.txt", _top)) {
        error = "cannot read the terms texts in " + folder + "/terms";
        return false;
    }
    return true;
}

// The pointer refers to the map's own entry, so it lasts as long as this object; null means there
// is no such row.
const ConfigRow* Tables::config(int32_t configID) const {
    auto it = _config.find(configID);
    return it == _config.end() ? nullptr : &it->second;
}
// The fallback stands in only for a missing row; a row that holds 0 returns 0.
int32_t Tables::configInt(int32_t id, int32_t fallback) const {
    const ConfigRow* row = config(id);
    return row ? row->configInt : fallback;
}
float Tables::configFloat(int32_t id, float fallback) const {
    const ConfigRow* row = config(id);
    return row ? row->configFloat : fallback;
}
// A missing row and a row with an empty string look the same to the caller.
std::string Tables::configString(int32_t id) const {
    const ConfigRow* row = config(id);
    return row ? row->configString : std::string();
}

// Scans in table order, so with duplicate ids the first row wins, unlike the configuration map.
// The pointer goes into the vector and holds only while no rows are added.
const ArenaRow* Tables::arena(int32_t id) const {
    for (const auto& a : _arenas)
        if (a.arenaID == id) return &a;
    return nullptr;
}
const EquipRow* Tables::equip(int32_t id) const {
    for (const auto& e : _equip)
        if (e.equipID == id) return &e;
    return nullptr;
}
const QuestRow* Tables::quest(int32_t id) const {
    for (const auto& q : _quests)
        if (q.questID == id) return &q;
    return nullptr;
}
// Matches the row's own day field, not its position, so the table may skip days or list them in
// any order.
const AttendanceRow* Tables::attendance(int32_t day) const {
    for (const auto& a : _attendance)
        if (a.attendance == day) return &a;
    return nullptr;
}
const ShopRow* Tables::shop(const std::string& itemKey) const {
    for (const auto& s : _shop)
        if (s.itemKey == itemKey) return &s;
    return nullptr;
}

} // namespace server
