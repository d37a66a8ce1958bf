#include "ui/TutorialHooks.h"

#include "data/UserData.h"

namespace {
TutorialHooks* s_entered = nullptr;
// The tutorial's stage over the menu after its race: the stage in which the pages tell it what they did.
constexpr int kStageMenuAgain = 2;
} // namespace

TutorialHooks::~TutorialHooks() {
    leaveMenu(this);
}

bool TutorialHooks::drivesMenu() {
    return UserData::getInstance()->getTutorialState() == kStageMenuAgain;
}

TutorialHooks* TutorialHooks::runningInMenu() {
    if (!drivesMenu()) return nullptr;
    return s_entered && s_entered->isInRunningScene() ? s_entered : nullptr;
}

void TutorialHooks::enterMenu(TutorialHooks* overlay) {
    s_entered = overlay;
}

void TutorialHooks::leaveMenu(TutorialHooks* overlay) {
    if (s_entered == overlay) s_entered = nullptr;
}
