#include "engine/action/ActionManager.h"

#include "engine/action/Action.h"
#include "engine/base/Check.h"
#include "engine/scene/Node.h"

#include <algorithm>

namespace engine {

ActionManager::~ActionManager() {
    removeAllActions();
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    ENGINE_CHECK(action, "ActionManager::addAction: no action");
    ENGINE_CHECK(target, "ActionManager::addAction: no target");
    Element*& element = _byTarget[target];
    if (!element) {
        element = new Element{target, {}, paused};
        _elements.push_back(element);
    }
    action->retain();
    action->_removed = false;
    element->actions.push_back(action);
    action->startWithTarget(target);
}

void ActionManager::markRemoved(Action* action) {
    if (action->_removed) return;
    action->_removed = true;
    _purgeNeeded = true;
    action->stop();
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    // Found first, stopped after: stopping runs code that may change the lists.
    std::vector<Action*> found;
    for (Element* e : _elements)
        for (Action* a : e->actions)
            if (a == action) found.push_back(a);
    for (Action* a : found) markRemoved(a);
    if (!_updating) purge();
}

void ActionManager::removeActionByTag(int tag, const Node* target) {
    auto it = _byTarget.find(target);
    if (it == _byTarget.end()) return;
    Element* element = it->second;
    for (Action* a : element->actions)
        if (!a->_removed && a->getTag() == tag) {
            markRemoved(a);
            break;
        }
    if (!_updating) purgeTarget(target);
}

void ActionManager::removeAllActionsByTag(int tag, const Node* target) {
    auto it = _byTarget.find(target);
    if (it == _byTarget.end()) return;
    Element* element = it->second;
    std::vector<Action*> tagged;
    for (Action* a : element->actions)
        if (a->getTag() == tag) tagged.push_back(a);
    for (Action* a : tagged) markRemoved(a);
    if (!_updating) purgeTarget(target);
}

void ActionManager::removeAllActionsFromTarget(const Node* target) {
    auto it = _byTarget.find(target);
    if (it == _byTarget.end()) return;
    // Copy: stopping an action may run code that adds to this target's list (or empties it).
    Element* element = it->second;
    std::vector<Action*> actions = element->actions;
    for (Action* a : actions) a->retain();
    for (Action* a : actions) markRemoved(a);
    if (!_updating) {
        purgeTarget(target);
    } else if (auto again = _byTarget.find(target); again != _byTarget.end() && again->second == element) {
        // The target may be on its way out (this runs from its destructor): never touch it again.
        element->dead = true;
        ++_deadElements;
        _purgeNeeded = true;
        _byTarget.erase(again);
    }
    for (Action* a : actions) a->release();
}

void ActionManager::removeAllActions() {
    if (_updating) {
        std::vector<Element*> elements = _elements;
        for (Element* e : elements)
            if (!e->dead) removeAllActionsFromTarget(e->target);
        return;
    }
    // Everything at once: take the lists over, stop every action, then release them. Stopping or releasing may
    // start actions anew (on entries made afresh); those go in the next round.
    while (!_elements.empty()) {
        std::vector<Element*> elements;
        elements.swap(_elements);
        _byTarget.clear();
        _deadElements = 0;
        std::vector<Action*> finished;
        for (Element* e : elements)
            for (Action* a : e->actions) {
                markRemoved(a);
                finished.push_back(a);
            }
        for (Element* e : elements) delete e;
        for (Action* a : finished) a->release();
    }
    _purgeNeeded = false;
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    auto it = _byTarget.find(target);
    if (it == _byTarget.end()) return nullptr;
    for (Action* a : it->second->actions)
        if (!a->_removed && a->getTag() == tag) return a;
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    auto it = _byTarget.find(target);
    if (it == _byTarget.end()) return 0;
    return static_cast<size_t>(
        std::count_if(it->second->actions.begin(), it->second->actions.end(), [](Action* a) { return !a->_removed; }));
}

bool ActionManager::hasRunningActions() const {
    return std::any_of(_elements.begin(), _elements.end(), [](const Element* e) {
        return !e->dead && !e->paused &&
               std::any_of(e->actions.begin(), e->actions.end(), [](const Action* a) { return !a->_removed; });
    });
}

void ActionManager::pauseTarget(const Node* target) {
    auto it = _byTarget.find(target);
    if (it != _byTarget.end()) it->second->paused = true;
}

void ActionManager::resumeTarget(const Node* target) {
    auto it = _byTarget.find(target);
    if (it != _byTarget.end()) it->second->paused = false;
}

void ActionManager::update(float dt) {
    ++_updating;
    for (size_t i = 0, n = _elements.size(); i < n; ++i) {
        Element* e = _elements[i];
        if (e->dead || e->paused || e->actions.empty()) continue;
        // The target may lose its last reference inside a step (an action that removes it from its parent).
        Node* target = e->target;
        target->retain();
        for (size_t j = 0, m = e->actions.size(); j < m; ++j) {
            Action* a = e->actions[j];
            if (a->_removed) continue;
            a->step(dt);
            requestRedraw(); // a running action is an animation, even one that only waits
            if (!a->_removed && a->isDone()) markRemoved(a);
            if (e->dead || e->paused) break;
        }
        target->release();
    }
    --_updating;
    if (!_updating) purge();
}

void ActionManager::purge() {
    if (!_purgeNeeded) return;
    _purgeNeeded = false;
    std::vector<Action*> finished;
    for (Element* e : _elements) {
        if (e->dead) {
            // Its target went during the update and may be destroyed: what is left on it is dropped unstopped
            // (what it had then was stopped; this is only what stopping those added).
            for (Action* a : e->actions) {
                a->_removed = true;
                finished.push_back(a);
            }
            e->actions.clear();
            continue;
        }
        auto& list = e->actions;
        for (Action* a : list)
            if (a->_removed) finished.push_back(a);
        list.erase(std::remove_if(list.begin(), list.end(), [](Action* a) { return a->_removed; }), list.end());
        if (list.empty()) {
            auto found = _byTarget.find(e->target);
            if (found != _byTarget.end() && found->second == e) _byTarget.erase(found);
            e->dead = true;
            ++_deadElements;
        }
    }
    sweepDeadElements();
    // Released last: an action's destructor may release nodes that come back here.
    for (Action* a : finished) a->release();
}

void ActionManager::purgeTarget(const Node* target) {
    auto it = _byTarget.find(target);
    if (it == _byTarget.end()) return;
    Element* element = it->second;
    std::vector<Action*> finished;
    auto& list = element->actions;
    for (Action* a : list)
        if (a->_removed) finished.push_back(a);
    list.erase(std::remove_if(list.begin(), list.end(), [](Action* a) { return a->_removed; }), list.end());
    if (list.empty()) {
        _byTarget.erase(it);
        element->dead = true;
        ++_deadElements;
        // Sweep when the dead are as many as the living, so each entry is swept once and a teardown of many
        // targets costs a constant per target.
        if (_deadElements >= 16 && _deadElements * 2 >= _elements.size()) sweepDeadElements();
    }
    // The element may be gone from here on; released last, as in purge().
    for (Action* a : finished) a->release();
}

void ActionManager::sweepDeadElements() {
    if (_updating || _deadElements == 0) return;
    // Stable, so the targets keep their order.
    auto kept = std::remove_if(_elements.begin(), _elements.end(), [](Element* e) {
        if (!e->dead) return false;
        delete e;
        return true;
    });
    _elements.erase(kept, _elements.end());
    _deadElements = 0;
}

} // namespace engine
