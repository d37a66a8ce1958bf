/*
 * Keeps a row of widgets placed inside the scroll view's inner container. Adding or removing items
 * and changing margin, gravity, direction or size lead to doLayout, which measures the items,
 * resizes the container, positions them and then clamps the scroll offset. An item is both an
 * entry of _items and a child of the container, so the two change together.
 */
#include "engine/ui/ListView.h"

#include <algorithm>

namespace engine::ui {

namespace {

Size scaledSize(const Widget* item) {
    const Size& size = item->getContentSize();
    return {size.width * item->getScaleX(), size.height * item->getScaleY()};
}

} // namespace

ListView::~ListView() {
    safeRelease(_model);
}

void ListView::setItemModel(Widget* model) {
    assignRetained(_model, model);
}

void ListView::pushBackDefaultItem() {
    insertDefaultItem(static_cast<int>(_items.size()));
}

void ListView::insertDefaultItem(int index) {
    if (!_model) return;
    addItemAt(_model->clone(), index);
}

void ListView::pushBackCustomItem(Widget* item) {
    // Goes straight to addItemAt, not through insertCustomItem, so a subclass that refuses items
    // has to override both.
    addItemAt(item, static_cast<int>(_items.size()));
}

void ListView::insertCustomItem(Widget* item, int index) {
    addItemAt(item, index);
}

void ListView::addItemAt(Widget* item, int index) {
    // A list without a parent would pass the parent test, hence the separate check against adding
    // it to itself.
    if (!item || item->getParent() || item == this) return;
    size_t at = static_cast<size_t>(std::clamp(index, 0, static_cast<int>(_items.size())));
    _items.insert(at, item);
    getInnerContainer()->addChild(item);
    doLayout();
}

void ListView::removeItem(int index) {
    Widget* item = getItem(index);
    if (!item) return;
    // Keeps the item alive while the list and then the container let go of it.
    item->retain();
    _items.erase(static_cast<size_t>(index));
    item->removeFromParent();
    item->release();
    doLayout();
}

void ListView::removeLastItem() {
    removeItem(static_cast<int>(_items.size()) - 1);
}

void ListView::removeAllItems() {
    RefVector<Widget> items;
    // Empties _items before the first item leaves the tree; the local vector holds the references
    // meanwhile.
    items.swap(_items);
    for (Widget* item : items) item->removeFromParent();
    doLayout();
}

Widget* ListView::getItem(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= _items.size()) return nullptr;
    return _items[static_cast<size_t>(index)];
}

int ListView::getIndex(const Widget* item) const {
    return static_cast<int>(_items.getIndex(item));
}

void ListView::setItemsMargin(float margin) {
    if (margin == _itemsMargin) return;
    _itemsMargin = margin;
    doLayout();
}

void ListView::setGravity(Gravity gravity) {
    if (gravity == _gravity) return;
    _gravity = gravity;
    doLayout();
}

void ListView::setDirection(Direction direction) {
    ScrollView::setDirection(direction);
    doLayout();
}

void ListView::setContentSize(const Size& size) {
    ScrollView::setContentSize(size);
    if (getInnerContainer()) doLayout();
}

void ListView::doLayout() {
    if (!getInnerContainer()) return;
    const bool vertical = getDirection() == Direction::VERTICAL;
    float length = 0;
    for (Widget* item : _items) {
        Size size = scaledSize(item);
        length += vertical ? size.height : size.width;
    }
    // Margins lie only between items: three of height 40 with margin 10 need 140. The empty check
    // keeps size() - 1 from wrapping around.
    if (!_items.empty()) length += _itemsMargin * static_cast<float>(_items.size() - 1);
    const Size& view = getContentSize();
    resizeInnerContainer(vertical ? Size(view.width, length) : Size(length, view.height));
    // Read back because the container may be larger than asked: 140 in a view 200 high gives 200,
    // so those items' lower edges land at 160, 110 and 60.
    const Size& inner = getInnerContainerSize();

    float cursor = vertical ? inner.height : 0; // the top (vertical) or left edge of the next item
    for (Widget* item : _items) {
        Size size = scaledSize(item);
        Vec2 lowerLeft;
        if (vertical) {
            float x = (inner.width - size.width) / 2;
            if (_gravity == Gravity::LEFT) x = 0;
            if (_gravity == Gravity::RIGHT) x = inner.width - size.width;
            lowerLeft = Vec2(x, cursor - size.height);
            cursor -= size.height + _itemsMargin;
        } else {
            float y = (inner.height - size.height) / 2;
            if (_gravity == Gravity::BOTTOM) y = 0;
            if (_gravity == Gravity::TOP) y = inner.height - size.height;
            lowerLeft = Vec2(cursor, y);
            cursor += size.width + _itemsMargin;
        }
        placeItem(item, lowerLeft, size);
    }
    // Clamping follows placement because a subclass may derive its bounds from item positions, as
    // PageView does.
    if (!isDragging() && !isAutoScrolling()) setScrollOffset(clampToBounds(getScrollOffset()));
}

void ListView::placeItem(Widget* item, const Vec2& lowerLeft, const Size& size) {
    // The position places the anchor (or, ignoring the anchor, the unscaled lower-left corner).
    Vec2 anchor = item->getAnchorPointInPoints();
    // Scaling happens around the anchor. For a 100 x 40 item at scale 0.5 with a centred anchor,
    // the position is lowerLeft + (25, 10), or lowerLeft - (25, 10) when the anchor is ignored.
    Vec2 scaledAnchor(item->getAnchorPoint().x * size.width, item->getAnchorPoint().y * size.height);
    if (item->isIgnoreAnchorPointForPosition())
        item->setPosition(lowerLeft - anchor + scaledAnchor);
    else
        item->setPosition(lowerLeft + scaledAnchor);
}

} // namespace engine::ui
