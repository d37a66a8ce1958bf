/*
 * Starts a quest entry with questID, progress and state at -1.
 */
#include "data/ObjectMemberQuest.h"

ObjectMemberQuest::ObjectMemberQuest() {
    init();
}

ObjectMemberQuest::~ObjectMemberQuest() = default;

bool ObjectMemberQuest::init() {
    questID = -1;
    progress = -1;
    state = -1;
    return true;
}
