#include "store/NodeStore.h"

void NodeStore::initStore() {}
void NodeStore::changeTap(int) {}
