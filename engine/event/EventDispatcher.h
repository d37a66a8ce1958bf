#pragma once

#include "engine/event/EventListener.h"

#include <vector>

namespace engine {

class Node;
class Scene;

// Delivers touches and keys to listeners. A listener tied to a node ("scene graph priority") hears events
// only while its node runs on the running scene, is visible with all its ancestors (touches only) and is not
// paused; such listeners are asked front to back, in the reverse of drawing order. Fixed-priority listeners
// come before them (priority < 0) or after them (priority > 0), lowest first.
class EventDispatcher {
public:
    EventDispatcher() = default;
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    void addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(const Node* node);
    void removeAllEventListeners();
    void pauseEventListenersForTarget(const Node* node);
    void resumeEventListenersForTarget(const Node* node);

    // Off during scene transitions: new touches are dropped (claimed ones still end).
    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }

    // `scene` is the running scene (the director passes it).
    void dispatchTouch(EventTouch::Code code, Touch* touch, Scene* scene);
    void dispatchKey(KeyCode key, bool pressed, Scene* scene);
    // A mouse wheel: to the touch listeners in the order a touch beginning there would meet them, until one
    // takes it (EventListenerTouchOneByOne::onScroll).
    void dispatchScroll(const Vec2& location, const Vec2& amount, Scene* scene);

    // Whether a touch on `node` could be taken before it reaches the node's own listeners: by an enabled,
    // swallowing touch listener of a visible node drawn over it (and not inside it), or of fixed priority
    // below 0. Keys have no place on the screen; a layer that answers keys asks this, so that what keeps its
    // touches (a modal popup, an overlay) keeps its keys as well.
    bool isCovered(const Node* node, Scene* scene) const;

    size_t getListenerCount() const { return _listeners.size(); }

private:
    std::vector<EventListener*> orderedListeners(EventListener::Type type, Scene* scene, bool needVisible) const;
    void unregister(EventListener* listener);

    std::vector<EventListener*> _listeners;
    unsigned _nextRegistration = 1;
    bool _enabled = true;
};

} // namespace engine
