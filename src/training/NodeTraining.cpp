#include "training/NodeTraining.h"

void NodeTraining::initTraning() {}
void NodeTraining::stopFrameLoop() {}
