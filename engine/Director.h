#pragma once

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/event/Touch.h"

#include <memory>
#include <vector>

namespace engine {

class ActionManager;
class EventDispatcher;
class GLView;
class Renderer;
class Scene;
class Scheduler;

// The one main loop. Each frame, step(dt) runs, in this order: queued input, the scheduler, the actions, a
// pending scene switch, the autorelease pool drain, drawing. Time is whatever dt the caller gives: the
// desktop loop passes the animation interval in real time, tests and the headless driver step it.
class CullingRenderer;

class Director {
public:
    static Director* getInstance();

    Scheduler* getScheduler() const { return _scheduler.get(); }
    ActionManager* getActionManager() const { return _actionManager.get(); }
    EventDispatcher* getEventDispatcher() const { return _eventDispatcher.get(); }

    void setOpenGLView(GLView* view);
    GLView* getOpenGLView() const { return _view; }
    // The design area in points (540 × 960 unless the view says otherwise).
    Size getWinSize() const;
    Size getVisibleSize() const { return getWinSize(); }
    Vec2 getVisibleOrigin() const { return Vec2::ZERO; }

    void setDisplayStats(bool show) { _displayStats = show; }
    bool isDisplayStats() const { return _displayStats; }
    void setAnimationInterval(double seconds) { _animationInterval = seconds; }
    double getAnimationInterval() const { return _animationInterval; }

    // ---- scenes ----
    // The first scene: runs at once (enter, enter-transition-done).
    void runWithScene(Scene* scene);
    // Switches at the next frame: the old scene exits and is cleaned up, then the new one enters.
    void replaceScene(Scene* scene);
    // Through `color` (black): the old scene darkens for half the time, then the new one appears. The new
    // scene enters (and becomes the running scene) when the fade starts; the old one exits at the half; the
    // new one's enter-transition-done comes at the end. New touches are ignored during the fade.
    void replaceScene(Scene* scene, float fadeDuration, const Color3B& color = Color3B::BLACK);
    Scene* getRunningScene() const { return _runningScene; }
    bool isSendCleanupToScene() const { return true; }
    bool isInTransition() const { return _transition != nullptr; }

    // ---- loop ----
    void step(float dt);
    // Draws the running scene (and a fade in progress) with the renderer.
    void drawScene(Renderer& renderer);
    // Paused: frames still draw, but schedules and actions stand still.
    void pause() { _paused = true; }
    void resume() { _paused = false; }
    bool isPaused() const { return _paused; }
    // Stopped: step() does nothing at all (the app is in the background).
    void stopAnimation() { _animating = false; }
    void startAnimation();
    bool isAnimating() const { return _animating; }
    // Ends the loop after this frame: the running scene exits and is cleaned up.
    void end() { _endRequested = true; }
    bool isEnded() const { return _ended; }
    unsigned getTotalFrames() const { return _totalFrames; }
    // Frames drawn: a frame in which nothing can have changed is not drawn or presented again.
    unsigned getDrawnFrames() const { return _drawnFrames; }

    // After a step: for how long, in the time steps are given, the frames to come can change nothing unless
    // input arrives, so a realtime loop may wait for events that long and then step over it at once. 0 when
    // the next frame has work (input, a picture to draw or save, an action, a per-frame callback, a fade or a
    // scene switch, work from another thread); the scheduler's nearest callback otherwise; infinity when
    // nothing at all is scheduled (or time stands still while paused).
    double getTimeAtRest() const;

    // ---- input, in design points; handled at the start of the next frame ----
    void queueTouch(EventTouch::Code code, const Vec2& location, int id = 0);
    void queueKey(KeyCode key, bool pressed);
    // A mouse wheel at a design point, `amount` in notches (EventListenerTouchOneByOne::onScroll).
    void queueScroll(const Vec2& location, const Vec2& amount);
    // Handles at once (the queue uses these).
    void handleTouch(EventTouch::Code code, const Vec2& location, int id = 0);
    // The full-screen key (F11) goes to a view that can fill the screen; every other key to the listeners.
    void handleKey(KeyCode key, bool pressed);
    void handleScroll(const Vec2& location, const Vec2& amount);

    // Back to a fresh director: scenes gone, every schedule, action and listener dropped (for tests).
    void reset();

private:
    Director();
    struct Transition;
    struct QueuedInput {
        enum class Kind { TOUCH, KEY, SCROLL };
        Kind kind;
        EventTouch::Code code;
        Vec2 location; // TOUCH, SCROLL
        int id;
        KeyCode key;
        bool pressed;
        Vec2 amount; // SCROLL
    };

    void switchToNextScene();
    void advanceTransition(float dt);
    void finishTransitionNow();
    void purge();

    std::unique_ptr<Scheduler> _scheduler;
    std::unique_ptr<ActionManager> _actionManager;
    std::unique_ptr<EventDispatcher> _eventDispatcher;
    GLView* _view = nullptr;

    Scene* _runningScene = nullptr;
    Scene* _nextScene = nullptr;
    float _nextFade = 0;
    Color3B _nextFadeColor;
    std::unique_ptr<Transition> _transition;
    // What a frame draws passes through it: only what can show reaches the view's renderer.
    std::unique_ptr<CullingRenderer> _culling;

    std::vector<QueuedInput> _input;
    std::vector<Touch*> _touches; // by id; null when up

    double _animationInterval = 1.0 / 60;
    bool _displayStats = false;
    bool _paused = false;
    bool _animating = true;
    bool _endRequested = false;
    bool _ended = false;
    unsigned _totalFrames = 0;
    unsigned _drawnFrames = 0;
};

} // namespace engine
