#include "lobby/NodeStadium.h"

void NodeStadium::initStadium() {}
