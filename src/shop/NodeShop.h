#pragma once

#include "ui/NodeTabPending.h"

// The character tab: equipment and colours to wear, buy and upgrade. Not built yet: the page says so.
class NodeShop : public NodeTabPending {
public:
    ENGINE_CREATE_FUNC(NodeShop)
    bool init() override { return NodeTabPending::init("캐릭터"); }
    // The tab was selected on category `type`; `reset` starts its list over.
    void changeTap(int type, bool reset);

protected:
    NodeShop() = default;
};
