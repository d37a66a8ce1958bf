#pragma once

#include "engine/ui/PageView.h"
#include "ui/ListItemView.h"

// The game's row of pages (the stadium's arenas): tap to select a page, drag to turn. Pages keep their own
// opacity.
class ScrollPageView : public ListItemView<engine::ui::PageView> {
public:
    // At the rectangle's origin, the rectangle's size.
    static ScrollPageView* create(const engine::Rect& rect, Direction direction);

protected:
    ScrollPageView() = default;
};
