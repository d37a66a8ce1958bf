/*
 * Builds an autoreleased page view; the false passed to initWithRect() turns opacity cascading
 * off.
 */
#include "ui/ScrollPageView.h"

ScrollPageView* ScrollPageView::create(const engine::Rect& rect, Direction direction) {
    auto* view = new ScrollPageView();
    if (!view->initWithRect(rect, direction, false)) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}
