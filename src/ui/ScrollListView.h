#pragma once

#include "engine/ui/ListView.h"
#include "ui/ListItemView.h"

// The game's scrolling list of entries (shop items, gifts, rankings, terms): tap to select, drag to scroll.
// Its opacity cascades to the entries.
class ScrollListView : public ListItemView<engine::ui::ListView> {
public:
    // At the rectangle's origin, the rectangle's size.
    static ScrollListView* create(const engine::Rect& rect, Direction direction);

protected:
    ScrollListView() = default;
};
