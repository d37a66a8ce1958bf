#pragma once

#include "ui/NodeTabPending.h"

// The store tab: the refreshing offer, boosters and gold. Not built yet: the page says so.
class NodeStore : public NodeTabPending {
public:
    ENGINE_CREATE_FUNC(NodeStore)
    bool init() override { return NodeTabPending::init("상점"); }
    // The tab was selected.
    void initStore();
    // Shows the store's page `type`.
    void changeTap(int type);

protected:
    NodeStore() = default;
};
