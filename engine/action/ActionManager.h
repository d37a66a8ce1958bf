#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

namespace engine {

class Action;
class Node;

// Steps every running action once a frame, target by target in the order the targets first ran an action,
// and each target's actions in the order they were run. An action added during the update starts stepping
// the next frame; one removed during the update is not stepped again. Removing a target's actions outside the
// update costs that target's actions only; the emptied entries are swept out together once they are many (or
// after the next update), so tearing down a scene of n nodes with actions stays linear in n.
class ActionManager {
public:
    ActionManager() = default;
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    // Retains the action and starts it on the target. A target that has no actions yet takes `paused`.
    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeActionByTag(int tag, const Node* target);
    void removeAllActionsByTag(int tag, const Node* target);
    void removeAllActionsFromTarget(const Node* target);
    void removeAllActions();
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    // Whether an update would step an action (one of a target that is not paused).
    bool hasRunningActions() const;

    void pauseTarget(const Node* target);
    void resumeTarget(const Node* target);

    void update(float dt);

private:
    struct Element {
        Node* target;
        std::vector<Action*> actions;
        bool paused = false;
        // Its target is gone (or lost all its actions) during an update; freed by the next purge.
        bool dead = false;
    };

    void markRemoved(Action* action);
    // Drops the actions marked removed from every target, and the targets left without any.
    void purge();
    // The same for one target, outside the update.
    void purgeTarget(const Node* target);
    // Frees the entries of targets that are gone (never during the update, which walks them by index).
    void sweepDeadElements();

    std::vector<Element*> _elements;
    std::unordered_map<const Node*, Element*> _byTarget;
    int _updating = 0;
    // Entries marked dead but still in _elements.
    size_t _deadElements = 0;
    // Something was marked removed (or a target dead) since the last purge; without it a frame skips the purge.
    bool _purgeNeeded = false;
};

} // namespace engine
