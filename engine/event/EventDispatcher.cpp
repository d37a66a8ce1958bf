/*
 * Keeps registered listeners in one flat list and works out their order anew for each event, by
 * walking the scene in drawing order and merging in the fixed priorities. A touch that begins is
 * offered down that order, and the listeners that accept it record a claim; later phases of the
 * touch go by those claims alone. Keys use the same order but leave no claim. Handlers may remove
 * listeners while an event is being delivered, so each dispatch walks a retained snapshot and
 * checks every entry again before calling it.
 */
#include "engine/event/EventDispatcher.h"

#include "engine/base/Check.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <unordered_map>

namespace engine {

namespace {

// Numbers every node of the tree in drawing order (back to front), skipping hidden subtrees when asked.
void numberInDrawOrder(Node* node, bool needVisible, std::unordered_map<const Node*, size_t>& order) {
    // A hidden node gets no number, nor does anything below it; orderedListeners takes a missing
    // number to mean that the node can't be reached.
    if (needVisible && !node->isVisible()) return;
    // The two loops below need the children sorted by z order, with the negative ones first.
    node->sortAllChildren();
    const auto& children = node->getChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
        numberInDrawOrder(children[i], needVisible, order);
    // Children with a negative z order are drawn before their parent, the others after it. With
    // children at -1, 0 and 5, the child at -1 gets 0, the node 1, and the other two 2 and 3.
    order.emplace(node, order.size());
    for (; i < children.size(); ++i) numberInDrawOrder(children[i], needVisible, order);
}

} // namespace

EventDispatcher::~EventDispatcher() {
    removeAllEventListeners();
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    ENGINE_CHECK(listener, "EventDispatcher::addEventListenerWithSceneGraphPriority: no listener");
    ENGINE_CHECK(node, "EventDispatcher::addEventListenerWithSceneGraphPriority: no node");
    ENGINE_CHECK(!listener->_registered,
                 "EventDispatcher::addEventListenerWithSceneGraphPriority: the listener is registered already");
    // This reference belongs to the registration; unregister gives it back.
    listener->retain();
    listener->_registered = true;
    listener->_node = node;
    listener->_fixedPriority = 0;
    listener->_paused = false;
    // Breaks ties in orderedListeners: of two listeners on the same node, the one registered
    // earlier is asked first.
    listener->_registrationOrder = _nextRegistration++;
    _listeners.push_back(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority) {
    ENGINE_CHECK(listener, "EventDispatcher::addEventListenerWithFixedPriority: no listener");
    ENGINE_CHECK(!listener->_registered,
                 "EventDispatcher::addEventListenerWithFixedPriority: the listener is registered already");
    // 0 is the scene graph's place among the priorities.
    ENGINE_CHECK(fixedPriority != 0, "EventDispatcher::addEventListenerWithFixedPriority: priority 0");
    listener->retain();
    listener->_registered = true;
    listener->_node = nullptr;
    listener->_fixedPriority = fixedPriority;
    listener->_registrationOrder = _nextRegistration++;
    _listeners.push_back(listener);
}

// The caller must have taken the listener out of _listeners already, because the release at the
// end may destroy it. Clearing _registered makes a dispatch in progress skip it, and dropping the
// claims keeps a listener that is registered again from hearing the rest of an old touch.
void EventDispatcher::unregister(EventListener* listener) {
    listener->_registered = false;
    listener->_node = nullptr;
    if (listener->getType() == EventListener::Type::TOUCH_ONE_BY_ONE)
        static_cast<EventListenerTouchOneByOne*>(listener)->_claimed.clear();
    listener->release();
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    auto it = std::find(_listeners.begin(), _listeners.end(), listener);
    if (it == _listeners.end()) return;
    _listeners.erase(it);
    unregister(listener);
}

void EventDispatcher::removeEventListenersForTarget(const Node* node) {
    // Collected first and released after the walk: a release can destroy a listener with all that
    // its handlers captured, and a call back into the dispatcher from there would upset the
    // iterators.
    std::vector<EventListener*> removed;
    for (auto it = _listeners.begin(); it != _listeners.end();) {
        if ((*it)->_node == node) {
            removed.push_back(*it);
            it = _listeners.erase(it);
        } else {
            ++it;
        }
    }
    for (auto* l : removed) unregister(l);
}

void EventDispatcher::removeAllEventListeners() {
    std::vector<EventListener*> removed;
    // The list is empty before the first release, for the same reason.
    removed.swap(_listeners);
    for (auto* l : removed) unregister(l);
}

void EventDispatcher::pauseEventListenersForTarget(const Node* node) {
    for (auto* l : _listeners)
        if (l->_node == node) l->_paused = true;
}

void EventDispatcher::resumeEventListenersForTarget(const Node* node) {
    for (auto* l : _listeners)
        if (l->_node == node) l->_paused = false;
}

std::vector<EventListener*> EventDispatcher::orderedListeners(EventListener::Type type, Scene* scene,
                                                              bool needVisible) const {
    std::unordered_map<const Node*, size_t> order;
    // Without a scene the map stays empty, so listeners tied to nodes drop out and only those with
    // a fixed priority remain.
    if (scene) numberInDrawOrder(scene, needVisible, order);

    struct Entry {
        EventListener* listener;
        int band;      // 0 before the scene graph, 1 the scene graph, 2 after
        long long key; // within the band
        unsigned registration;
    };
    std::vector<Entry> entries;
    for (auto* l : _listeners) {
        if (l->getType() != type || !l->_enabled || l->_paused) continue;
        if (l->_node) {
            auto found = order.find(l->_node);
            // Not numbered means hidden, when visibility counts, or outside this scene's tree.
            if (found == order.end() || !l->_node->isRunning()) continue;
            // Negated so that the front comes first: a node numbered 7 gets key -7 and goes ahead
            // of one numbered 3, with key -3.
            entries.push_back({l, 1, -static_cast<long long>(found->second), l->_registrationOrder});
        } else {
            entries.push_back({l, l->_fixedPriority < 0 ? 0 : 2, l->_fixedPriority, l->_registrationOrder});
        }
    }
    // std::sort doesn't keep equal elements in order, so the registration number has to settle
    // ties.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.band != b.band) return a.band < b.band;
        if (a.key != b.key) return a.key < b.key;
        return a.registration < b.registration;
    });
    std::vector<EventListener*> out;
    out.reserve(entries.size());
    for (auto& e : entries) out.push_back(e.listener);
    return out;
}

void EventDispatcher::dispatchTouch(EventTouch::Code code, Touch* touch, Scene* scene) {
    if (!touch) return;
    touch->retain();
    EventTouch event(code, touch);

    if (code == EventTouch::Code::BEGAN) {
        // While disabled, a new touch gathers no claims, so its later moves and end find no
        // claimant either.
        if (_enabled) {
            auto listeners = orderedListeners(EventListener::Type::TOUCH_ONE_BY_ONE, scene, true);
            // A handler may remove a listener further down and drop its last other reference, yet
            // the loop still reads its flags. Listeners added by a handler aren't in the snapshot
            // and miss this event.
            for (auto* l : listeners) l->retain();
            for (auto* l : listeners) {
                auto* t = static_cast<EventListenerTouchOneByOne*>(l);
                // Earlier handlers may have removed or disabled it.
                if (!t->_registered || !t->_enabled || !t->onTouchBegan) continue;
                if (t->onTouchBegan(touch, &event)) {
                    // A handler that removed its own listener gets no claim, even if it returned
                    // true.
                    if (t->_registered && !t->hasClaimed(touch)) t->_claimed.push_back(touch);
                    // Swallowing counts only for a listener that accepted the touch. Without it
                    // the walk goes on, so several listeners can claim the same touch.
                    if (t->_swallow) break;
                }
                if (event.isStopped()) break;
            }
            for (auto* l : listeners) l->release();
        }
        touch->release();
        return;
    }

    // Moves and ends go to the claimants, front to back, whatever their visibility now.
    std::vector<EventListenerTouchOneByOne*> claimants;
    {
        std::unordered_map<const Node*, size_t> order;
        // Hidden nodes are numbered too, so a claimant hidden in mid-touch keeps its place in the
        // order.
        if (scene) numberInDrawOrder(scene, false, order);
        std::vector<std::pair<long long, EventListenerTouchOneByOne*>> ranked;
        for (auto* l : _listeners) {
            if (l->getType() != EventListener::Type::TOUCH_ONE_BY_ONE) continue;
            auto* t = static_cast<EventListenerTouchOneByOne*>(l);
            if (!t->hasClaimed(touch)) continue;
            long long rank;
            if (t->_node) {
                auto found = order.find(t->_node);
                rank = found == order.end() ? 0 : -static_cast<long long>(found->second);
            } else {
                // The shift by 2^40 rebuilds the bands of orderedListeners in a single number:
                // priority -1 ranks far below a node's -7, and priority 1 far above it.
                rank = t->_fixedPriority < 0 ? t->_fixedPriority - (1LL << 40) : t->_fixedPriority + (1LL << 40);
            }
            ranked.emplace_back(rank, t);
        }
        // Stable, so claimants of equal rank stay in the order of _listeners, which is that of
        // registration.
        std::stable_sort(ranked.begin(), ranked.end(), [](auto& a, auto& b) { return a.first < b.first; });
        for (auto& r : ranked) claimants.push_back(r.second);
    }
    for (auto* t : claimants) t->retain();
    for (auto* t : claimants) {
        if (!t->_registered || !t->hasClaimed(touch)) continue;
        bool ending = code == EventTouch::Code::ENDED || code == EventTouch::Code::CANCELLED;
        // Given up before the checks below and before the handler runs, so a disabled listener, or
        // one whose node has stopped running, loses the touch as well.
        if (ending) t->_claimed.erase(std::find(t->_claimed.begin(), t->_claimed.end(), touch));
        // A listener whose node left the running scene is dropped from the touch silently.
        if (t->_node && !t->_node->isRunning()) continue;
        if (!t->_enabled) continue;
        switch (code) {
        case EventTouch::Code::MOVED:
            if (t->onTouchMoved) t->onTouchMoved(touch, &event);
            break;
        case EventTouch::Code::ENDED:
            if (t->onTouchEnded) t->onTouchEnded(touch, &event);
            break;
        case EventTouch::Code::CANCELLED:
            if (t->onTouchCancelled) t->onTouchCancelled(touch, &event);
            break;
        default:
            break;
        }
        if (event.isStopped()) break;
    }
    for (auto* t : claimants) t->release();
    touch->release();
}

void EventDispatcher::dispatchKey(KeyCode key, bool pressed, Scene* scene) {
    if (!_enabled) return;
    EventKeyboard event(key, pressed);
    // Visibility is not asked for here: a listener on a hidden node still hears keys as long as
    // the node is running.
    auto listeners = orderedListeners(EventListener::Type::KEYBOARD, scene, false);
    for (auto* l : listeners) l->retain();
    for (auto* l : listeners) {
        auto* k = static_cast<EventListenerKeyboard*>(l);
        if (!k->_registered || !k->_enabled) continue;
        auto& handler = pressed ? k->onKeyPressed : k->onKeyReleased;
        if (handler) handler(key, &event);
        if (event.isStopped()) break;
    }
    for (auto* l : listeners) l->release();
}

} // namespace engine
