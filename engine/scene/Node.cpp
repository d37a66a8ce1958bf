/*
 * Implements the scene-tree node: parent and child links, cached transforms, enter and exit
 * propagation, and back-to-front drawing. The add overloads pass through canAdopt and insertChild,
 * while removal by pointer, by tag, by name or in bulk ends in detachChild. Geometry setters just
 * mark the transform dirty, and the matrix is rebuilt at the next read. While drawing, visit turns
 * the parent's DrawState into the node's own and hands that to the children. Actions, schedules
 * and listeners live in managers taken from the Director and keyed by the node; onEnter resumes
 * them and onExit pauses them.
 */
#include "engine/scene/Node.h"

#include "engine/Director.h"
#include "engine/action/ActionManager.h"
#include "engine/base/Check.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/Touch.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// One counter serves all parents, so numbers from different branches can be compared; a node that
// was never added keeps 0.
unsigned g_nextOrderOfArrival = 1;
// The stamp of the last world transform computed; 64 bits never wrap.
uint64_t g_lastWorldStamp = 0;
constexpr float kDegreesToRadians = 3.14159265358979323846f / 180.0f;

// The product is formed as int (at most 65025) and the division truncates: 128 with 128 gives
// 16384 / 255 = 64. 255 leaves the other factor unchanged. Because each step truncates, the order
// of several multiplications can change the result.
uint8_t multiplyChannel(uint8_t a, uint8_t b) {
    return static_cast<uint8_t>(a * b / 255);
}
} // namespace

// The manager pointers are fetched once and used again in the destructor, so the managers must
// outlive the node.
Node::Node()
    : _scheduler(Director::getInstance()->getScheduler()), _actionManager(Director::getInstance()->getActionManager()),
      _eventDispatcher(Director::getInstance()->getEventDispatcher()) {}

Node::~Node() {
    // A child may be held elsewhere and outlive this node, so its parent pointer is cleared before
    // the list lets go of it.
    for (Node* child : _children) child->_parent = nullptr;
    _children.clear();
    _actionManager->removeAllActionsFromTarget(this);
    _scheduler->unscheduleAllForTarget(this);
    _eventDispatcher->removeEventListenersForTarget(this);
}

// ---- tree ----

void Node::addChild(Node* child) {
    // Keeps the z the child was given earlier. A null child passes 0 so that the overload below
    // can report it.
    addChild(child, child ? child->_localZOrder : 0);
}

void Node::addChild(Node* child, int localZOrder) {
    ENGINE_CHECK(child, "Node::addChild: no child");
    if (!canAdopt(*child)) return;
    insertChild(child, localZOrder);
}

// The tag is stored after canAdopt, so a refused child keeps its old one, and before insertChild,
// so the child's onEnter already sees the new one. This overload does not go through the
// two-argument addChild; an override of that one is not called from here.
void Node::addChild(Node* child, int localZOrder, int tag) {
    ENGINE_CHECK(child, "Node::addChild: no child");
    if (!canAdopt(*child)) return;
    child->_tag = tag;
    insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    ENGINE_CHECK(child, "Node::addChild: no child");
    if (!canAdopt(*child)) return;
    child->_name = name;
    insertChild(child, localZOrder);
}

bool Node::canAdopt(const Node& child) const {
    // A node has one parent; adding it elsewhere first needs removeFromParent.
    ENGINE_CHECK(!child._parent, "Node::addChild: the child has a parent already", false);
    // Starting at this node covers adding a node to itself; going on to the root prevents a cycle,
    // on which the loops that follow _parent would not end.
    for (const Node* n = this; n; n = n->_parent)
        ENGINE_CHECK(n != &child, "Node::addChild: the child is the node itself or one of its ancestors", false);
    return true;
}

void Node::insertChild(Node* child, int z) {
    _children.pushBack(child);
    child->_localZOrder = z;
    child->_orderOfArrival = g_nextOrderOfArrival++;
    // The links and z must be in place before the hooks below, since onEnter may ask for its
    // parent or scene. A child added to a running node catches up at once, including the
    // transition hook if this node has already had it.
    child->_parent = this;
    _childrenDirty = true;
    if (_running) {
        child->onEnter();
        if (_transitionFinished) child->onEnterTransitionDidFinish();
    }
}

Node* Node::getChildByTag(int tag) const {
    // With duplicate tags the first in the current list order wins, and sorting can change which
    // one that is. Nodes start with tag -1, so looking for -1 finds the first untagged child.
    for (Node* child : _children)
        if (child->_tag == tag) return child;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* child : _children)
        if (child->_name == name) return child;
    return nullptr;
}

Scene* Node::getScene() const {
    const Node* node = this;
    while (node->_parent) node = node->_parent;
    // The root is the scene if there is one: null for a detached subtree, the node itself when
    // called on a scene.
    return dynamic_cast<Scene*>(const_cast<Node*>(node));
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (_parent) _parent->removeChild(this, cleanup);
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->_parent != this) return;
    detachChild(child, cleanup);
}

void Node::detachChild(Node* child, bool cleanup) {
    // Keep the child alive through its exit hooks even if we held the last reference.
    child->retain();
    // The exit hooks run while the child is still linked, so they can reach the parent and the
    // scene.
    if (_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    // A hook may have removed the child already; the second check keeps it from being erased
    // twice.
    if (child->_parent == this) {
        child->_parent = nullptr;
        _children.eraseObject(child);
    }
    child->release();
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* child = getChildByName(name)) removeChild(child, cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // Iterates over a copy because removeChild erases from _children. A child that a hook has
    // already removed is skipped by removeChild's parent check.
    RefVector<Node> children = _children;
    for (Node* child : children) removeChild(child, cleanup);
}

void Node::reorderChild(Node* child, int localZOrder) {
    ENGINE_CHECK(child && child->_parent == this, "Node::reorderChild: not a child of this node");
    child->_localZOrder = localZOrder;
    // A fresh arrival number puts the child after its siblings of equal z, even when z stays the
    // same: with A (arrival 1) and B (arrival 2) both at z 0, reordering A to 0 gives it 3, and A
    // is now drawn over B.
    child->_orderOfArrival = g_nextOrderOfArrival++;
    _childrenDirty = true;
}

void Node::setLocalZOrder(int z) {
    if (_parent)
        _parent->reorderChild(this, z);
    else
        _localZOrder = z;
}

void Node::sortChildrenNow() {
    auto& raw = _children.raw();
    // Arrival orders are unique, so this order is total and a plain sort (which allocates nothing) keeps
    // equal z in the order of adding.
    std::sort(raw.begin(), raw.end(), [](const Node* a, const Node* b) {
        if (a->_localZOrder != b->_localZOrder) return a->_localZOrder < b->_localZOrder;
        return a->_orderOfArrival < b->_orderOfArrival;
    });
    _childrenDirty = false;
}

// ---- geometry ----

void Node::setPosition(const Vec2& position) {
    _position = position;
    markTransformDirty();
}
void Node::setAnchorPoint(const Vec2& anchor) {
    _anchorPoint = anchor;
    markTransformDirty();
}
void Node::setContentSize(const Size& size) {
    _contentSize = size;
    markTransformDirty();
}

void Node::setScale(float scale) {
    setScaleX(scale);
    setScaleY(scale);
}

void Node::setScale(float scaleX, float scaleY) {
    setScaleX(scaleX);
    setScaleY(scaleY);
}

Vec2 Node::getAnchorPointInPoints() const {
    const Size& size = getContentSize(); // virtual: a label measures its text on demand
    return {_anchorPoint.x * size.width, _anchorPoint.y * size.height};
}

const AffineTransform& Node::computeNodeToParentTransform() const {
    // The anchor first: a label measuring its text here sets its size, and with it the flag, again.
    Vec2 anchor = getAnchorPointInPoints();
    Vec2 origin = _position;
    // Adding the anchor here cancels its subtraction below at scale 1 without rotation. Size 100 ×
    // 50, anchor (0.5, 0.5), position (10, 20), scale 2: tx is -100 + 10 = -90 normally, and -100
    // + 60 = -40 when the anchor is ignored, because scaling still spreads from the middle.
    if (_ignoreAnchorPointForPosition) origin += anchor;
    AffineTransform t;
    if (_rotation == 0) {
        // What the composition below comes to without a turn, the same float operations less its products
        // with 0 and 1.
        t.a = _scaleX;
        t.d = _scaleY;
        t.tx = _scaleX * -anchor.x + origin.x;
        t.ty = _scaleY * -anchor.y + origin.y;
    } else {
        // The angle is negated because rotation is given clockwise. The calls read outermost
        // first: a point is moved by -anchor, scaled, rotated, then moved to the origin. A change
        // here needs the same change in the branch above, or nodes would jump when their rotation
        // reaches 0.
        t = AffineTransform::IDENTITY.translated(origin.x, origin.y).rotated(-_rotation * kDegreesToRadians);
        if (_scaleX != 1 || _scaleY != 1) t = t.scaled(_scaleX, _scaleY);
        if (anchor.x != 0 || anchor.y != 0) t = t.translated(-anchor.x, -anchor.y);
    }
    _transform = t;
    _transformDirty = false;
    return _transform;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Each ancestor multiplies from the left, since its transform applies after the child's. This
    // does not use the world transform kept for drawing, so it is right before the first frame and
    // between frames too.
    for (const Node* p = _parent; p; p = p->_parent) t = p->getNodeToParentTransform() * t;
    return t;
}

Rect Node::getBoundingBox() const {
    const Size& size = getContentSize();
    return getNodeToParentTransform().apply(Rect(0, 0, size.width, size.height));
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}
Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return getWorldToNodeTransform().apply(worldPoint);
}
Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}
Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}
Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const {
    return convertToNodeSpace(touch->getLocation());
}

// ---- look ----

bool Node::isVisibleInTree() const {
    for (const Node* n = this; n; n = n->_parent)
        if (!n->_visible) return false;
    return true;
}

uint8_t Node::getDisplayedOpacity() const {
    // Walks up: each level multiplies in its parent's opacity while that parent cascades.
    uint8_t value = _opacity;
    const Node* n = this;
    std::vector<const Node*> chain;
    // The first ancestor that does not cascade ends the chain, and those above it no longer count,
    // as in makeDrawState.
    while (n->_parent && n->_parent->_cascadeOpacity) {
        chain.push_back(n->_parent);
        n = n->_parent;
    }
    // Same rounding as drawing, which multiplies from the top down.
    uint8_t inherited = 255;
    // For example, opacity 128 under a cascading 128 under a cascading 200: 200, then 128 * 200 /
    // 255 = 100, then 128 * 100 / 255 = 50.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) inherited = multiplyChannel((*it)->_opacity, inherited);
    return multiplyChannel(value, inherited);
}

Color3B Node::getDisplayedColor() const {
    std::vector<const Node*> chain;
    for (const Node* n = this; n->_parent && n->_parent->_cascadeColor; n = n->_parent) chain.push_back(n->_parent);
    Color3B inherited = Color3B::WHITE;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const Color3B& c = (*it)->_color;
        inherited = {multiplyChannel(c.r, inherited.r), multiplyChannel(c.g, inherited.g),
                     multiplyChannel(c.b, inherited.b)};
    }
    return {multiplyChannel(_color.r, inherited.r), multiplyChannel(_color.g, inherited.g),
            multiplyChannel(_color.b, inherited.b)};
}

// ---- life cycle ----

void Node::onEnter() {
    _transitionFinished = false;
    // Set before the children are visited: a child added by one of their hooks is entered by
    // insertChild, and since it is missing from the copy below it is not entered twice. The parent
    // check skips children that a hook has removed meanwhile.
    _running = true;
    resume();
    RefVector<Node> children = _children;
    for (Node* child : children)
        if (child->_parent == this) child->onEnter();
}

void Node::onEnterTransitionDidFinish() {
    _transitionFinished = true;
    RefVector<Node> children = _children;
    for (Node* child : children)
        if (child->_parent == this) child->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
    RefVector<Node> children = _children;
    for (Node* child : children)
        if (child->_parent == this) child->onExitTransitionDidStart();
}

void Node::onExit() {
    // Cleared first, so a child added by an exit hook is not started by insertChild.
    _running = false;
    pause();
    RefVector<Node> children = _children;
    for (Node* child : children)
        if (child->_parent == this) child->onExit();
}

// Reaches the whole subtree whether or not it is running, so a detached branch can be cleaned up
// as well.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    RefVector<Node> children = _children;
    for (Node* child : children) child->cleanup();
}

void Node::pause() {
    _scheduler->pauseTarget(this);
    _actionManager->pauseTarget(this);
    _eventDispatcher->pauseEventListenersForTarget(this);
}

void Node::resume() {
    _scheduler->resumeTarget(this);
    _actionManager->resumeTarget(this);
    _eventDispatcher->resumeEventListenersForTarget(this);
}

// ---- actions ----

Action* Node::runAction(Action* action) {
    ENGINE_CHECK(action, "Node::runAction: no action", nullptr);
    // Started on a node that is not running, the action is added paused and waits for the resume
    // in onEnter. The schedule functions below pass !_running for the same reason.
    _actionManager->addAction(action, this, !_running);
    return action;
}

void Node::stopAllActions() {
    _actionManager->removeAllActionsFromTarget(this);
}
void Node::stopAction(Action* action) {
    // Only the action is passed, not this node, unlike the removals by tag.
    _actionManager->removeAction(action);
}
void Node::stopActionByTag(int tag) {
    _actionManager->removeActionByTag(tag, this);
}
void Node::stopAllActionsByTag(int tag) {
    _actionManager->removeAllActionsByTag(tag, this);
}
Action* Node::getActionByTag(int tag) const {
    return _actionManager->getActionByTag(tag, this);
}
size_t Node::getNumberOfRunningActions() const {
    return _actionManager->getNumberOfRunningActionsInTarget(this);
}

// ---- schedules ----

void Node::scheduleUpdateWithPriority(int priority) {
    // The callback holds a bare pointer to this node; the destructor unschedules it, so it must
    // not be kept under another target.
    _scheduler->scheduleUpdate(
        this, priority, [this](float dt) { update(dt); }, !_running, this);
}

void Node::unscheduleUpdate() {
    _scheduler->unscheduleUpdate(this);
}

void Node::update(float) {}

void Node::schedule(SchedulerFunc func, float interval, unsigned repeat, float delay, const std::string& key) {
    _scheduler->schedule(std::move(func), this, interval, repeat, delay, !_running, key, this);
}

void Node::scheduleOnce(SchedulerFunc func, float delay, const std::string& key) {
    _scheduler->schedule(std::move(func), this, 0, 0, delay, !_running, key, this);
}

void Node::unschedule(const std::string& key) {
    _scheduler->unschedule(key, this);
}

void Node::unscheduleAllCallbacks() {
    _scheduler->unscheduleAllForTarget(this);
}

bool Node::isScheduled(const std::string& key) const {
    return _scheduler->isScheduled(key, this);
}

// ---- drawing ----

DrawState Node::makeDrawState(const DrawState& parentState) const {
    DrawState state;
    // Local first: a label measuring its text here invalidates its world transform too.
    const AffineTransform& local = getNodeToParentTransform();
    // _worldUnder is kept only for parents without a stamp (_worldUnderStamp 0).
    const bool sameParentWorld = parentState.worldStamp != 0
                                     ? parentState.worldStamp == _worldUnderStamp
                                     : _worldUnderStamp == 0 && _worldUnder == parentState.toWorld;
    // A recomputed transform gets a new stamp, which makes the children's comparison fail in turn:
    // if a parent goes from stamp 7 to 12, a child that remembers 7 recomputes and takes a new
    // stamp too. This also covers a move to another parent and a node that was hidden while its
    // parent moved, without marking them dirty.
    if (!_worldValid || !sameParentWorld) {
        if (parentState.worldStamp == 0) _worldUnder = parentState.toWorld;
        _worldUnderStamp = parentState.worldStamp;
        _worldTransform = parentState.toWorld * local;
        // Incremented before use, so a computed stamp is at least 1 and 0 stays free for states
        // without one.
        _worldStamp = ++g_lastWorldStamp;
        _worldValid = true;
    }
    state.toWorld = _worldTransform;
    state.worldStamp = _worldStamp;
    bool opacityFromParent = _parent && _parent->_cascadeOpacity;
    bool colorFromParent = _parent && _parent->_cascadeColor;
    // Opacity and colour are worked out on each call, so their setters have nothing to invalidate.
    state.opacity = opacityFromParent ? multiplyChannel(_opacity, parentState.opacity) : _opacity;
    state.color = colorFromParent ? Color3B(multiplyChannel(_color.r, parentState.color.r),
                                            multiplyChannel(_color.g, parentState.color.g),
                                            multiplyChannel(_color.b, parentState.color.b))
                                  : _color;
    return state;
}

void Node::visit(Renderer& renderer, const DrawState& parentState) {
    // Hides the whole subtree; its pending sort simply waits until it is visible again.
    if (!_visible) return;
    DrawState state = makeDrawState(parentState);
    sortAllChildren();
    size_t i = 0;
    // The count is taken once, after sorting, so draw and the children's visits must not add,
    // remove or reorder children of this node. With z values -1, 0 and 2 the order is -1, the node
    // itself, 0, 2.
    const size_t n = _children.size();
    for (; i < n && _children[i]->_localZOrder < 0; ++i) _children[i]->visit(renderer, state);
    draw(renderer, state);
    for (; i < n; ++i) _children[i]->visit(renderer, state);
}

void Node::draw(Renderer&, const DrawState&) {}

} // namespace engine
