#pragma once

#include <cstdint>

// The tutorial stage reached on this device, so that a member who leaves in the middle comes back to it.
// The server knows only whether the tutorial is finished (member grade 2); the stages before that are the
// device's own. One small file, "tutorialData.dat" in the writable directory: the member's UID (long long)
// and the stage (int). A stage kept for another member, or a file that cannot be read, counts as none.
class TutorialProgress {
public:
    static constexpr const char* kFileName = "tutorialData.dat";

    // The stage (1 or 2) kept for this member; 0 when none is kept.
    static int load(int64_t memberUID);
    static void save(int64_t memberUID, int stage);
};
