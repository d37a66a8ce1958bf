#include "engine/action/ActionManager.h"

#include "engine/action/Action.h"
#include "engine/scene/Node.h"

#include <algorithm>

namespace engine {

ActionManager::~ActionManager() { removeAllActions(); }

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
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
    for (Element* e : _elements)
        for (Action* a : e->actions)
            if (a == action) markRemoved(a);
    if (!_updating) purge();
}

void ActionManager::removeActionByTag(int tag, const Node* target) {
    auto it = _byTarget.find(target);
    if (it == _byTarget.end()) return;
    for (Action* a : it->second->actions)
        if (!a->_removed && a->getTag() == tag) {
            markRemoved(a);
            break;
        }
    if (!_updating) purge();
}

void ActionManager::removeAllActionsByTag(int tag, const Node* target) {
    auto it = _byTarget.find(target);
    if (it == _byTarget.end()) return;
    for (Action* a : it->second->actions)
        if (a->getTag() == tag) markRemoved(a);
    if (!_updating) purge();
}

void ActionManager::removeAllActionsFromTarget(const Node* target) {
    auto it = _byTarget.find(target);
    if (it == _byTarget.end()) return;
    // Copy: stopping an action may run code that adds to this target's list.
    Element* element = it->second;
    std::vector<Action*> actions = element->actions;
    for (Action* a : actions) markRemoved(a);
    if (_updating) {
        // The target may be on its way out (this runs from its destructor): never touch it again.
        element->dead = true;
        _purgeNeeded = true;
        _byTarget.erase(it);
    } else {
        purge();
    }
}

void ActionManager::removeAllActions() {
    std::vector<Element*> elements = _elements;
    for (Element* e : elements) removeAllActionsFromTarget(e->target);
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
        auto& list = e->actions;
        for (Action* a : list)
            if (a->_removed) finished.push_back(a);
        list.erase(std::remove_if(list.begin(), list.end(), [](Action* a) { return a->_removed; }), list.end());
    }
    for (auto it = _elements.begin(); it != _elements.end();) {
        if ((*it)->dead || (*it)->actions.empty()) {
            auto found = _byTarget.find((*it)->target);
            if (found != _byTarget.end() && found->second == *it) _byTarget.erase(found);
            delete *it;
            it = _elements.erase(it);
        } else {
            ++it;
        }
    }
    // Released last: an action's destructor may release nodes that come back here.
    for (Action* a : finished) a->release();
}

} // namespace engine
