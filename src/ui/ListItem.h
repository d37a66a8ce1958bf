#pragma once

#include "engine/event/Touch.h"
#include "engine/ui/Widget.h"

// An entry of the game's scrolling lists and pages. Each kind of entry says what a tap on it does.
class ListItem : public engine::ui::Widget {
public:
    ENGINE_CREATE_FUNC(ListItem)

    // The entry was tapped: the touch began and ended on it and never became a drag. `index` is the entry's
    // place in its view.
    virtual void onSelect(engine::Touch* touch, int index);

protected:
    ListItem() = default;
};
