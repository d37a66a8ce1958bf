/*
 * Runs a frame-stepped loop around one running scene: step() feeds it queued input, time and
 * pending scene changes, then draws it through a culling renderer when a redraw or capture calls
 * for it. A scene change parks a retained scene in _nextScene, and switchToNextScene() makes it
 * current, either at once or through a Transition that advanceTransition() moves on and
 * finishTransitionNow() closes. Scenes, the view and touches are retained and released by hand, so
 * code that moves or clears one of these pointers must also pass on or give up its reference.
 */
#include "engine/Director.h"

#include "engine/Scheduler.h"
#include "engine/action/ActionManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Check.h"
#include "engine/base/Redraw.h"
#include "engine/event/EventDispatcher.h"
#include "engine/platform/GLView.h"
#include "engine/scene/CullingRenderer.h"
#include "engine/scene/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TextureCache.h"

#include <algorithm>
#include <limits>

namespace engine {

namespace {
const Size kDefaultDesignSize{540, 960};
}

// A fade in progress. A non-null outgoing marks the first half and null the second; drawScene()
// and finishTransitionNow() branch on that. The duration is above zero, since switchToNextScene()
// takes its immediate path otherwise, so dividing by half of it is sound.
struct Director::Transition {
    Scene* outgoing; // retained until the half
    // Borrowed: the reference belongs to _runningScene, so a fade has to be finished before that
    // scene is released, as purge() and switchToNextScene() do.
    Scene* incoming; // the running scene
    float duration;
    Color3B color;
    float elapsed = 0;
};

// The instance sits behind a static pointer, so no destructor runs for it at program exit; reset()
// is the way back to a starting state.
Director* Director::getInstance() {
    static Director* instance = new Director();
    return instance;
}

Director::Director()
    : _scheduler(std::make_unique<Scheduler>()), _actionManager(std::make_unique<ActionManager>()),
      _eventDispatcher(std::make_unique<EventDispatcher>()) {}

void Director::setOpenGLView(GLView* view) {
    if (view == _view) return;
    // The new view is retained before the old one is released, in case the old one holds the last
    // other reference to it.
    if (view) view->retain();
    if (_view) _view->release();
    _view = view;
    requestRedraw();
}

Size Director::getWinSize() const {
    if (_view) {
        Size design = _view->getDesignResolutionSize();
        // A view with a zero or negative design side counts as having none, which keeps callers
        // from laying out in an empty area.
        if (design.width > 0 && design.height > 0) return design;
    }
    return kDefaultDesignSize;
}

// ---- scenes ----

void Director::runWithScene(Scene* scene) {
    ENGINE_CHECK(scene, "Director::runWithScene: no scene");
    if (_runningScene) {
        replaceScene(scene);
        return;
    }
    scene->retain();
    _runningScene = scene;
    scene->onEnter();
    scene->onEnterTransitionDidFinish();
}

void Director::replaceScene(Scene* scene) {
    replaceScene(scene, 0);
}

// With no scene running there is nothing to leave, so the scene starts at once and the fade is
// ignored. Otherwise the request waits for step(). The last request before the switch wins, and a
// negative duration becomes 0, meaning no fade.
void Director::replaceScene(Scene* scene, float fadeDuration, const Color3B& color) {
    ENGINE_CHECK(scene, "Director::replaceScene: no scene");
    if (!_runningScene && !_transition) {
        runWithScene(scene);
        return;
    }
    // Retain comes before release: asking for the same pending scene twice must not free it in
    // between.
    scene->retain();
    if (_nextScene) _nextScene->release();
    _nextScene = scene;
    _nextFade = std::max(0.0f, fadeDuration);
    _nextFadeColor = color;
}

void Director::finishTransitionNow() {
    if (!_transition) return;
    // Taken out of the member before any callback runs, so a nested call returns at once and
    // isInTransition() is already false for the scenes. The outgoing scene is still set only when
    // the fade is cut short in its first half.
    std::unique_ptr<Transition> t = std::move(_transition);
    if (t->outgoing) {
        t->outgoing->onExit();
        t->outgoing->cleanup();
        t->outgoing->release();
    }
    _eventDispatcher->setEnabled(true);
    t->incoming->onEnterTransitionDidFinish();
}

void Director::switchToNextScene() {
    // A fade still running is closed first, because only one Transition can exist and its incoming
    // scene is the one about to leave.
    finishTransitionNow();
    Scene* next = _nextScene;
    _nextScene = nullptr;
    Scene* old = _runningScene;
    // The scene is already running, so it neither exits nor enters again; only the extra reference
    // taken by replaceScene() is given back.
    if (next == old) {
        next->release();
        return;
    }
    if (_nextFade <= 0 || !old) {
        if (old) {
            old->onExitTransitionDidStart();
            old->onExit();
            old->cleanup();
        }
        _runningScene = next;
        next->onEnter();
        next->onEnterTransitionDidFinish();
        // Released last, so the old scene object outlives the new scene's enter callbacks.
        if (old) old->release();
        return;
    }
    old->onExitTransitionDidStart();
    _runningScene = next;
    // The old scene's reference passes from _runningScene to the transition, which releases it at
    // the half or when finished early.
    _transition = std::make_unique<Transition>(Transition{old, next, _nextFade, _nextFadeColor});
    _eventDispatcher->setEnabled(false);
    next->onEnter();
}

void Director::advanceTransition(float dt) {
    if (!_transition) return;
    Transition& t = *_transition;
    t.elapsed += dt;
    const float half = t.duration / 2;
    // The small tolerance absorbs float error from summing frame times: a 0.5 s fade stepped at
    // 1/60 s should reach its half on the 15th step, not the 16th.
    if (t.outgoing && t.elapsed + 1e-5f >= half) {
        Scene* out = t.outgoing;
        // Cleared before the callbacks, so that if one of them ends the fade,
        // finishTransitionNow() does not exit this scene a second time.
        t.outgoing = nullptr;
        out->onExit();
        out->cleanup();
        out->release();
    }
    // Read again through the member, because the exit callbacks above may have destroyed the
    // transition that t refers to. One long step can pass both the half and the end in this call.
    if (_transition && _transition->elapsed + 1e-5f >= _transition->duration) finishTransitionNow();
}

// ---- loop ----

void Director::startAnimation() {
    _animating = true;
    requestRedraw(); // back from the background: the window's picture may be gone
}

double Director::getTimeAtRest() const {
    if (_ended || _endRequested || !_animating || !_input.empty() || g_redrawNeeded || _transition || _nextScene)
        return 0;
    if (_view && _view->hasPendingCaptures()) return 0;
    // Checked after input, redraws and fades, which still need frames while paused; actions and
    // timers do not advance, so they are not asked.
    if (_paused) return std::numeric_limits<double>::infinity();
    if (_actionManager->hasRunningActions()) return 0;
    return _scheduler->getTimeUntilDue();
}

void Director::step(float dt) {
    if (_ended) return;
    // The end is carried out at the start of the following step, outside any scene callback that
    // may have called end(). That step draws nothing.
    if (_endRequested) {
        purge();
        _ended = true;
        return;
    }
    if (!_animating) return;

    std::vector<QueuedInput> input;
    // Swapped out so that input queued by a handler waits for the next frame instead of growing
    // the vector being walked.
    input.swap(_input);
    if (!input.empty()) requestRedraw(); // what a touch does may not go through the tree (a pressed look)
    for (auto& e : input) {
        switch (e.kind) {
        case QueuedInput::Kind::TOUCH:
            handleTouch(e.code, e.location, e.id);
            break;
        case QueuedInput::Kind::KEY:
            handleKey(e.key, e.pressed);
            break;
        case QueuedInput::Kind::SCROLL:
            handleScroll(e.location, e.amount);
            break;
        }
    }

    if (!_paused) {
        _scheduler->update(dt);
        // The scheduler scales dt itself, while the actions get it scaled here, so one time scale
        // governs both.
        _actionManager->update(dt * _scheduler->getTimeScale());
    }
    // Asked for before the fade advances: the frame that ends it has no transition left
    // afterwards, yet must still be drawn to remove the last of the darkness.
    if (_transition || _nextScene) requestRedraw();
    advanceTransition(dt);
    // Comes after advanceTransition(), so a fade begun here starts from 0 elapsed and its first
    // picture is the old scene undarkened.
    if (_nextScene) switchToNextScene();

    // Objects autoreleased by this frame's input, callbacks and scene switch last until here; what
    // drawing needs must be retained elsewhere.
    PoolManager::getInstance()->getCurrentPool()->clear();
    TextureCache::getInstance()->tick(dt); // after the drain: what the frame let go of counts as unused

    if (_view) {
        Renderer* renderer = _view->getRenderer();
        // The redraw flag stays set when drawing is skipped here, so the change is still shown by
        // the next frame that does draw.
        if (renderer && _view->isDrawOnlyForCaptures() && !_view->hasPendingCaptures()) renderer = nullptr;
        // Nothing can have changed: the picture shown still stands. A shot draws it again, the same.
        if (renderer && !g_redrawNeeded && !_view->hasPendingCaptures()) renderer = nullptr;
        if (renderer) {
            drawScene(*renderer);
            // Cleared after drawing: what drawing itself settles (a label measuring its new text) is in this frame.
            g_redrawNeeded = false;
            ++_drawnFrames;
        }
        _view->completeCaptures(); // without a renderer every request fails
        if (renderer) _view->present();
    }
    // Counts frames that were stepped but not drawn too, so it can run ahead of _drawnFrames.
    ++_totalFrames;
}

void Director::drawScene(Renderer& target) {
    if (!_culling) _culling = std::make_unique<CullingRenderer>();
    // A cover may miss its outermost pixel: a pixel in design points, at least one.
    float margin = 1;
    const Size win = getWinSize();
    // For example, a 540 point wide design in a 270 pixel wide frame gives 2 points per pixel, so
    // the margin is 2 if the height ratio is no larger.
    if (_view && _view->getFrameSize().width > 0 && _view->getFrameSize().height > 0)
        margin = std::max({1.0f, win.width / _view->getFrameSize().width, win.height / _view->getFrameSize().height});
    _culling->setTarget(&target, Rect(Vec2(), win), margin);
    Renderer& renderer = *_culling;
    renderer.beginFrame(Color4B::BLACK);
    DrawState root;
    if (_transition) {
        Transition& t = *_transition;
        const float half = t.duration / 2;
        // Rises from 0 to 1 over the first half and falls back over the second. With a 1 s fade,
        // 0.25 s and 0.75 s both give 0.5, drawn as alpha 128.
        float darkness = t.outgoing ? t.elapsed / half : 1 - (t.elapsed - half) / half;
        darkness = std::clamp(darkness, 0.0f, 1.0f);
        Scene* shown = t.outgoing ? t.outgoing : t.incoming;
        shown->visit(renderer, root);
        // Darkness is in [0, 1], so adding a half rounds.
        renderer.drawRect(AffineTransform::IDENTITY, getWinSize(),
                          // NOLINTNEXTLINE(bugprone-incorrect-roundings)
                          Color4B(t.color, static_cast<uint8_t>(darkness * 255 + 0.5f)));
    } else if (_runningScene) {
        _runningScene->visit(renderer, root);
    }
    renderer.endFrame();
}

// ---- input ----

void Director::queueTouch(EventTouch::Code code, const Vec2& location, int id) {
    _input.push_back({QueuedInput::Kind::TOUCH, code, location, id, KeyCode::NONE, false, Vec2()});
}

void Director::queueKey(KeyCode key, bool pressed) {
    _input.push_back({QueuedInput::Kind::KEY, EventTouch::Code::BEGAN, Vec2(), 0, key, pressed, Vec2()});
}

void Director::queueScroll(const Vec2& location, const Vec2& amount) {
    _input.push_back({QueuedInput::Kind::SCROLL, EventTouch::Code::BEGAN, location, 0, KeyCode::NONE, false, amount});
}

void Director::handleTouch(EventTouch::Code code, const Vec2& location, int id) {
    // Ids index _touches directly, so the range 0 to 15 also bounds how far it can grow.
    if (id < 0 || id > 15) return;
    if (_touches.size() <= static_cast<size_t>(id)) _touches.resize(static_cast<size_t>(id) + 1, nullptr);
    Touch*& slot = _touches[static_cast<size_t>(id)];
    if (code == EventTouch::Code::BEGAN) {
        // A began without the end of the last touch (a lost mouse-up): cancel the old one first.
        if (slot) handleTouch(EventTouch::Code::CANCELLED, slot->getLocation(), id);
        slot = Touch::create(id, location);
        // The slot's own reference keeps the touch alive across frames until its end or cancel
        // releases it.
        slot->retain();
        _eventDispatcher->dispatchTouch(code, slot, _runningScene);
        return;
    }
    if (!slot) return;
    Touch* touch = slot;
    touch->moveTo(location);
    // The slot is emptied before dispatch, so a listener that begins a new touch with this id
    // finds it free; the reference is held until dispatch returns.
    if (code == EventTouch::Code::ENDED || code == EventTouch::Code::CANCELLED) slot = nullptr;
    _eventDispatcher->dispatchTouch(code, touch, _runningScene);
    if (code == EventTouch::Code::ENDED || code == EventTouch::Code::CANCELLED) touch->release();
}

void Director::handleKey(KeyCode key, bool pressed) {
    if (key == KeyCode::F11 && _view && _view->canGoFullScreen()) {
        if (pressed) _view->toggleFullScreen();
        // The release is swallowed along with the press, so listeners do not see half a key
        // stroke.
        return;
    }
    _eventDispatcher->dispatchKey(key, pressed, _runningScene);
}

void Director::handleScroll(const Vec2& location, const Vec2& amount) {
    _eventDispatcher->dispatchScroll(location, amount, _runningScene);
}

// ---- teardown ----

void Director::purge() {
    finishTransitionNow();
    if (_nextScene) {
        _nextScene->release();
        _nextScene = nullptr;
    }
    if (_runningScene) {
        Scene* scene = _runningScene;
        // Cleared before the exit callbacks, so getRunningScene() returns null while the scene is
        // being torn down.
        _runningScene = nullptr;
        scene->onExitTransitionDidStart();
        scene->onExit();
        scene->cleanup();
        scene->release();
    }
    for (Touch*& t : _touches) safeRelease(t);
    _touches.clear();
    _input.clear();
    PoolManager::getInstance()->getCurrentPool()->clear();
}

void Director::reset() {
    // Scenes go first: whatever their exit and cleanup callbacks schedule or register is then
    // dropped by the calls that follow.
    purge();
    _scheduler->unscheduleAll();
    _scheduler->clearMainThreadQueue();
    _actionManager->removeAllActions();
    _eventDispatcher->removeAllEventListeners();
    _eventDispatcher->setEnabled(true);
    _scheduler->setTimeScale(1);
    // Drained a second time for objects autoreleased while the schedules, actions and listeners
    // were removed.
    PoolManager::getInstance()->getCurrentPool()->clear();
    setOpenGLView(nullptr);
    _animationInterval = 1.0 / 60;
    _displayStats = false;
    _paused = false;
    _animating = true;
    _endRequested = false;
    _ended = false;
    _totalFrames = 0;
    _drawnFrames = 0;
    requestRedraw();
}

} // namespace engine
