#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace server {

// The game's six data tables and the terms texts, read once at start from the table folder. Each table is
// kept both as the JSON array the client receives (sent as it is, never rebuilt) and as the rows the rules
// read.
struct ConfigRow {
    int32_t configInt = 0;
    float configFloat = 0;
    std::string configString;
};

struct ArenaRow {
    int32_t arenaID = 0, admissionFee = 0, distance = 0;
    int32_t goldMedalRewardGold = 0, goldMedalRewardCash = 0, silverMedalRewardGold = 0, silverMedalRewardCash = 0,
            bronzeMedalRewardGold = 0, bronzeMedalRewardCash = 0, finishRewardGold = 0;
};

struct EquipRow {
    int32_t equipID = 0, equipType = 0, equipGrade = 0;
    std::string equipName;
    float equipAcceleration = 0, equipMaxSpeed = 0, equipEndurance = 0, equipBoosterDuration = 0;
    // What each level above 1 adds: the race server's ability totals, the gold bonus of race rewards.
    float addAccelerationPerLevel = 0, addMaxSpeedPerLevel = 0, addEndurancePerLevel = 0,
          addBoosterDurationPerLevel = 0;
    int32_t priceGold = 0, priceCash = 0, addPriceGoldPerLevel = 0, addPriceCashPerLevel = 0;
    int32_t priceEachType = 0, isShopAllow = 0;
};

struct QuestRow {
    int32_t questID = 0, questType = 0, questSubType = 0, questGoal = 0;
    int32_t rewardType = 0, rewardAmount = 0, rewardReserveInt = 0;
};

struct AttendanceRow {
    int32_t attendance = 0, giftType = 0, amount = 0, reserveInt = 0;
    int64_t reserveLong = 0;
    std::string reserveString;
};

struct ShopRow {
    std::string itemKey;
    int64_t cash = 0, gold = 0;
    int32_t lookIDs[7] = {-1, -1, -1, -1, -1, -1, -1}; // skin … deco
    int32_t trainingTicketTime = 0;
};

class Tables {
public:
    // The dataNo of each table as the client numbers them.
    enum Table { CONFIG = 1, ARENA, EQUIP, SHOP, ATTENDANCE, QUEST };
    static constexpr int kCount = 6;
    static const char* jsonKey(int dataNo); // "configDB" …

    // Reads <folder>/configDB.json … and <folder>/terms/tos.txt, top.txt. False with the reason in `error`.
    bool load(const std::string& folder, std::string& error);

    int32_t version(int dataNo) const { return _versions[dataNo - 1]; }
    // The table's JSON array text, as sent.
    const std::string& json(int dataNo) const { return _json[dataNo - 1]; }

    const ConfigRow* config(int32_t configID) const;
    int32_t configInt(int32_t configID, int32_t fallback) const;
    float configFloat(int32_t configID, float fallback) const;
    std::string configString(int32_t configID) const;

    const ArenaRow* arena(int32_t arenaID) const;
    const std::vector<ArenaRow>& arenas() const { return _arenas; }
    const EquipRow* equip(int32_t equipID) const;
    const std::vector<EquipRow>& equipment() const { return _equip; }
    const QuestRow* quest(int32_t questID) const;
    const std::vector<QuestRow>& quests() const { return _quests; } // in table order: the order they are given
    const AttendanceRow* attendance(int32_t day) const;
    const std::vector<AttendanceRow>& attendanceRewards() const { return _attendance; }
    const ShopRow* shop(const std::string& itemKey) const;

    const std::string& termsOfService() const { return _tos; }
    const std::string& privacyPolicy() const { return _top; }

private:
    int32_t _versions[kCount] = {};
    std::string _json[kCount];
    std::map<int32_t, ConfigRow> _config;
    std::vector<ArenaRow> _arenas;
    std::vector<EquipRow> _equip;
    std::vector<QuestRow> _quests;
    std::vector<AttendanceRow> _attendance;
    std::vector<ShopRow> _shop;
    std::string _tos, _top;
};

} // namespace server
