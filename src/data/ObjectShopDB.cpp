/*
 * Gives a shop entry an empty key and -1 in its numbers, so a granted amount of 0 stays distinct
 * from unset.
 */
#include "data/ObjectShopDB.h"

ObjectShopDB::ObjectShopDB() {
    init();
}

ObjectShopDB::~ObjectShopDB() = default;

bool ObjectShopDB::init() {
    itemKey.clear();
    cash = -1;
    gold = -1;
    skinID = -1;
    shirtsID = -1;
    pantsID = -1;
    hairID = -1;
    faceID = -1;
    headID = -1;
    decoID = -1;
    trainingTicketTime = -1;
    return true;
}
