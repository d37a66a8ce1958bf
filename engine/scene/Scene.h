#pragma once

#include "engine/scene/Node.h"

namespace engine {

// The root of a screen; the director runs one at a time. It covers the design area and its position is its
// lower-left corner.
class Scene : public Node {
public:
    ENGINE_CREATE_FUNC(Scene)
    bool init() override;

protected:
    Scene();
};

} // namespace engine
