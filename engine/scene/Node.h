#pragma once

#include "engine/Scheduler.h"
#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/RefVector.h"

#include <functional>
#include <string>

namespace engine {

class Action;
class ActionManager;
class EventDispatcher;
class Renderer;
class Scene;
class Touch;

// What a parent hands to each child while drawing.
struct DrawState {
    AffineTransform toWorld;
    uint8_t opacity = 255;
    Color3B color;
    // Names `toWorld`: states with the same nonzero stamp carry the same transform, so a child checks that its
    // kept world transform is still good with one comparison. A state made or changed by hand has 0, and its
    // transform is compared whole.
    uint64_t worldStamp = 0;
};

// The scene-tree node. Children are kept in local z-order (equal z keeps the order they were added) and drawn
// back to front: children with negative z, the node itself, then the rest. Position is the anchor point's
// place in the parent, unless the anchor is set not to count for position (layers and scenes), in which case
// it is the lower-left corner; scale and rotation always turn around the anchor. Rotation is in degrees,
// clockwise.
class Node : public Ref {
public:
    ENGINE_CREATE_FUNC(Node)
    virtual bool init() { return true; }
    ~Node() override;

    // ---- tree ----
    // A node has one parent: a child that has one already, or the node itself or one of its ancestors, is
    // refused as misuse (engine/base/Check.h).
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    const RefVector<Node>& getChildren() const { return _children; }
    size_t getChildrenCount() const { return _children.size(); }
    Node* getParent() const { return _parent; }
    Scene* getScene() const;

    // With cleanup, the removed node's actions and callbacks are dropped; without, they are only paused.
    virtual void removeFromParent() { removeFromParentAndCleanup(true); }
    virtual void removeFromParentAndCleanup(bool cleanup);
    virtual void removeChild(Node* child, bool cleanup = true);
    virtual void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeChildByName(const std::string& name, bool cleanup = true);
    virtual void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    virtual void reorderChild(Node* child, int localZOrder);
    virtual void setLocalZOrder(int z);
    int getLocalZOrder() const { return _localZOrder; }
    // Children in drawing order (sorted by z, then by when they were added); nothing to do unless a child was
    // added or its z changed since.
    void sortAllChildren() {
        if (_childrenDirty) sortChildrenNow();
    }

    void setTag(int tag) { _tag = tag; }
    int getTag() const { return _tag; }
    void setName(const std::string& name) { _name = name; }
    const std::string& getName() const { return _name; }

    // ---- geometry ----
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return _position; }
    void setPositionX(float x) { setPosition(Vec2(x, _position.y)); }
    void setPositionY(float y) { setPosition(Vec2(_position.x, y)); }
    float getPositionX() const { return _position.x; }
    float getPositionY() const { return _position.y; }

    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return _anchorPoint; }
    Vec2 getAnchorPointInPoints() const;
    // true: the position places the lower-left corner (layers, scenes); false: it places the anchor point.
    virtual void setIgnoreAnchorPointForPosition(bool ignore) {
        _ignoreAnchorPointForPosition = ignore;
        markTransformDirty();
    }
    bool isIgnoreAnchorPointForPosition() const { return _ignoreAnchorPointForPosition; }

    virtual void setContentSize(const Size& size);
    virtual const Size& getContentSize() const { return _contentSize; }

    virtual void setScale(float scale);
    virtual void setScale(float scaleX, float scaleY);
    virtual void setScaleX(float scaleX) {
        _scaleX = scaleX;
        markTransformDirty();
    }
    virtual void setScaleY(float scaleY) {
        _scaleY = scaleY;
        markTransformDirty();
    }
    float getScale() const { return _scaleX; }
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }
    virtual void setRotation(float degrees) {
        _rotation = degrees;
        markTransformDirty();
    }
    float getRotation() const { return _rotation; }

    // The node's rectangle (0, 0, content size) in the parent's space, scale and rotation included.
    Rect getBoundingBox() const;
    // Kept until position, anchor, content size, scale, rotation or the anchor rule changes.
    const AffineTransform& getNodeToParentTransform() const {
        return _transformDirty ? computeNodeToParentTransform() : _transform;
    }
    AffineTransform getParentToNodeTransform() const { return getNodeToParentTransform().inverse(); }
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    // The same, measured from the anchor point instead of the lower-left corner.
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;

    // ---- look ----
    virtual void setVisible(bool visible) { _visible = visible; }
    bool isVisible() const { return _visible; }
    // Visible itself and every ancestor up to the root.
    bool isVisibleInTree() const;

    virtual void setOpacity(uint8_t opacity) { _opacity = opacity; }
    uint8_t getOpacity() const { return _opacity; }
    // The opacity drawn: multiplied by each ancestor's that cascades its opacity down.
    uint8_t getDisplayedOpacity() const;
    virtual void setCascadeOpacityEnabled(bool enabled) { _cascadeOpacity = enabled; }
    bool isCascadeOpacityEnabled() const { return _cascadeOpacity; }

    virtual void setColor(const Color3B& color) { _color = color; }
    const Color3B& getColor() const { return _color; }
    Color3B getDisplayedColor() const;
    virtual void setCascadeColorEnabled(bool enabled) { _cascadeColor = enabled; }
    bool isCascadeColorEnabled() const { return _cascadeColor; }

    // ---- life cycle ----
    // onEnter: the node joined a running scene (it and its children start running, their actions, callbacks
    // and listeners resume). onEnterTransitionDidFinish: a scene transition into it has ended.
    // onExitTransitionDidStart: a transition away has begun. onExit: it left the running scene (paused).
    // cleanup: its actions and callbacks are dropped, for good. Overrides call the base first.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    virtual void cleanup();
    bool isRunning() const { return _running; }

    // ---- actions ----
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // ---- schedules ----
    // Per frame: the virtual update(dt).
    void scheduleUpdate() { scheduleUpdateWithPriority(0); }
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    virtual void update(float dt);

    void schedule(SchedulerFunc func, const std::string& key) { schedule(std::move(func), 0, key); }
    void schedule(SchedulerFunc func, float interval, const std::string& key) {
        schedule(std::move(func), interval, Scheduler::REPEAT_FOREVER, 0, key);
    }
    void schedule(SchedulerFunc func, float interval, unsigned repeat, float delay, const std::string& key);
    void scheduleOnce(SchedulerFunc func, float delay, const std::string& key);
    void unschedule(const std::string& key);
    void unscheduleAllCallbacks();
    bool isScheduled(const std::string& key) const;

    // Pauses or resumes this node's actions, callbacks and listeners (not its children's).
    virtual void pause();
    virtual void resume();

    // ---- drawing ----
    virtual void visit(Renderer& renderer, const DrawState& parentState);
    virtual void draw(Renderer& renderer, const DrawState& state);
    // The state this node draws with, given its parent's. The transform to world space is kept from the last
    // call and only computed again when the node's own transform or the parent's transform has changed.
    DrawState makeDrawState(const DrawState& parentState) const;

    // Draw-order index, for the event dispatcher; the last order of arrival assigned.
    unsigned getOrderOfArrival() const { return _orderOfArrival; }

protected:
    Node();

    // Whether `child` may be added here: it has no parent and is neither this node nor an ancestor.
    bool canAdopt(const Node& child) const;
    // Adds a child that canAdopt() accepted.
    void insertChild(Node* child, int z);
    void sortChildrenNow();
    const AffineTransform& computeNodeToParentTransform() const;
    void detachChild(Node* child, bool cleanup);
    // Every change of what the transform reads comes here; also for what no setter sees change (a label's
    // size follows its text).
    void markTransformDirty() {
        _transformDirty = true;
        _worldValid = false;
    }

    // What a frame reads and writes of every node comes first, in as few cache lines as it fits: a busy scene
    // walks thousands of nodes a frame, and each line of a node it touches is a likely miss.
    int _localZOrder = 0;
    Node* _parent = nullptr;
    RefVector<Node> _children;

    Vec2 _position;
    Vec2 _anchorPoint;
    Size _contentSize;
    float _scaleX = 1, _scaleY = 1;
    float _rotation = 0;

    bool _visible = true;
    bool _childrenDirty = false;
    bool _ignoreAnchorPointForPosition = false;
    mutable bool _transformDirty = true;
    mutable bool _worldValid = false;
    bool _cascadeOpacity = false;
    bool _cascadeColor = false;
    uint8_t _opacity = 255;
    Color3B _color;

    // Node to parent, valid while not dirty; node to world, valid for the parent transform it was made under
    // (named by that transform's stamp, or kept in _worldUnder when it had none); _worldStamp names our own.
    mutable AffineTransform _transform;
    mutable AffineTransform _worldTransform;
    mutable uint64_t _worldStamp = 0, _worldUnderStamp = 0;

    // The rest is read rarely.
    mutable AffineTransform _worldUnder;
    unsigned _orderOfArrival = 0;
    int _tag = -1;
    std::string _name;

    bool _running = false;
    bool _transitionFinished = false;

    Scheduler* _scheduler;
    ActionManager* _actionManager;
    EventDispatcher* _eventDispatcher;
};

} // namespace engine
