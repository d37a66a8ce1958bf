#include "ui/MenuHub.h"

namespace {
// The hub entered last: a menu entering during a fade joins before the one leaving exits.
MenuHub* s_entered = nullptr;
} // namespace

MenuHub::~MenuHub() {
    leaveHub(this);
}

MenuHub* MenuHub::running() {
    return s_entered && s_entered->isInRunningScene() ? s_entered : nullptr;
}

void MenuHub::enterHub(MenuHub* hub) {
    s_entered = hub;
}

void MenuHub::leaveHub(MenuHub* hub) {
    if (s_entered == hub) s_entered = nullptr;
}
