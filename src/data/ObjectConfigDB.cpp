/*
 * Starts a configuration row with its numbers at -1 and its texts empty.
 */
#include "data/ObjectConfigDB.h"

ObjectConfigDB::ObjectConfigDB() {
    init();
}

ObjectConfigDB::~ObjectConfigDB() = default;

bool ObjectConfigDB::init() {
    configID = -1;
    configDesc.clear();
    configInt = -1;
    configFloat = -1.0f;
    configString.clear();
    return true;
}
