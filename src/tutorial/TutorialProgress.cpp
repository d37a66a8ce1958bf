/*
 * Keeps one member's tutorial stage between runs: save() writes the UID and then the stage, and
 * load() reads them back in that same order.
 */
#include "tutorial/TutorialProgress.h"

#include "data/BinaryDataReader.h"
#include "data/BinaryDataWriter.h"
#include "engine/io/FileUtils.h"

#include <string>

namespace {
std::string path() {
    return engine::FileUtils::getInstance()->getWritablePath() + TutorialProgress::kFileName;
}
} // namespace

int TutorialProgress::load(int64_t memberUID) {
    BinaryDataReader reader;
    if (!reader.open(path().c_str())) return 0;
    const long long uid = reader.readLongLong();
    const int stage = reader.readInt();
    // Checked after both reads, so a file cut short gives 0, as does one kept for another member.
    if (reader.isExhaustedEarly() || uid != memberUID) return 0;
    // Only the stages between the greeting and the end are worth resuming.
    return stage == 1 || stage == 2 ? stage : 0;
}

void TutorialProgress::save(int64_t memberUID, int stage) {
    BinaryDataWriter writer(path().c_str());
    writer.writeLongLong(static_cast<long long>(memberUID));
    writer.writeInt(stage);
    writer.close();
}
