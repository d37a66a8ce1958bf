#pragma once

#include "ui/NodeTabPending.h"

// The stadium tab: the arenas, their admission and the race entry. Not built yet: the page says so.
class NodeStadium : public NodeTabPending {
public:
    ENGINE_CREATE_FUNC(NodeStadium)
    bool init() override { return NodeTabPending::init("경기장"); }
    // The tab was selected.
    void initStadium();

protected:
    NodeStadium() = default;
};
