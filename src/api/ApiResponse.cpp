#include "api/ApiResponse.h"

#include "api/ApplicationManager.h"

#include "api/ApiJson.h"
#include "data/DataBase.h"
#include "data/UserData.h"
#include "engine/Director.h"
#include "util/CommonUtil.h"
#include "util/ServerClock.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

using Value = rapidjson::Value;
template <class R> using Field = ApiJson::Field<R>;

// ---- What each record reads, in the order its setters run ----

const Field<ObjectMemberData> kMemberDataFields[] = {
    {"memberUID", &ObjectMemberData::setMemberUID},
    {"memberGrade", &ObjectMemberData::setMemberGrade},
    {"nickname", &ObjectMemberData::setNickName},
    {"cash", &ObjectMemberData::setCash},
    {"gold", &ObjectMemberData::setGold},
    {"gender", &ObjectMemberData::setGender},
    {"acceleration", &ObjectMemberData::setAcceleration},
    {"maxSpeed", &ObjectMemberData::setMaxSpeed},
    {"endurance", &ObjectMemberData::setEndurance},
    {"boosterDuration", &ObjectMemberData::setBoosterDuration},
    {"skinID", &ObjectMemberData::setSkinID},
    {"shirtsID", &ObjectMemberData::setShirtsID},
    {"pantsID", &ObjectMemberData::setPantsID},
    {"hairID", &ObjectMemberData::setHairID},
    {"faceID", &ObjectMemberData::setFaceID},
    {"headID", &ObjectMemberData::setHeadID},
    {"decoID", &ObjectMemberData::setDecoID},
    {"trainingTotalTime", &ObjectMemberData::setTrainingTotalTime},
    {"trainingAddTime", &ObjectMemberData::setTrainingAddTime},
    {"trainingFinishTime", &ObjectMemberData::setTrainingFinishTime},
    {"trainingUpdateTime", &ObjectMemberData::setTrainingUpdateTime},
    {"trainingTouchSeconds", &ObjectMemberData::setTrainingTouchSeconds},
    {"trainingTicketTime", &ObjectMemberData::setTrainingTicketTime},
    {"boosterMax", &ObjectMemberData::setBoosterMax},
    {"boosterCurrent", &ObjectMemberData::setBoosterCurrent},
    {"boostBoosterStartTime", &ObjectMemberData::setBoostBoosterStartTime},
    {"boostBoosterFinishTime", &ObjectMemberData::setBoostBoosterFinishTime},
    {"attendance", &ObjectMemberData::setAttendance},
    {"attendanceReward", &ObjectMemberData::setAttendanceReward},
    {"goldMedalCount", &ObjectMemberData::setGoldMedalCount},
    {"silverMedalCount", &ObjectMemberData::setSilverMedalCount},
    {"bronzeMedalCount", &ObjectMemberData::setBronzeMedalCount},
    {"reserveTime1", &ObjectMemberData::setReserveTime1},
    {"reserveTime2", &ObjectMemberData::setReserveTime2},
    {"reserveTime3", &ObjectMemberData::setReserveTime3},
    {"reserveTime4", &ObjectMemberData::setReserveTime4},
    {"reserveTime5", &ObjectMemberData::setReserveTime5},
};

// merge files these records under getMailUID(), so mailUID has to be among the fields set here.
const Field<ObjectMemberMail> kMailFields[] = {
    {"mailUID", &ObjectMemberMail::setMailUID},
    {"recvMemberUID", &ObjectMemberMail::setRecvMemberUID},
    {"sendMemberUID", &ObjectMemberMail::setSendMemberUID},
    {"sendNickname", &ObjectMemberMail::setSendNickname},
    {"message", &ObjectMemberMail::setMessage},
    {"giftType", &ObjectMemberMail::setGiftType},
    {"amount", &ObjectMemberMail::setAmount},
    {"reserveInt", &ObjectMemberMail::setReserveInt},
    {"reserveLong", &ObjectMemberMail::setReserveLong},
    {"reserveString", &ObjectMemberMail::setReserveString},
    {"expiredate", &ObjectMemberMail::setExpiredate},
};

// The map key in merge is the arenaID, not the memberUID that stands first.
const Field<ObjectMemberArena> kMemberArenaFields[] = {
    {"memberUID", &ObjectMemberArena::setMemberUID},
    {"arenaID", &ObjectMemberArena::setArenaID},
    {"ticket", &ObjectMemberArena::setTicket},
    {"record", &ObjectMemberArena::setRecord},
    {"goldMedalCount", &ObjectMemberArena::setGoldMedalCount},
    {"silverMedalCount", &ObjectMemberArena::setSilverMedalCount},
    {"bronzeMedalCount", &ObjectMemberArena::setBronzeMedalCount},
};

const Field<ObjectMemberEquip> kMemberEquipFields[] = {
    {"memberUID", &ObjectMemberEquip::setMemberUID},
    {"equipID", &ObjectMemberEquip::setEquipID},
    {"level", &ObjectMemberEquip::setLevel},
};

const Field<ObjectMemberQuest> kMemberQuestFields[] = {
    {"questID", &ObjectMemberQuest::setQuestID},
    {"progress", &ObjectMemberQuest::setProgress},
    {"state", &ObjectMemberQuest::setState},
};

// A row of an arena's race ranking.
const Field<ObjectPlayerInfo> kRankFields[] = {
    {"rank", &ObjectPlayerInfo::setRank},         {"memberUID", &ObjectPlayerInfo::setMemberUID},
    {"nickname", &ObjectPlayerInfo::setNickName}, {"skinID", &ObjectPlayerInfo::setSkinID},
    {"shirtsID", &ObjectPlayerInfo::setShirtsID}, {"pantsID", &ObjectPlayerInfo::setPantsID},
    {"hairID", &ObjectPlayerInfo::setHairID},     {"faceID", &ObjectPlayerInfo::setFaceID},
    {"headID", &ObjectPlayerInfo::setHeadID},     {"decoID", &ObjectPlayerInfo::setDecoID},
    {"record", &ObjectPlayerInfo::setRecord},
};

// The member's own place in one arena; "arenaID" is the key and is read apart.
const Field<ObjectPlayerInfo> kMyRankFields[] = {
    {"myRank", &ObjectPlayerInfo::setRank},
    {"myRecord", &ObjectPlayerInfo::setRecord},
};

// A row of a medal ranking, and the member's own row of it.
const Field<ObjectPlayerInfo> kMedalRankFields[] = {
    {"rank", &ObjectPlayerInfo::setRank},
    {"memberUID", &ObjectPlayerInfo::setMemberUID},
    {"nickname", &ObjectPlayerInfo::setNickName},
    {"skinID", &ObjectPlayerInfo::setSkinID},
    {"shirtsID", &ObjectPlayerInfo::setShirtsID},
    {"pantsID", &ObjectPlayerInfo::setPantsID},
    {"hairID", &ObjectPlayerInfo::setHairID},
    {"faceID", &ObjectPlayerInfo::setFaceID},
    {"headID", &ObjectPlayerInfo::setHeadID},
    {"decoID", &ObjectPlayerInfo::setDecoID},
    {"goldMedalCount", &ObjectPlayerInfo::setGoldMedalCount},
    {"silverMedalCount", &ObjectPlayerInfo::setSilverMedalCount},
    {"bronzeMedalCount", &ObjectPlayerInfo::setBronzMedalCount},
    {"medalPoint", &ObjectPlayerInfo::setMedalPoint},
};

// A row is read in full whichever of the value fields it carries; those it leaves out become 0 or
// empty text.
const Field<ObjectConfigDB> kConfigFields[] = {
    {"configID", &ObjectConfigDB::setConfigID},         {"configDesc", &ObjectConfigDB::setConfigDesc},
    {"configInt", &ObjectConfigDB::setConfigInt},       {"configFloat", &ObjectConfigDB::setConfigFloat},
    {"configString", &ObjectConfigDB::setConfigString},
};

const Field<ObjectArenaDB> kArenaFields[] = {
    {"arenaID", &ObjectArenaDB::setArenaID},
    {"arenaName", &ObjectArenaDB::setArenaName},
    {"arenaDesc", &ObjectArenaDB::setArenaDesc},
    {"admissionFee", &ObjectArenaDB::setAdmissionFee},
    {"distance", &ObjectArenaDB::setDistance},
    {"goldMedalRewardGold", &ObjectArenaDB::setGoldMedalRewardGold},
    {"goldMedalRewardCash", &ObjectArenaDB::setGoldMedalRewardCash},
    {"silverMedalRewardGold", &ObjectArenaDB::setSilverMedalRewardGold},
    {"silverMedalRewardCash", &ObjectArenaDB::setSilverMedalRewardCash},
    {"bronzeMedalRewardGold", &ObjectArenaDB::setBronzeMedalRewardGold},
    {"bronzeMedalRewardCash", &ObjectArenaDB::setBronzeMedalRewardCash},
    {"finishRewardGold", &ObjectArenaDB::setFinishRewardGold},
};

// equipID, equipType and equipGrade do more than describe the row: replaceEquipTable reads them
// back to choose the map key, the index lists and the picture file. Leaving one out of this table
// would misfile the rows without any error.
const Field<ObjectEquipDB> kEquipFields[] = {
    {"equipID", &ObjectEquipDB::setEquipID},
    {"equipType", &ObjectEquipDB::setEquipType},
    {"equipGrade", &ObjectEquipDB::setEquipGrade},
    {"equipZOrder", &ObjectEquipDB::setEquipZOrder},
    {"equipName", &ObjectEquipDB::setEquipName},
    {"equipDesc", &ObjectEquipDB::setEquipDesc},
    {"equipAcceleration", &ObjectEquipDB::setEquipAcceleration},
    {"equipMaxSpeed", &ObjectEquipDB::setEquipMaxSpeed},
    {"equipEndurance", &ObjectEquipDB::setEquipEndurance},
    {"equipBoosterDuration", &ObjectEquipDB::setEquipBoosterDuration},
    {"addAccelerationPerLevel", &ObjectEquipDB::setAddAccelerationPerLevel},
    {"addMaxSpeedPerLevel", &ObjectEquipDB::setAddMaxSpeedPerLevel},
    {"addEndurancePerLevel", &ObjectEquipDB::setAddEndurancePerLevel},
    {"addBoosterDurationPerLevel", &ObjectEquipDB::setAddBoosterDurationPerLevel},
    {"priceGold", &ObjectEquipDB::setPriceGold},
    {"priceCash", &ObjectEquipDB::setPriceCash},
    {"addPriceGoldPerLevel", &ObjectEquipDB::setAddPriceGoldPerLevel},
    {"addPriceCashPerLevel", &ObjectEquipDB::setAddPriceCashPerLevel},
    {"priceEachType", &ObjectEquipDB::setPriceEachType},
    {"isShopAllow", &ObjectEquipDB::setIsShopAllow},
};

const Field<ObjectShopDB> kShopFields[] = {
    {"itemKey", &ObjectShopDB::setItemKey},
    {"cash", &ObjectShopDB::setCash},
    {"gold", &ObjectShopDB::setGold},
    {"skinID", &ObjectShopDB::setSkinID},
    {"shirtsID", &ObjectShopDB::setShirtsID},
    {"pantsID", &ObjectShopDB::setPantsID},
    {"hairID", &ObjectShopDB::setHairID},
    {"faceID", &ObjectShopDB::setFaceID},
    {"headID", &ObjectShopDB::setHeadID},
    {"decoID", &ObjectShopDB::setDecoID},
    {"trainingTicketTime", &ObjectShopDB::setTrainingTicketTime},
};

// Rows are keyed by attendance in merge, so two rewards for the same attendance number share one
// map entry, though both stay in the list.
const Field<ObjectAttendanceRewardDB> kAttendanceRewardFields[] = {
    {"attendance", &ObjectAttendanceRewardDB::setAttendance},
    {"giftType", &ObjectAttendanceRewardDB::setGiftType},
    {"amount", &ObjectAttendanceRewardDB::setAmount},
    {"reserveInt", &ObjectAttendanceRewardDB::setReserveInt},
    {"reserveLong", &ObjectAttendanceRewardDB::setReserveLong},
    {"reserveString", &ObjectAttendanceRewardDB::setReserveString},
};

const Field<ObjectQuestDB> kQuestFields[] = {
    {"questID", &ObjectQuestDB::setQuestID},
    {"questType", &ObjectQuestDB::setQuestType},
    {"questSubType", &ObjectQuestDB::setQuestSubType},
    {"questGoal", &ObjectQuestDB::setQuestGoal},
    {"questName", &ObjectQuestDB::setQuestName},
    {"questDesc1", &ObjectQuestDB::setQuestDesc1},
    {"questDesc2", &ObjectQuestDB::setQuestDesc2},
    {"questDesc3", &ObjectQuestDB::setQuestDesc3},
    {"rewardType", &ObjectQuestDB::setRewardType},
    {"rewardAmount", &ObjectQuestDB::setRewardAmount},
    {"rewardReserveInt", &ObjectQuestDB::setRewardReserveInt},
    {"rewardReserveFloat", &ObjectQuestDB::setRewardReserveFloat},
};

// An arena's ranking rows come in an array inside each element of "listMemberRank".
constexpr const char* kRankRows = "listMemberRankArenaID";
// An arena without a ranking of its own still gets a (empty) place in the rankings.
constexpr int kLastArenaID = 6;

// The equipment types whose pictures are drawn as they are (hair, face, head, deco) need the middle of
// their opaque pixels; skin, shirts and pants are tinted shapes.
bool hasOwnPicture(int equipType) {
    return equipType >= 4 && equipType <= 7;
}

// ---- Checks ----

bool intFits(const Value* value) {
    // An absent value passes because toInt reads it as 0. An explicit JSON null is a value that is
    // present, so it fails.
    return !value || ApiJson::isInt(*value);
}
bool int64Fits(const Value* value) {
    return !value || ApiJson::isInt64(*value);
}
bool textFits(const Value* value) {
    return !value || value->IsString();
}

// The object test has to come first: fits starts a Cursor, which asks for the first member, and
// RapidJSON allows that only on objects.
template <class Record, size_t N> bool objectFits(const Value* value, const Field<Record> (&fields)[N]) {
    return !value || (value->IsObject() && ApiJson::fits(*value, fields));
}

// Every element an object; `element` checks each one further.
template <class Check> bool arrayFits(const Value* value, Check element) {
    // Absence passes, so an answer may carry just some of the parts. An empty array passes too,
    // but it is not the same: merging it empties the list it stands for.
    if (!value) return true;
    if (!value->IsArray()) return false;
    // Testing for an object before calling the check lets recordsFit hand the element straight to
    // ApiJson::fits, which requires one. One bad element refuses the whole array.
    for (const Value& item : value->GetArray())
        if (!item.IsObject() || !element(item)) return false;
    return true;
}

template <class Record, size_t N> bool recordsFit(const Value* value, const Field<Record> (&fields)[N]) {
    return arrayFits(value, [&](const Value& item) { return ApiJson::fits(item, fields); });
}

// ---- Merging ----

// One new record per element, in array order, into the emptied map (under the key the record reports) and
// list; a later element with the same key takes the map's place, the list keeps both.
template <class Record, size_t N, class Map, class KeyOf>
void replaceRecords(const Value& array, const Field<Record> (&fields)[N], Map& map, engine::RefVector<Record>& list,
                    KeyOf keyOf) {
    // Both containers are emptied before the first row, so records of an earlier answer do not
    // linger next to new ones. The array must have passed recordsFit with the same table.
    map.clear();
    list.clear();
    list.reserve(array.Size());
    for (const Value& item : array.GetArray()) {
        Record* record = Record::create();
        // A record that could not be created is left out of both containers, and the remaining
        // rows still go in.
        if (!record) continue;
        // The fields must be set before keyOf runs, because it takes the key from the record and
        // not from the JSON. Asked earlier, it would see a record that does not hold this row's
        // values yet.
        ApiJson::apply(item, *record, fields);
        // Map and list receive the same pointer, so a change made to the record through one is
        // seen through the other.
        map.insert(keyOf(*record), record);
        list.pushBack(record);
    }
}

// Rebuilds the race rankings as one list of rows per arena. It relies on the nested check in
// isMergeable, since the inner array is read without a further type test.
void replaceRankings(const Value& array, UserData::RankIndex& index) {
    index.clear();
    for (const Value& arena : array.GetArray()) {
        // operator[] makes the list if the arena is new, so an arena gets its place even when no
        // rows follow. An element without an arenaID lands under 0.
        engine::RefVector<ObjectPlayerInfo>& rows = index[ApiJson::toInt(ApiJson::find(arena, "arenaID"))];
        // Two elements with the same arenaID share this list; emptying it lets the later one
        // replace the earlier one's rows instead of adding to them.
        rows.clear();
        const Value* list = ApiJson::find(arena, kRankRows);
        if (!list) continue;
        for (const Value& item : list->GetArray()) {
            ObjectPlayerInfo* row = ObjectPlayerInfo::create();
            if (!row) continue;
            ApiJson::apply(item, *row, kRankFields);
            rows.pushBack(row);
        }
    }
    // The size counts different arenas, not rows. Arenas 1 to 5 give a size of 5, so an empty list
    // is added under 6; arenas 1 to 6 give 6 and nothing is added. If 6 is already among five or
    // fewer arenas, operator[] finds its list and leaves the rows as they are.
    if (index.size() <= 5) index[kLastArenaID];
}

void replaceMyRanks(const Value& array, engine::RefMap<int, ObjectPlayerInfo>& map) {
    map.clear();
    for (const Value& item : array.GetArray()) {
        ObjectPlayerInfo* mine = ObjectPlayerInfo::create();
        if (!mine) continue;
        ApiJson::apply(item, *mine, kMyRankFields);
        // The arena is taken from the JSON element, because the record is given only the rank and
        // the record time or value listed in kMyRankFields.
        map.insert(ApiJson::toInt(ApiJson::find(item, "arenaID")), mine);
    }
    if (map.size() <= 5) {
        ObjectPlayerInfo* unranked = ObjectPlayerInfo::create();
        if (!unranked) return;
        unranked->setRank(-1);
        unranked->setRecord(0);
        map.insert(kLastArenaID, unranked);
    }
}

// Serves both medal lists that merge fills. The rows keep the order of the array and there is no
// map beside them, so a member listed twice appears twice.
void replacePlayerList(const Value& array, engine::RefVector<ObjectPlayerInfo>& list) {
    list.clear();
    for (const Value& item : array.GetArray()) {
        ObjectPlayerInfo* row = ObjectPlayerInfo::create();
        if (!row) continue;
        ApiJson::apply(item, *row, kMedalRankFields);
        list.pushBack(row);
    }
}

// The member's own medal row is updated in place. Unranked (a negative rank): only the rank, the own
// memberUID and zero medals; the name and look the row had stay.
void updateMyMedalRank(const Value& object, ObjectPlayerInfo* mine) {
    // Without a record to update, this part of the answer is dropped; none is created here.
    if (!mine) return;
    const int rank = ApiJson::toInt(ApiJson::find(object, "rank"));
    // An absent rank reads as 0 and so counts as ranked. In that case every field of the table is
    // written, and those missing from the object become 0 or empty text, unlike in the unranked
    // case below.
    if (rank >= 0) {
        ApiJson::apply(object, *mine, kMedalRankFields);
        return;
    }
    // The memberUID comes from the member data and not from this object. merge applies
    // "memberData" before the medal rows, so a UID that arrives in the same answer is already in
    // place here.
    ObjectMemberData* member = UserData::getInstance()->getObjectMemberData();
    mine->setRank(rank);
    mine->setMemberUID(member ? member->getMemberUID() : 0);
    mine->setGoldMedalCount(0);
    mine->setSilverMedalCount(0);
    mine->setBronzMedalCount(0);
    mine->setMedalPoint(0);
}

void setVersions(const Value& array) {
    DataBase* db = DataBase::getInstance();
    for (const Value& item : array.GetArray()) {
        const int version = ApiJson::toInt(ApiJson::find(item, "dataVersion"));
        // dataNo selects which table's version is set: an element with dataNo 3 and dataVersion 12
        // sets the equipment version to 12. Other numbers, including the 0 read for an absent
        // dataNo, are passed over, so an answer may list tables this code does not know. Only
        // version numbers change here; the rows arrive under keys of their own.
        switch (ApiJson::toInt(ApiJson::find(item, "dataNo"))) {
        case 1:
            db->setConfigDBVersion(version);
            break;
        case 2:
            db->setArenaDBVersion(version);
            break;
        case 3:
            db->setEquipDBVersion(version);
            break;
        case 4:
            db->setShopDBVersion(version);
            break;
        case 5:
            db->setAttendanceRewardDBVersion(version);
            break;
        case 6:
            db->setQuestDBVersion(version);
            break;
        default:
            break;
        }
    }
}

// Replaces the equipment rows together with their indexes by type and by grade. A row is one
// object shared by the map, the list and the index lists it belongs to.
void replaceEquipTable(const Value& array) {
    DataBase* db = DataBase::getInstance();
    db->clearEquipDB();
    // The loop looks the index lists up with find and never creates one, so the lists for the
    // known types and grades have to exist after clearEquipDB. A type missing there would drop out
    // of the index without any error.
    DataBase::EquipIndex& byType = *db->getMapListEquipDB();
    DataBase::EquipIndex& byGrade = *db->getMapListGradeEquipDB();
    db->getListEquipDB()->reserve(array.Size());
    // Room for the longest path: 17 characters of folder, up to 11 for an int with its sign, 4 for
    // the ending and the closing zero make 33.
    char picture[40];
    for (const Value& item : array.GetArray()) {
        ObjectEquipDB* equip = ObjectEquipDB::create();
        if (!equip) continue;
        // Everything after this line reads the ID, type and grade back from the record, so the
        // fields must be set first.
        ApiJson::apply(item, *equip, kEquipFields);
        db->getMapEquipDB()->insert(equip->getEquipID(), equip);
        db->getListEquipDB()->pushBack(equip);
        // Types and grades outside the known ones are kept in the table but in neither index.
        if (auto it = byType.find(equip->getEquipType()); it != byType.end()) it->second.pushBack(equip);
        if (auto it = byGrade.find(equip->getEquipGrade()); it != byGrade.end()) it->second.pushBack(equip);
        if (hasOwnPicture(equip->getEquipType())) {
            // equipID 401, for example, gives "sprite/character/401.png".
            std::snprintf(picture, sizeof picture, "sprite/character/%d.png", equip->getEquipID());
            // Setting the centre after the row has been filed is fine, as the containers hold the
            // pointer to this same object.
            equip->setCenterOfTexture(CommonUtil::getAnchorTextureCenterCached(picture));
        }
    }
}

// The low 32 bits of both clocks: right while they differ by less than about 24 days.
int32_t clockGap(int64_t serverTime, int64_t localTime) {
    // Unsigned subtraction wraps, so the gap stays right when the low halves lie on two sides of a
    // 2^32 boundary. With the server at 2^32 + 10 and the local clock at 2^32 - 10, the low halves
    // are 10 and 4294967286, and the result is 20. A local clock that is ahead gives a negative
    // gap.
    return static_cast<int32_t>(static_cast<uint32_t>(serverTime) - static_cast<uint32_t>(localTime));
}

// Far deeper than any answer of the server (five levels), few enough for any walk of the document.
constexpr int kMaxDepth = 64;

// Bit i of each mask says what byte i of a 64-byte block is.
struct BlockMasks {
    uint64_t quote = 0, backslash = 0, open = 0, close = 0;
};

#if defined(__SSE2__)
uint64_t bitsOf(__m128i equal, int at) {
    return static_cast<uint64_t>(static_cast<uint16_t>(_mm_movemask_epi8(equal))) << at;
}
#endif

BlockMasks masksOf(const char* block) {
    BlockMasks m;
#if defined(__SSE2__)
    // '[' and '{' differ only in the 0x20 bit, as ']' and '}' do: one compare each for both kinds.
    const __m128i quote = _mm_set1_epi8('"'), backslash = _mm_set1_epi8('\\'), caseBit = _mm_set1_epi8(0x20),
                  open = _mm_set1_epi8('{'), close = _mm_set1_epi8('}');
    for (int at = 0; at < 64; at += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + at));
        const __m128i folded = _mm_or_si128(bytes, caseBit);
        m.quote |= bitsOf(_mm_cmpeq_epi8(bytes, quote), at);
        m.backslash |= bitsOf(_mm_cmpeq_epi8(bytes, backslash), at);
        m.open |= bitsOf(_mm_cmpeq_epi8(folded, open), at);
        m.close |= bitsOf(_mm_cmpeq_epi8(folded, close), at);
    }
#else
    for (int i = 0; i < 64; ++i) {
        const uint64_t bit = uint64_t{1} << i;
        switch (block[i]) {
        case '"':
            m.quote |= bit;
            break;
        case '\\':
            m.backslash |= bit;
            break;
        case '[':
        case '{':
            m.open |= bit;
            break;
        case ']':
        case '}':
            m.close |= bit;
            break;
        default:
            break;
        }
    }
#endif
    return m;
}

// Without the instruction for it (not in the baseline x86-64), the compiler's popcount is a call.
int bitCount(uint64_t bits) {
#if defined(__POPCNT__) || defined(__aarch64__)
    return __builtin_popcountll(bits);
#else
    bits -= (bits >> 1) & 0x5555555555555555u;
    bits = (bits & 0x3333333333333333u) + ((bits >> 2) & 0x3333333333333333u);
    bits = (bits + (bits >> 4)) & 0x0f0f0f0f0f0f0f0fu;
    return static_cast<int>((bits * 0x0101010101010101u) >> 56);
#endif
}

// Bit i set when an odd number of bits at or below i are set.
uint64_t prefixXor(uint64_t bits) {
    for (int shift = 1; shift < 64; shift <<= 1) bits ^= bits << shift;
    return bits;
}

// Whether the text opens more than `limit` arrays or objects inside one another (brackets inside strings do
// not count): exact for well-formed JSON, and for any text exact up to its first byte that cannot be JSON.
// Every byte decides alone what follows it, as a parser reading from the front does, so both agree on where
// each string begins and ends up to where the parser gives up. The text goes 64 bytes at a time as bit masks:
// the escaped bytes from the backslashes, the strings from the quotes that are not escaped, and the brackets
// outside strings are looked at one by one only in a block that could take the depth over the limit.
bool nestsDeeperThan(const char* data, size_t size, int limit) {
    int64_t depth = 0;
    bool escapeCarried = false; // the previous block ended in a backslash that escapes this block's first byte
    uint64_t inString = 0;      // all ones when the previous block ended inside a string
    char tail[64];
    for (size_t at = 0; at < size; at += 64) {
        const char* block = data + at;
        if (size - at < 64) {
            // The last bytes, padded with bytes that mean nothing here: never a read past the buffer.
            std::memset(tail, ' ', sizeof tail);
            std::memcpy(tail, block, size - at);
            block = tail;
        }
        const BlockMasks m = masksOf(block);
        uint64_t escaped = escapeCarried ? 1 : 0;
        escapeCarried = false;
        for (uint64_t escapes = m.backslash & ~escaped; escapes; escapes &= escapes - 1) {
            // The lowest backslash left escapes the byte after it, which then escapes nothing.
            const int i = __builtin_ctzll(escapes);
            if (i == 63) {
                escapeCarried = true;
            } else {
                escaped |= uint64_t{2} << i;
                escapes &= ~(uint64_t{2} << i);
            }
        }
        // Set from each opening quote up to (not including) its closing one.
        const uint64_t strings = prefixXor(m.quote & ~escaped) ^ inString;
        inString = static_cast<uint64_t>(static_cast<int64_t>(strings) >> 63);
        const uint64_t opens = m.open & ~strings;
        const uint64_t closes = m.close & ~strings;
        if (depth + bitCount(opens) <= limit) {
            depth += bitCount(opens) - bitCount(closes);
            continue;
        }
        for (uint64_t brackets = opens | closes; brackets; brackets &= brackets - 1) {
            const uint64_t bit = brackets & -brackets;
            if (opens & bit) {
                if (++depth > limit) return true;
            } else {
                --depth;
            }
        }
    }
    return false;
}

// The order matters: readTrainingResult pairs these keys by index with its array of setters, so a
// key added or moved here must be added or moved there too. isTrainingResultReadable checks the
// same keys.
constexpr const char* kGainKeys[] = {"acceleration", "maxSpeed", "endurance", "boosterDuration"};

} // namespace

bool ApiResponse::parse(const char* data, size_t size, rapidjson::Document& doc) {
    // An answer nested deeper than any the server writes is refused before anything walks it. What passes
    // the scan nests at most kMaxDepth deep as far as the parser reads it (the parser stops at the first byte
    // that is not JSON, and up to there sees the same texts and brackets as the scan), so the recursive parse,
    // much quicker than the iterative one, recurses at most that deep.
    if (nestsDeeperThan(data, size, kMaxDepth)) {
        doc.SetNull();
        return false;
    }
    // Parsed in place, in a copy the document's own allocator holds (so it lives as long as the values that
    // point into it): the strings are not copied out one by one. A NUL byte ends the text for this parse as
    // for the one that reads the bytes where they are.
    auto* copy = static_cast<char*>(doc.GetAllocator().Malloc(size + 1));
    if (!copy) {
        doc.SetNull();
        return false;
    }
    if (size) std::memcpy(copy, data, size);
    copy[size] = '\0';
    doc.ParseInsitu(copy);
    return !doc.HasParseError() && doc.IsObject();
}

bool ApiResponse::isMergeable(const Value& doc) {
    if (!doc.IsObject()) return false;
    // Gives null for an absent key, which the checks below accept. An empty object is therefore
    // mergeable and replaces nothing.
    auto at = [&](const char* key) { return ApiJson::find(doc, key); };
    // The chain stops at the first mismatch. Its keys and tables must stay in step with merge,
    // which calls GetArray and apply without testing types: a key that is merged but not checked
    // here could make RapidJSON read a value as the wrong type.
    return int64Fits(at("currentTimeAtServer")) && objectFits(at("memberData"), kMemberDataFields) &&
           recordsFit(at("listMemberMail"), kMailFields) &&
           arrayFits(at("listTickerList"),
                     [](const Value& item) { return textFits(ApiJson::find(item, "message")); }) &&
           recordsFit(at("listMemberArena"), kMemberArenaFields) &&
           recordsFit(at("listMemberEquip"), kMemberEquipFields) &&
           arrayFits(at("listMemberRank"),
                     [](const Value& arena) {
                         // The check goes down to the single ranking rows, since replaceRankings
                         // reads the inner array without testing it. An arena without that array
                         // passes and ends up with an empty list.
                         return intFits(ApiJson::find(arena, "arenaID")) &&
                                recordsFit(ApiJson::find(arena, kRankRows), kRankFields);
                     }) &&
           arrayFits(at("listMemberRankMy"),
                     [](const Value& item) {
                         // arenaID needs a check of its own, because kMyRankFields does not
                         // contain it.
                         return intFits(ApiJson::find(item, "arenaID")) && ApiJson::fits(item, kMyRankFields);
                     }) &&
           recordsFit(at("listMemberMedalRank"), kMedalRankFields) &&
           objectFits(at("memberMedalRankMy"), kMedalRankFields) &&
           recordsFit(at("listPreMemberMedalRank"), kMedalRankFields) &&
           objectFits(at("preMemberMedalRankMy"), kMedalRankFields) &&
           recordsFit(at("listMemberQuest"), kMemberQuestFields) &&
           arrayFits(at("dataVersion"),
                     [](const Value& item) {
                         return intFits(ApiJson::find(item, "dataNo")) && intFits(ApiJson::find(item, "dataVersion"));
                     }) &&
           recordsFit(at("configDB"), kConfigFields) && recordsFit(at("arenaDB"), kArenaFields) &&
           recordsFit(at("equipDB"), kEquipFields) && recordsFit(at("shopDB"), kShopFields) &&
           recordsFit(at("attendanceRewardDB"), kAttendanceRewardFields) && recordsFit(at("questDB"), kQuestFields) &&
           intFits(at("cashCount")) && intFits(at("goldCount")) && intFits(at("trainingTicket")) &&
           intFits(at("equipID"));
}

void ApiResponse::merge(const Value& doc) {
    if (!doc.IsObject()) return;
    UserData* user = UserData::getInstance();
    DataBase* db = DataBase::getInstance();
    const Value* value = nullptr;
    auto has = [&](const char* key) { return (value = ApiJson::find(doc, key)) != nullptr; };

    if (has("currentTimeAtServer"))
        ServerClock::getInstance()->setTimeGap(clockGap(ApiJson::toInt64(value), CommonUtil::getCurrentMilliSeconds()));
    if (has("memberData") && user->getObjectMemberData())
        ApiJson::apply(*value, *user->getObjectMemberData(), kMemberDataFields);
    if (has("listMemberMail"))
        replaceRecords(*value, kMailFields, *user->getMapMemberMail(), *user->getListMemberMail(),
                       [](const ObjectMemberMail& mail) { return mail.getMailUID(); });
    if (has("listTickerList")) {
        std::vector<std::string>& ticker = *user->getListTicker();
        ticker.clear();
        for (const Value& item : value->GetArray())
            ticker.emplace_back(ApiJson::toText(ApiJson::find(item, "message")));
    }
    if (has("listMemberArena"))
        replaceRecords(*value, kMemberArenaFields, *user->getMapMemberArena(), *user->getListMemberArena(),
                       [](const ObjectMemberArena& arena) { return arena.getArenaID(); });
    if (has("listMemberEquip"))
        replaceRecords(*value, kMemberEquipFields, *user->getMapMemberEquip(), *user->getListMemberEquip(),
                       [](const ObjectMemberEquip& equip) { return equip.getEquipID(); });
    if (has("listMemberRank")) replaceRankings(*value, *user->getMapListMemberRank());
    if (has("listMemberRankMy")) replaceMyRanks(*value, *user->getMapListMyRank());
    if (has("listMemberMedalRank")) replacePlayerList(*value, *user->getListMemberMedalRank());
    if (has("memberMedalRankMy")) updateMyMedalRank(*value, user->getMyMedalRank());
    if (has("listPreMemberMedalRank")) replacePlayerList(*value, *user->getListPreMemberMedalRank());
    if (has("preMemberMedalRankMy")) updateMyMedalRank(*value, user->getPreMyMedalRank());
    if (has("listMemberQuest"))
        replaceRecords(*value, kMemberQuestFields, *user->getMapMemberQuest(), *user->getListMemberQuest(),
                       [](const ObjectMemberQuest& quest) { return quest.getQuestID(); });
    if (has("dataVersion")) setVersions(*value);
    if (has("configDB"))
        replaceRecords(*value, kConfigFields, *db->getMapConfigDB(), *db->getListConfigDB(),
                       [](const ObjectConfigDB& row) { return row.getConfigID(); });
    if (has("arenaDB"))
        replaceRecords(*value, kArenaFields, *db->getMapArenaDB(), *db->getListArenaDB(),
                       [](const ObjectArenaDB& row) { return row.getArenaID(); });
    if (has("equipDB")) replaceEquipTable(*value);
    if (has("shopDB"))
        replaceRecords(*value, kShopFields, *db->getMapShopDB(), *db->getListShopDB(),
                       [](const ObjectShopDB& row) { return row.getItemKey(); });
    if (has("attendanceRewardDB"))
        replaceRecords(*value, kAttendanceRewardFields, *db->getMapAttendanceRewardDB(),
                       *db->getListAttendanceRewardDB(),
                       [](const ObjectAttendanceRewardDB& row) { return row.getAttendance(); });
    if (has("questDB"))
        replaceRecords(*value, kQuestFields, *db->getMapQuestDB(), *db->getListQuestDB(),
                       [](const ObjectQuestDB& row) { return row.getQuestID(); });
    if (has("cashCount")) user->setMedalBoxCash(ApiJson::toInt(value));
    if (has("goldCount")) user->setMedalBoxGold(ApiJson::toInt(value));
    if (has("trainingTicket")) user->setMedalBoxTrainingTicket(ApiJson::toInt(value));
    if (has("equipID")) user->setMedalBoxEquipID(ApiJson::toInt(value));

    // The menu, when it runs, redraws its markers from what was merged.
    ApplicationManager::getInstance()->notifyAnswerMerged();
}

bool ApiResponse::isTrainingResultReadable(const Value& doc, bool forced) {
    if (!doc.IsObject()) return false;
    const Value* jackpot = ApiJson::find(doc, "isJackpot");
    // A forced result without "isJackpot" is accepted without looking at the other keys, because
    // readTrainingResult stops under the same condition. The two tests must stay alike, or values
    // could be read that were not checked.
    if (forced && !jackpot) return true;
    // When the result is not forced, a missing "isJackpot" still passes and is later read as 0.
    if (!intFits(jackpot) || !intFits(ApiJson::find(doc, "completedQuestID"))) return false;
    for (const char* key : kGainKeys) {
        const Value* gain = ApiJson::find(doc, key);
        // Any JSON number will do for a gain, so 3 is accepted as well as 3.5, while "3" as a
        // string is refused.
        if (gain && !ApiJson::isFloat(*gain)) return false;
    }
    return true;
}

void ApiResponse::readTrainingResult(const Value& doc, bool forced) {
    UserData* user = UserData::getInstance();
    // The reset comes before both early returns, so gains of an earlier training cannot show up as
    // part of this one. A gain the answer leaves out stays at -1, which keeps it apart from a gain
    // of 0 that was sent.
    user->setTPAcceleration(-1.0f);
    user->setTPMaxSpeed(-1.0f);
    user->setTPEndurance(-1.0f);
    user->setTPBoosterDuration(-1.0f);
    if (!doc.IsObject()) return;
    const Value* jackpot = ApiJson::find(doc, "isJackpot");
    // In this case the four gains stay at -1, and the jackpot and completed quest values are not
    // touched.
    if (forced && !jackpot) return;
    user->setIsJackpot(ApiJson::toInt(jackpot));
    // Entry i belongs to kGainKeys[i]: index 2, for example, writes "endurance" through
    // setTPEndurance. All four setters take a float, so the compiler would not notice two of them
    // swapped.
    void (UserData::*const gains[])(float) = {&UserData::setTPAcceleration, &UserData::setTPMaxSpeed,
                                              &UserData::setTPEndurance, &UserData::setTPBoosterDuration};
    for (size_t i = 0; i < std::size(kGainKeys); ++i)
        if (const Value* gain = ApiJson::find(doc, kGainKeys[i])) (user->*gains[i])(ApiJson::toFloat(gain));
    if (const Value* quest = ApiJson::find(doc, "completedQuestID")) user->setCompletedQuestID(ApiJson::toInt(quest));
}
