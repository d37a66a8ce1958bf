/*
 * Ties a scene node to the event dispatcher through one listener, which exists only while touch is
 * enabled and so also serves as that flag. The listener's lambdas check the enabled state where it
 * matters, then call the virtual handlers. Hit testing works in the widget's own space and
 * clipping is asked of its ancestors, so both follow the current tree. Cloning rebuilds a widget
 * through its setters.
 */
#include "engine/ui/Widget.h"

#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/event/Touch.h"

namespace engine::ui {

Widget::~Widget() {
    dropTouchListener();
}

// Does nothing when touch is off, so the destructor can call it in either state.
void Widget::dropTouchListener() {
    if (!_touchListener) return;
    _eventDispatcher->removeEventListener(_touchListener);
    safeRelease(_touchListener);
}

bool Widget::isEnabledInTree() const {
    for (const Node* n = this; n; n = n->getParent()) {
        // A plain node on the way up is skipped, not a stop: a disabled panel still disables a
        // button nested under an ordinary node.
        auto* widget = dynamic_cast<const Widget*>(n);
        if (widget && !widget->_enabled) return false;
    }
    return true;
}

void Widget::setTouchEnabled(bool enabled) {
    // Without this return, enabling twice would overwrite the pointer to a listener that is still
    // registered.
    if (enabled == isTouchEnabled()) return;
    if (!enabled) {
        dropTouchListener();
        return;
    }
    _touchListener = EventListenerTouchOneByOne::create();
    _touchListener->retain();
    _touchListener->setSwallowTouches(_swallowTouches);
    // Each handler holds a reference on the widget while it runs: a handler may remove it from the tree.
    _touchListener->onTouchBegan = [this](Touch* touch, Event* event) {
        if (!isEnabledInTree()) return false;
        retain();
        // Kept in a local because release() may destroy the widget.
        bool claimed = onTouchBegan(touch, event);
        release();
        return claimed;
    };
    _touchListener->onTouchMoved = [this](Touch* touch, Event* event) {
        // Moves are dropped while disabled; the end and cancel handlers below have no such test.
        if (!isEnabledInTree()) return;
        retain();
        onTouchMoved(touch, event);
        release();
    };
    _touchListener->onTouchEnded = [this](Touch* touch, Event* event) {
        retain();
        onTouchEnded(touch, event);
        release();
    };
    _touchListener->onTouchCancelled = [this](Touch* touch, Event* event) {
        retain();
        onTouchCancelled(touch, event);
        release();
    };
    _touchListener->onScroll = [this](const Vec2& location, const Vec2& amount) {
        if (!isEnabledInTree()) return false;
        retain();
        bool taken = onScroll(location, amount);
        release();
        return taken;
    };
    _eventDispatcher->addEventListenerWithSceneGraphPriority(_touchListener, this);
}

void Widget::setSwallowTouches(bool swallow) {
    _swallowTouches = swallow;
    if (_touchListener) _touchListener->setSwallowTouches(swallow);
}

bool Widget::hitTest(const Vec2& worldPoint) const {
    Vec2 local = convertToNodeSpace(worldPoint);
    // The point is already in local space, so the unscaled size is right: at scale 2, a point 150
    // units from the left edge maps to 75 and hits a 100-wide widget.
    return Rect(Vec2::ZERO, _contentSize).containsPoint(local);
}

bool Widget::isClippedAway(const Vec2& worldPoint) const {
    // Starts at the parent, since a widget's own clipping affects only its children.
    for (const Node* n = _parent; n; n = n->getParent()) {
        auto* widget = dynamic_cast<const Widget*>(n);
        if (widget && widget->isClippingChildren() && !widget->hitTest(worldPoint)) return true;
    }
    return false;
}

bool Widget::onTouchBegan(Touch* touch, Event*) {
    if (!isEnabledInTree() || !isVisibleInTree()) return false;
    Vec2 point = touch->getLocation();
    return hitTest(point) && !isClippedAway(point);
}

bool Widget::onScroll(const Vec2& worldPoint, const Vec2&) {
    // The enabled state is not tested here; the listener does that before calling.
    return _swallowTouches && isVisibleInTree() && hitTest(worldPoint) && !isClippedAway(worldPoint);
}

void Widget::onTouchMoved(Touch*, Event*) {}
void Widget::onTouchEnded(Touch*, Event*) {}
void Widget::onTouchCancelled(Touch*, Event*) {}

Widget* Widget::clone() const {
    Widget* copy = createCloneInstance();
    if (!copy) return nullptr;
    copy->copyProperties(*this);
    for (Node* child : _children)
        if (auto* widget = dynamic_cast<Widget*>(child))
            if (Widget* childCopy = widget->clone()) copy->addChild(childCopy, child->getLocalZOrder());
    return copy;
}

void Widget::copyProperties(const Widget& model) {
    setName(model.getName());
    setTag(model.getTag());
    setContentSize(model.getContentSize());
    setAnchorPoint(model.getAnchorPoint());
    setIgnoreAnchorPointForPosition(model.isIgnoreAnchorPointForPosition());
    setPosition(model.getPosition());
    setScale(model.getScaleX(), model.getScaleY());
    setRotation(model.getRotation());
    setVisible(model.isVisible());
    setOpacity(model.getOpacity());
    setColor(model.getColor());
    setCascadeOpacityEnabled(model.isCascadeOpacityEnabled());
    setCascadeColorEnabled(model.isCascadeColorEnabled());
    setEnabled(model.isEnabled());
    setSwallowTouches(model.isSwallowTouches());
    // Gives the copy its own listener, bound to the copy.
    setTouchEnabled(model.isTouchEnabled());
}

} // namespace engine::ui
