#include "rewards/NodeGiftBox.h"

void NodeGiftBox::initGiftBox() {}
