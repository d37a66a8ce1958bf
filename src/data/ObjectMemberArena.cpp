/*
 * Starts the member's arena entry with -1 in its fields; calling init() again resets it.
 */
#include "data/ObjectMemberArena.h"

ObjectMemberArena::ObjectMemberArena() {
    init();
}

ObjectMemberArena::~ObjectMemberArena() = default;

bool ObjectMemberArena::init() {
    memberUID = -1;
    arenaID = -1;
    ticket = -1;
    record = -1;
    goldMedalCount = -1;
    silverMedalCount = -1;
    bronzeMedalCount = -1;
    return true;
}
