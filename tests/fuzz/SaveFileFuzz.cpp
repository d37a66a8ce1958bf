// Any bytes as each of the five save files, read by the load routines of UserData, then saved and read back:
// whatever a load accepted must survive a save unchanged. The tutorial's progress file takes the same bytes: a
// stage it accepts is one worth resuming, and it survives a save. The same bytes also go through the raw reads of
// every type (and the language table's pair loop) with the reader's own bound checked after each read.
#include "data/BinaryDataReader.h"
#include "data/UserData.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/io/FileUtils.h"
#include "tutorial/TutorialProgress.h"

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

const char* const kFiles[] = {"gameData.dat",   "optionData.dat",        "policyData.dat",
                              "reviewData.dat", "scheduledPushData.dat", TutorialProgress::kFileName};

// In memory where the system has it: the saves sync every file they write, and a run writes thousands.
std::filesystem::path scratchRoot() {
    std::error_code error;
    if (std::filesystem::is_directory("/dev/shm", error)) return "/dev/shm";
    return std::filesystem::temp_directory_path();
}

struct Folder {
    std::filesystem::path path = scratchRoot() / ("runner-fuzz-save-" + std::to_string(::getpid()));
    Folder() {
        std::filesystem::create_directories(path);
        engine::FileUtils::getInstance()->setWritablePath(path.string() + "/");
    }
    ~Folder() { std::filesystem::remove_all(path); }
};

void check(bool condition) {
    if (!condition) std::abort();
}

void loadAll() {
    UserData* user = UserData::getInstance();
    user->loadPolicyData();
    user->loadScheduledPushData();
    user->loadOptionData();
    user->loadGameData();
    user->loadIsFirstData();
}

// Every saved value of the session, as bytes, so a NaN gauge compares equal to itself.
std::string savedState() {
    UserData* u = UserData::getInstance();
    std::string out;
    auto add = [&out](const void* p, size_t n) { out.append(static_cast<const char*>(p), n); };
    for (bool b : {u->getSndVolume(), u->getMscVolume(), u->getFlagVib(), u->getIsShowAd(), u->getIsPushOff(),
                   u->getIsAgreePolicy(), u->getIsReview(), u->getReserveBool1(), u->getReserveBool2(),
                   u->getReserveBool3(), u->getReserveBool4(), u->getReserveBool5()})
        out.push_back(b ? '1' : '0');
    const int version = u->getSaveFileVersion(), date = u->getRecentSavedTime();
    const int64_t addTime = u->getTPAddTime(), refresh = u->getStoreRefreshTime();
    const float gauge = u->getBoosterGauage();
    add(&version, sizeof version);
    out += u->getApplicationVersion() + '\0';
    add(&date, sizeof date);
    add(&addTime, sizeof addTime);
    add(&gauge, sizeof gauge);
    add(&refresh, sizeof refresh);
    for (int id : *u->getListStoreEquipID()) add(&id, sizeof id);
    for (bool b : *u->getListStoreEquipPurchase()) out.push_back(b ? '1' : '0');
    for (int id : *u->getVectorScheduledPush()) add(&id, sizeof id);
    return out;
}

// Reads `kind` until the reader is spent; each read moves forward or exhausts the reader, so this ends.
void readAll(engine::Data* data, int kind) {
    BinaryDataReader reader;
    reader.setData(data);
    std::vector<int> ints;
    std::vector<bool> bools;
    std::vector<std::string> texts;
    std::vector<double> reals;
    while (reader.hasNext()) {
        const size_t before = reader.getSeek();
        switch (kind == 8 ? static_cast<int>(before % 8) : kind) {
        case 0:
            reader.readBool();
            break;
        case 1:
            reader.readShort();
            break;
        case 2:
            reader.readInt();
            break;
        case 3:
            reader.readLongLong();
            break;
        case 4:
            reader.readFloat();
            break;
        case 5:
            check(reader.readString().size() <= reader.getFileSize());
            break;
        case 6:
            reader.readVector(&ints);
            reader.readVector(&bools);
            break;
        case 7:
            reader.readVector(&texts);
            reader.readVector(&reals);
            break;
        }
        check(reader.getSeek() <= reader.getFileSize());
        check(reader.getSeek() > before || !reader.hasNext());
        if (reader.isExhaustedEarly()) check(!reader.hasNext() && reader.readInt() == 0);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    static Folder folder;
    for (const char* name : kFiles) {
        std::ofstream out(folder.path / name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));
    }

    UserData::resetInstanceForTests();
    loadAll();
    UserData* user = UserData::getInstance();
    check(user->getListStoreEquipID()->size() == 6 && user->getListStoreEquipPurchase()->size() == 6);
    // Saved and loaded again by a fresh session, the accepted values come back as they were.
    user->saveGameData();
    user->savePolicyData();
    user->saveIsFirstData();
    user->saveScheduledPushData();
    const std::string saved = savedState();
    UserData::resetInstanceForTests();
    loadAll();
    check(savedState() == saved);
    UserData::resetInstanceForTests();

    // The progress file names its member in its first eight bytes; read it for that member and for another.
    int64_t uid = 0;
    if (size >= sizeof uid) std::memcpy(&uid, bytes, sizeof uid);
    for (int64_t member : {uid, uid + 1}) {
        const int stage = TutorialProgress::load(member);
        check(stage == 0 || stage == 1 || stage == 2);
        if (stage != 0) {
            TutorialProgress::save(member, stage);
            check(TutorialProgress::load(member) == stage);
        }
    }

    auto* data = new engine::Data();
    data->copy(bytes, size);
    for (int kind = 0; kind <= 8; ++kind) readAll(data, kind);

    // The language table's loop: key and text pairs until the bytes end.
    BinaryDataReader pairs;
    pairs.setData(data);
    while (pairs.hasNext()) {
        pairs.readString();
        pairs.readString();
    }
    data->release();
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    return 0;
}
