#pragma once

#include "ui/NodeTabPending.h"

// The training tab: timed training of the abilities. Not built yet: the page says so.
class NodeTraining : public NodeTabPending {
public:
    ENGINE_CREATE_FUNC(NodeTraining)
    bool init() override { return NodeTabPending::init("트레이닝"); }
    // The tab was selected.
    void initTraning();
    // The tab is being left: its per-frame loop stops.
    void stopFrameLoop();

protected:
    NodeTraining() = default;
};
