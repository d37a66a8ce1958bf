#pragma once

#include "ui/NodeTabPending.h"

// The gift tab: mails, the boxes and the advertisement box. Not built yet: the page says so.
class NodeGiftBox : public NodeTabPending {
public:
    ENGINE_CREATE_FUNC(NodeGiftBox)
    bool init() override { return NodeTabPending::init("선물"); }
    // The tab was selected.
    void initGiftBox();

protected:
    NodeGiftBox() = default;
};
