/*
 * Keeps per-frame callbacks ordered by priority and timed callbacks in the order they were added,
 * and runs both from update() after the functions queued by other threads. While update() walks
 * the lists they must not change shape, so _updating sends new entries to pending lists and
 * removal just marks entries dead; the outermost update() then purges and merges. Pausing is kept
 * per target in _pausedTargets, not per entry. The mutex covers just the queued functions and the
 * wake handler, so the rest belongs on the thread that calls update().
 */
#include "engine/Scheduler.h"

#include "engine/base/Check.h"

#include <algorithm>
#include <limits>

namespace engine {

namespace {
// Stepped frames add up 1/60 s in floating point; a callback due at 0.2 s must fire on the 12th frame.
constexpr double kTimeEpsilon = 1e-5;
} // namespace

// The target is an identity to compare and is not dereferenced here. keepAlive is a plain pointer
// retained only around the call, so the object must still exist whenever its entry comes up;
// unschedule it before it is destroyed.
struct Scheduler::UpdateEntry {
    void* target;
    int priority;
    SchedulerFunc func;
    Ref* keepAlive;
    bool dead = false;
};

// Identified by target and key together, so different targets can use the same key.
struct Scheduler::TimerEntry {
    void* target;
    std::string key;
    SchedulerFunc func;
    double interval;
    // Replaces the interval for the first run when above 0; with a delay of 0 the first run waits
    // one interval.
    double delay;
    // Runs after the first one: 0 means a single run, 2 means three.
    unsigned repeat;
    Ref* keepAlive;
    // Scaled time since the last due moment, including any remainder carried over; it stands still
    // while the target is paused.
    double elapsed = 0;
    unsigned timesExecuted = 0;
    bool dead = false;
};

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

// Pending entries count as well, so the answer is right in the middle of an update().
bool Scheduler::hasEntries(const void* target) const {
    auto alive = [target](const auto& e) { return !e->dead && e->target == target; };
    return std::any_of(_updates.begin(), _updates.end(), alive) ||
           std::any_of(_pendingUpdates.begin(), _pendingUpdates.end(), alive) ||
           std::any_of(_timers.begin(), _timers.end(), alive) ||
           std::any_of(_pendingTimers.begin(), _pendingTimers.end(), alive);
}

void Scheduler::adoptPausedState(void* target, bool paused) {
    // A target that already has live entries keeps its current state: adding a callback neither
    // pauses nor resumes the others. The flag decides only for a target's first entry, where it
    // also overwrites a state left from earlier.
    if (hasEntries(target)) return;
    if (paused)
        _pausedTargets.insert(target);
    else
        _pausedTargets.erase(target);
}

void Scheduler::scheduleUpdate(void* target, int priority, SchedulerFunc func, bool paused, Ref* keepAlive) {
    ENGINE_CHECK(func, "Scheduler::scheduleUpdate: no function");
    // Must come before adoptPausedState(): once the replaced entry is dead, a target with nothing
    // else scheduled takes the new paused flag.
    unscheduleUpdate(target);
    adoptPausedState(target, paused);
    auto entry = std::make_shared<UpdateEntry>(UpdateEntry{target, priority, std::move(func), keepAlive});
    auto& list = _updating ? _pendingUpdates : _updates;
    // Lower priorities run first, and upper_bound puts an equal one behind those present: adding 0
    // to -1, 0, 5 gives -1, 0, 0, 5 with the new one third.
    auto at = std::upper_bound(list.begin(), list.end(), priority,
                               [](int p, const std::shared_ptr<UpdateEntry>& e) { return p < e->priority; });
    list.insert(at, std::move(entry));
}

void Scheduler::unscheduleUpdate(void* target) {
    for (auto* list : {&_updates, &_pendingUpdates})
        for (auto& e : *list)
            if (e->target == target) e->dead = true;
    // During update() the dead entries stay in place, since erasing would shift the indexes being
    // walked; the outermost update() removes them.
    if (!_updating) purge();
}

void Scheduler::schedule(SchedulerFunc func, void* target, float interval, unsigned repeat, float delay, bool paused,
                         const std::string& key, Ref* keepAlive) {
    ENGINE_CHECK(func, "Scheduler::schedule: no function");
    // Scheduling the same key and target again replaces the timer, so its elapsed time and run
    // count start over.
    unschedule(key, target);
    adoptPausedState(target, paused);
    auto entry = std::make_shared<TimerEntry>(
        TimerEntry{target, key, std::move(func), std::max(0.0f, interval), std::max(0.0f, delay), repeat, keepAlive});
    (_updating ? _pendingTimers : _timers).push_back(std::move(entry));
}

void Scheduler::unschedule(const std::string& key, void* target) {
    for (auto* list : {&_timers, &_pendingTimers})
        for (auto& e : *list)
            if (e->target == target && e->key == key) e->dead = true;
    if (!_updating) purge();
}

void Scheduler::unscheduleAllForTarget(void* target) {
    for (auto* list : {&_updates, &_pendingUpdates})
        for (auto& e : *list)
            if (e->target == target) e->dead = true;
    for (auto* list : {&_timers, &_pendingTimers})
        for (auto& e : *list)
            if (e->target == target) e->dead = true;
    // Forgets the pause as well, unlike unschedule() and unscheduleUpdate(), which leave it in
    // place.
    _pausedTargets.erase(target);
    if (!_updating) purge();
}

void Scheduler::unscheduleAll() {
    for (auto* list : {&_updates, &_pendingUpdates})
        for (auto& e : *list) e->dead = true;
    for (auto* list : {&_timers, &_pendingTimers})
        for (auto& e : *list) e->dead = true;
    _pausedTargets.clear();
    if (!_updating) purge();
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    auto match = [&](const std::shared_ptr<TimerEntry>& e) { return !e->dead && e->target == target && e->key == key; };
    return std::any_of(_timers.begin(), _timers.end(), match) ||
           std::any_of(_pendingTimers.begin(), _pendingTimers.end(), match);
}

bool Scheduler::isUpdateScheduled(const void* target) const {
    auto match = [&](const std::shared_ptr<UpdateEntry>& e) { return !e->dead && e->target == target; };
    return std::any_of(_updates.begin(), _updates.end(), match) ||
           std::any_of(_pendingUpdates.begin(), _pendingUpdates.end(), match);
}

void Scheduler::pauseTarget(void* target) {
    _pausedTargets.insert(target);
}
void Scheduler::resumeTarget(void* target) {
    _pausedTargets.erase(target);
}
bool Scheduler::isTargetPaused(const void* target) const {
    return _pausedTargets.count(target) != 0;
}

void Scheduler::performFunctionInMainThread(std::function<void()> func) {
    ENGINE_CHECK(func, "Scheduler::performFunctionInMainThread: no function");
    std::function<void()> wake;
    {
        std::lock_guard<std::mutex> lock(_mainThreadMutex);
        _mainThreadFunctions.push_back(std::move(func));
        // Copied under the lock and called after it is released, so a handler that calls back into
        // the queue does not deadlock. An empty handler is allowed.
        wake = _wake;
    }
    if (wake) wake();
}

void Scheduler::setWakeHandler(std::function<void()> wake) {
    std::lock_guard<std::mutex> lock(_mainThreadMutex);
    _wake = std::move(wake);
}

// Gives unscaled time, to match the dt passed to update(). Queued functions or a live per-frame
// callback mean 0; otherwise the nearest timer decides, and infinity means none is running.
double Scheduler::getTimeUntilDue() const {
    {
        std::lock_guard<std::mutex> lock(_mainThreadMutex);
        if (!_mainThreadFunctions.empty()) return 0;
    }
    auto live = [this](const auto& e) { return !e->dead && !isTargetPaused(e->target); };
    if (std::any_of(_updates.begin(), _updates.end(), live) ||
        std::any_of(_pendingUpdates.begin(), _pendingUpdates.end(), live))
        return 0;
    double soonest = std::numeric_limits<double>::infinity();
    for (const auto* list : {&_timers, &_pendingTimers})
        for (const auto& e : *list) {
            if (!live(e)) continue;
            // The same choice of wait as in update(); the two must agree, or a caller sleeping
            // this long would wake at the wrong time.
            const double wait = (e->timesExecuted == 0 && e->delay > 0) ? e->delay : e->interval;
            soonest = std::min(soonest, std::max(0.0, wait - e->elapsed - kTimeEpsilon));
        }
    if (soonest == 0) return 0;
    // Turns scaled time back into caller time: a timer with 0.3 s left at time scale 2 is due in
    // 0.15 s. At scale 0 timers make no progress, hence infinity.
    return _timeScale > 0 ? soonest / _timeScale : std::numeric_limits<double>::infinity();
}

void Scheduler::clearMainThreadQueue() {
    std::vector<std::function<void()>> dropped;
    {
        std::lock_guard<std::mutex> lock(_mainThreadMutex);
        dropped.swap(_mainThreadFunctions);
    }
    // Destroyed outside the lock: a function may hold the last reference to something with its own teardown.
}

void Scheduler::purge() {
    auto deadUpdate = [](const std::shared_ptr<UpdateEntry>& e) { return e->dead; };
    auto deadTimer = [](const std::shared_ptr<TimerEntry>& e) { return e->dead; };
    _updates.erase(std::remove_if(_updates.begin(), _updates.end(), deadUpdate), _updates.end());
    _pendingUpdates.erase(std::remove_if(_pendingUpdates.begin(), _pendingUpdates.end(), deadUpdate),
                          _pendingUpdates.end());
    _timers.erase(std::remove_if(_timers.begin(), _timers.end(), deadTimer), _timers.end());
    _pendingTimers.erase(std::remove_if(_pendingTimers.begin(), _pendingTimers.end(), deadTimer), _pendingTimers.end());
}

void Scheduler::update(float rawDt) {
    {
        std::vector<std::function<void()>> functions;
        {
            std::lock_guard<std::mutex> lock(_mainThreadMutex);
            // Swapped out so the functions run without the lock and may queue more, which then
            // wait for the next update().
            functions.swap(_mainThreadFunctions);
        }
        // Runs before _updating is set, so in an outermost update() a callback scheduled by one of
        // these functions goes straight into the lists and can run in this same pass.
        for (auto& f : functions) f();
    }

    const float dt = rawDt * _timeScale;
    // Remembered so that an update() called from inside a callback leaves the purge and merge to
    // the outer one, which is still walking the lists.
    const bool wasUpdating = _updating;
    _updating = true;

    // Entries are held by shared_ptr for the length of their call: a callback may unschedule (and so free)
    // itself, or destroy the object that owns the callable.
    for (size_t i = 0, n = _updates.size(); i < n; ++i) {
        std::shared_ptr<UpdateEntry> e = _updates[i];
        // Checked right before each call, so a callback can unschedule or pause a later one within
        // the same pass.
        if (e->dead || isTargetPaused(e->target)) continue;
        if (e->keepAlive) e->keepAlive->retain();
        Ref* keep = e->keepAlive;
        e->func(dt);
        if (keep) keep->release();
    }

    for (size_t i = 0, n = _timers.size(); i < n; ++i) {
        std::shared_ptr<TimerEntry> e = _timers[i];
        if (e->dead || isTargetPaused(e->target)) continue;
        e->elapsed += dt;
        const double wait = (e->timesExecuted == 0 && e->delay > 0) ? e->delay : e->interval;
        if (e->elapsed + kTimeEpsilon < wait) continue;
        const float sinceLast = static_cast<float>(e->elapsed);
        // A small overshoot is kept so the rhythm does not drift: with an interval of 0.1 and 0.13
        // elapsed, 0.03 counts toward the next run.
        e->elapsed = std::max(0.0, e->elapsed - wait);
        // No catching up in bursts after a long frame.
        if (e->elapsed + kTimeEpsilon >= e->interval) e->elapsed = 0;
        ++e->timesExecuted;
        // Marked before the call, so on its last run the callback sees itself as unscheduled and
        // may schedule the same key afresh.
        if (e->repeat != REPEAT_FOREVER && e->timesExecuted > e->repeat) e->dead = true;
        Ref* keep = e->keepAlive;
        if (keep) keep->retain();
        e->func(sinceLast);
        if (keep) keep->release();
    }

    _updating = wasUpdating;
    if (!_updating) {
        // Purging comes first, so entries scheduled and then cancelled during the pass are gone
        // before the merge.
        purge();
        for (auto& e : _pendingUpdates) {
            auto at = std::upper_bound(_updates.begin(), _updates.end(), e->priority,
                                       [](int p, const std::shared_ptr<UpdateEntry>& x) { return p < x->priority; });
            // Inserted by priority as in scheduleUpdate(), so waiting in the pending list does not
            // change the running order.
            _updates.insert(at, e);
        }
        _pendingUpdates.clear();
        for (auto& e : _pendingTimers) _timers.push_back(e);
        _pendingTimers.clear();
    }
}

} // namespace engine
