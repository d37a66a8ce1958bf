#include "shop/NodeShop.h"

void NodeShop::changeTap(int, bool) {}
