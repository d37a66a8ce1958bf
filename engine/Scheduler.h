#pragma once

#include "engine/base/Ref.h"

#include <climits>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

namespace engine {

using SchedulerFunc = std::function<void(float)>;

// Per-frame updates and interval callbacks, keyed by a target (any object, usually a node) and, for interval
// callbacks, a name. Scheduling, unscheduling, pausing from inside a callback is safe: removals take effect at
// once (a removed callback is not called again, even later in the same frame), additions from the next frame.
class Scheduler {
public:
    static constexpr unsigned REPEAT_FOREVER = UINT_MAX - 1;

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Called every frame with the frame's dt, lower priorities first; equal priorities in the order scheduled.
    // `keepAlive`, when given, is retained while the callback runs (so a node that removes itself survives
    // its own callback). A target that has nothing scheduled yet takes `paused` as its state.
    void scheduleUpdate(void* target, int priority, SchedulerFunc func, bool paused, Ref* keepAlive = nullptr);
    void unscheduleUpdate(void* target);

    // Calls `func` after `delay` (or, with no delay, after `interval`), then every `interval`, `repeat` more
    // times (REPEAT_FOREVER for ever). Interval 0 means every frame. The argument is the time since the last
    // call. Scheduling the same key on the same target again replaces the old callback.
    void schedule(SchedulerFunc func, void* target, float interval, unsigned repeat, float delay, bool paused,
                  const std::string& key, Ref* keepAlive = nullptr);
    void schedule(SchedulerFunc func, void* target, float interval, bool paused, const std::string& key,
                  Ref* keepAlive = nullptr) {
        schedule(std::move(func), target, interval, REPEAT_FOREVER, 0, paused, key, keepAlive);
    }
    void unschedule(const std::string& key, void* target);
    void unscheduleAllForTarget(void* target);
    void unscheduleAll();
    bool isScheduled(const std::string& key, const void* target) const;
    bool isUpdateScheduled(const void* target) const;

    void pauseTarget(void* target);
    void resumeTarget(void* target);
    bool isTargetPaused(const void* target) const;

    // Runs `func` on the main thread at the start of the next update. Safe from any thread.
    void performFunctionInMainThread(std::function<void()> func);
    // Drops the queued functions without running them (a director reset: they belong to the old world).
    void clearMainThreadQueue();

    // Multiplies every dt; 1 by default.
    void setTimeScale(float scale) { _timeScale = scale; }
    float getTimeScale() const { return _timeScale; }

    void update(float dt);

    // How long (in time given to update, the time scale included) before a callback is due: 0 while one runs
    // every frame (a per-frame update, an interval of 0) or work from another thread waits; infinity when
    // nothing is scheduled. Callbacks of paused targets do not count.
    double getTimeUntilDue() const;
    // Called (on the calling thread) whenever work is queued with performFunctionInMainThread, so a main loop
    // that waits for events can wake for it.
    void setWakeHandler(std::function<void()> wake);

private:
    struct UpdateEntry;
    struct TimerEntry;

    bool hasEntries(const void* target) const;
    void adoptPausedState(void* target, bool paused);
    void purge();

    std::vector<std::shared_ptr<UpdateEntry>> _updates;
    std::vector<std::shared_ptr<UpdateEntry>> _pendingUpdates;
    std::vector<std::shared_ptr<TimerEntry>> _timers;
    std::vector<std::shared_ptr<TimerEntry>> _pendingTimers;
    std::unordered_set<const void*> _pausedTargets;
    bool _updating = false;
    float _timeScale = 1.0f;

    mutable std::mutex _mainThreadMutex;
    std::function<void()> _wake;
    std::vector<std::function<void()>> _mainThreadFunctions;
};

} // namespace engine
