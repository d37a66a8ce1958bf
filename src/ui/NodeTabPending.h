#pragma once

#include "engine/scene/Node.h"

#include <string>

namespace engine {
class Event;
class Touch;
} // namespace engine

// The page of a menu tab whose screen is not built yet: the tab's name and "준비 중" in the middle of the
// 540 × 800 page, so switching to the tab works and says honestly what is there. Each such page is its own
// class deriving from this one, with the calls the menu makes on it.
class NodeTabPending : public engine::Node {
public:
    using engine::Node::init;
    bool init(const std::string& title);

    // The menu hands a touch on the page to its tab; a page that is not built takes none.
    virtual bool onTouchBegan(engine::Touch* touch, engine::Event* event);

protected:
    NodeTabPending() = default;
};
