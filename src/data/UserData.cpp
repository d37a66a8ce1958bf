/*
 * Keeps one run's player state in a single object and moves part of it to and from five small
 * binary files. The constructor runs init(), which sets the starting values and builds the
 * containers, so a load starts from usable defaults. Each save writes its values in a fixed order
 * and the matching load reads them in that same order, so the two have to change together.
 * openOrSave creates a missing file from the current values, and readInto stops a load at the
 * first value the file cannot supply whole.
 */
#include "data/UserData.h"

#include "data/BinaryDataReader.h"
#include "data/BinaryDataWriter.h"
#include "engine/io/FileUtils.h"
#include "util/CommonUtil.h"

namespace {

UserData* instance = nullptr;

// Sizes both store lists, in init() and after a load, so that one slot index is valid in either.
constexpr size_t kStoreSlots = 6;

const char* const kGameDataFile = "gameData.dat";
const char* const kOptionDataFile = "optionData.dat";
const char* const kPolicyDataFile = "policyData.dat";
const char* const kReviewDataFile = "reviewData.dat";
const char* const kScheduledPushDataFile = "scheduledPushData.dat";

std::string savePath(const char* name) {
    return engine::FileUtils::getInstance()->getWritablePath() + name;
}

// Opens a save file; when it is missing, `save` writes it from the current values and false is returned.
template <class Save> bool openOrSave(BinaryDataReader& reader, const char* name, Save save) {
    // False tells the caller to stop: the file has just been written from memory, so there is
    // nothing newer to read.
    if (reader.open(savePath(name).c_str())) return true;
    save();
    return false;
}

// Stores a value only when it was read whole, so a file cut short leaves the later fields as they were.
template <class T, class Setter> bool readInto(BinaryDataReader& reader, T value, Setter set) {
    // The caller's read has already run, as an argument, by the time this is tested. The flag
    // therefore covers this very value, and a half-read one never reaches the setter.
    if (reader.isExhaustedEarly()) return false;
    set(value);
    return true;
}

// The store screens address exactly six slots; a file of another length is fitted to them.
template <class T> void fitToStoreSlots(std::vector<T>& slots, T empty) {
    // Four stored IDs gain two -1 entries at the end; of eight, the last two are dropped.
    slots.resize(kStoreSlots, empty);
}

} // namespace

UserData* UserData::getInstance() {
    if (!instance) instance = new UserData();
    return instance;
}

void UserData::resetInstanceForTests() {
    delete instance;
    // Without this the next getInstance() would hand out the deleted object.
    instance = nullptr;
}

UserData::UserData() {
    init();
}

// The three records are counted references held in raw pointers, so they are given back by hand;
// the containers go with their unique_ptrs.
UserData::~UserData() {
    engine::safeRelease(objectMemberData);
    engine::safeRelease(myMedalRank);
    engine::safeRelease(preMyMedalRank);
}

void UserData::setObjectMemberData(ObjectMemberData* value) {
    engine::assignRetained(objectMemberData, value);
}

void UserData::setMyMedalRank(ObjectPlayerInfo* value) {
    engine::assignRetained(myMedalRank, value);
}

void UserData::setPreMyMedalRank(ObjectPlayerInfo* value) {
    engine::assignRetained(preMyMedalRank, value);
}

void UserData::init() {
    isShowAd = false;
    isPushOff = false;
    isAgreePolicy = false;
    sndVolume = true;
    mscVolume = true;
    flagVib = true;

    saveFileVersion = 0;
    applicationVersion = "0.1.1";
    boosterGauage = 0.0f;
    TPAddTime = 0;
    storeRefreshTime = 0;

    listStoreEquipID = std::make_unique<std::vector<int>>();
    listStoreEquipPurchase = std::make_unique<std::vector<bool>>();
    // Both lists were created empty just above, so six rounds leave six unsold slots with nothing
    // on offer.
    for (size_t i = 0; i < kStoreSlots; ++i) {
        listStoreEquipID->push_back(-1);
        listStoreEquipPurchase->push_back(false);
    }

    isReview = false;
    tutorialState = 0;
    isShowBoard = false;

    // Each holds the one reference of its creation.
    engine::safeRelease(objectMemberData);
    objectMemberData = new ObjectMemberData();
    listTicker = std::make_unique<std::vector<std::string>>();
    mapMemberMail = std::make_unique<engine::RefMap<int64_t, ObjectMemberMail>>();
    listMemberMail = std::make_unique<engine::RefVector<ObjectMemberMail>>();
    mapMemberArena = std::make_unique<engine::RefMap<int, ObjectMemberArena>>();
    listMemberArena = std::make_unique<engine::RefVector<ObjectMemberArena>>();
    mapMemberEquip = std::make_unique<engine::RefMap<int, ObjectMemberEquip>>();
    listMemberEquip = std::make_unique<engine::RefVector<ObjectMemberEquip>>();
    mapListMemberRank = std::make_unique<RankIndex>();
    mapListMyRank = std::make_unique<engine::RefMap<int, ObjectPlayerInfo>>();
    listMemberMedalRank = std::make_unique<engine::RefVector<ObjectPlayerInfo>>();
    engine::safeRelease(myMedalRank);
    myMedalRank = new ObjectPlayerInfo();
    listPreMemberMedalRank = std::make_unique<engine::RefVector<ObjectPlayerInfo>>();
    engine::safeRelease(preMyMedalRank);
    preMyMedalRank = new ObjectPlayerInfo();
    mapMemberQuest = std::make_unique<engine::RefMap<int, ObjectMemberQuest>>();
    listMemberQuest = std::make_unique<engine::RefVector<ObjectMemberQuest>>();

    TPAcceleration = -1.0f;
    TPMaxSpeed = -1.0f;
    TPEndurance = -1.0f;
    TPBoosterDuration = -1.0f;
    medalBoxCash = -1;
    medalBoxGold = -1;
    medalBoxTrainingTicket = -1;
    medalBoxEquipID = -1;

    mapRoomPlayerInfo = std::make_unique<engine::RefMap<int64_t, ObjectPlayerInfo>>();
    listRoomPlayerInfo = std::make_unique<engine::RefVector<ObjectPlayerInfo>>();
    listInPlayerInfo = std::make_unique<engine::RefVector<ObjectPlayerInfo>>();
    listOutPlayerInfo = std::make_unique<engine::RefVector<ObjectPlayerInfo>>();

    loginType = 0;
    arenaID = 1;
    createArenaID = -1;
    roomName.clear();
    completedQuestID = -1;

    // Always written before they are read; zero rather than garbage until then.
    recentSavedTime = 0;
    isJackpot = 0;
    readyTime = 0;
    trackRecord = 0;
    reserveBool1 = reserveBool2 = reserveBool3 = reserveBool4 = reserveBool5 = false;
    vectorScheduledPush = std::make_unique<std::vector<int>>();
}

// Writes the option file as well, so one call brings both files up to date. The order of the
// writes below is the file's layout, which loadGameData() repeats.
void UserData::saveGameData() {
    saveOptionData();
    // The date is stored in the field first, so memory and file agree after the save.
    recentSavedTime = CommonUtil::getCurrentDate();
    // A load may have left another file's version here. What follows is written in layout 0 and
    // has to be labelled so, or the next load would stop after the date.
    saveFileVersion = 0;
    BinaryDataWriter writer(savePath(kGameDataFile).c_str());
    writer.writeInt(saveFileVersion);
    writer.writeString(applicationVersion);
    writer.writeInt(recentSavedTime);
    writer.writeLongLong(TPAddTime);
    writer.writeFloat(boosterGauage);
    writer.writeLongLong(storeRefreshTime);
    writer.writeVector(listStoreEquipID.get());
    writer.writeVector(listStoreEquipPurchase.get());
    writer.close();
}

void UserData::loadGameData() {
    BinaryDataReader reader;
    // With no game file, saveGameData() also rewrites optionData.dat from memory. Options already
    // on disk have to be loaded before this call to survive it.
    if (!openOrSave(reader, kGameDataFile, [this] { saveGameData(); })) return;
    // Version, application version and date come first and are read whatever the version is; only
    // the values after them depend on it.
    if (!readInto(reader, reader.readInt(), [this](int v) { saveFileVersion = v; })) return;
    if (!readInto(reader, reader.readString(), [this](const std::string& v) { applicationVersion = v; })) return;
    if (!readInto(reader, reader.readInt(), [this](int v) { recentSavedTime = v; })) return;
    // Another version is another layout: the rest is not ours to read.
    if (saveFileVersion != 0) return;
    if (!readInto(reader, reader.readLongLong(), [this](long long v) { TPAddTime = v; })) return;
    if (!readInto(reader, reader.readFloat(), [this](float v) { boosterGauage = v; })) return;
    if (!readInto(reader, reader.readLongLong(), [this](long long v) { storeRefreshTime = v; })) return;
    // The two lists start empty, so a stored count of 0 leaves them empty.
    std::vector<int> ids;
    reader.readVector(&ids);
    // The list was read into a local, so one cut short is dropped here and the current slots stay
    // as they are.
    if (reader.isExhaustedEarly()) return;
    fitToStoreSlots(ids, -1);
    // Swapping the contents leaves the vector object in place, so pointers handed out by
    // getListStoreEquipID() stay valid.
    listStoreEquipID->swap(ids);
    std::vector<bool> purchases;
    reader.readVector(&purchases);
    // The IDs have already been taken over at this point; a file that ends here keeps the current
    // purchase flags.
    if (reader.isExhaustedEarly()) return;
    fitToStoreSlots(purchases, false);
    listStoreEquipPurchase->swap(purchases);
}

void UserData::saveOptionData() {
    BinaryDataWriter writer(savePath(kOptionDataFile).c_str());
    writer.writeBool(sndVolume);
    writer.writeBool(mscVolume);
    writer.writeBool(flagVib);
    writer.writeBool(isShowAd);
    writer.writeBool(isPushOff);
    writer.close();
}

void UserData::loadOptionData() {
    BinaryDataReader reader;
    if (!openOrSave(reader, kOptionDataFile, [this] { saveOptionData(); })) return;
    // Same order as in saveOptionData(). A file holding just four flags sets the first four and
    // leaves isPushOff as it was, so a new flag belongs at the end of both lists.
    for (bool* field : {&sndVolume, &mscVolume, &flagVib, &isShowAd, &isPushOff})
        if (!readInto(reader, reader.readBool(), [field](bool v) { *field = v; })) return;
}

void UserData::savePolicyData() {
    BinaryDataWriter writer(savePath(kPolicyDataFile).c_str());
    writer.writeBool(isAgreePolicy);
    writer.close();
}

void UserData::loadPolicyData() {
    BinaryDataReader reader;
    if (!openOrSave(reader, kPolicyDataFile, [this] { savePolicyData(); })) return;
    // The result can be ignored because no further value follows.
    readInto(reader, reader.readBool(), [this](bool v) { isAgreePolicy = v; });
}

void UserData::saveIsFirstData() {
    BinaryDataWriter writer(savePath(kReviewDataFile).c_str());
    // Copies are enough for writing; loadIsFirstData() lists the same six flags in the same order,
    // but as pointers, since it assigns to them.
    for (bool field : {isReview, reserveBool1, reserveBool2, reserveBool3, reserveBool4, reserveBool5})
        writer.writeBool(field);
    writer.close();
}

void UserData::loadIsFirstData() {
    BinaryDataReader reader;
    if (!openOrSave(reader, kReviewDataFile, [this] { saveIsFirstData(); })) return;
    for (bool* field : {&isReview, &reserveBool1, &reserveBool2, &reserveBool3, &reserveBool4, &reserveBool5})
        if (!readInto(reader, reader.readBool(), [field](bool v) { *field = v; })) return;
}

void UserData::saveScheduledPushData() {
    BinaryDataWriter writer(savePath(kScheduledPushDataFile).c_str());
    // The vector is the whole content of this file, with no version or date in front of it.
    writer.writeVector(vectorScheduledPush.get());
    writer.close();
}

void UserData::loadScheduledPushData() {
    BinaryDataReader reader;
    if (!openOrSave(reader, kScheduledPushDataFile, [this] { saveScheduledPushData(); })) return;
    reader.readVector(vectorScheduledPush.get());
}
