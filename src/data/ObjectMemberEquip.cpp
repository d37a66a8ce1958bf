/*
 * Starts an owned item with memberUID, equipID and level at -1.
 */
#include "data/ObjectMemberEquip.h"

ObjectMemberEquip::ObjectMemberEquip() {
    init();
}

ObjectMemberEquip::~ObjectMemberEquip() = default;

bool ObjectMemberEquip::init() {
    memberUID = -1;
    equipID = -1;
    level = -1;
    return true;
}
