/*
 * Builds an autoreleased list view from a rectangle, deleting it if initWithRect() fails.
 */
#include "ui/ScrollListView.h"

ScrollListView* ScrollListView::create(const engine::Rect& rect, Direction direction) {
    auto* view = new ScrollListView();
    if (!view->initWithRect(rect, direction, true)) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}
