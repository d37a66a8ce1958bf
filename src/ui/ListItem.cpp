#include "ui/ListItem.h"

#include "engine/ui/ScrollView.h"

using namespace engine;

void ListItem::onSelect(Touch*, int) {}

bool ListItem::isInViewWindow() const {
    // An entry sits in the view's inner container, which moves inside the view's window.
    const Node* container = getParent();
    auto* view = container ? dynamic_cast<const ui::ScrollView*>(container->getParent()) : nullptr;
    if (!view || !view->isClippingEnabled()) return true;
    Rect box = getBoundingBox();
    box.origin = box.origin + container->getPosition();
    // Strictly: an entry that only touches the window's edge shows nothing of itself.
    const Size window = view->getContentSize();
    return box.getMaxX() > 0 && box.getMinX() < window.width && box.getMaxY() > 0 && box.getMinY() < window.height;
}

void ListItem::visit(Renderer& renderer, const DrawState& parentState) {
    if (isInViewWindow()) ui::Widget::visit(renderer, parentState);
}
