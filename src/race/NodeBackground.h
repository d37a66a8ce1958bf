#pragma once

#include "engine/scene/Node.h"

// Placeholder of the race track until the scenery lands: only its length.
class NodeBackground : public engine::Node {
public:
    virtual int getTotalDistance() const { return totalDistance; }
    virtual void setTotalDistance(int value) { totalDistance = value; }

private:
    int totalDistance = 0;
};
