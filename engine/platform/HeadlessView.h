#pragma once

#include "engine/event/Touch.h"
#include "engine/platform/GLView.h"
#include "engine/platform/RecordingRenderer.h"

namespace engine {

// No window: frames are recorded (not shown), time is stepped, and touches and keys are injected at design
// points. Tests run the game on this view; the scripted driver runs it on the offscreen view built on it.
class HeadlessView : public GLView {
public:
    static HeadlessView* create(const std::string& name, const Size& frameSize);

    Renderer* getRenderer() override { return &_renderer; }
    RecordingRenderer& getRecordingRenderer() { return _renderer; }
    // Frames run back to back, unless the view is paced by the clock as a window is: a run against peers that
    // keep real time (a race server) then sees the game move as a player's would.
    bool isRealtime() const override { return _realtime; }
    void setRealtime(bool realtime) { _realtime = realtime; }

    // Queued for the next frame, like real input.
    void touchBegan(const Vec2& designPoint);
    void touchMoved(const Vec2& designPoint);
    void touchEnded(const Vec2& designPoint);
    void touchCancelled(const Vec2& designPoint);
    // Press, move in `steps` equal moves, release; queued for the next frame.
    void tap(const Vec2& designPoint);
    void drag(const Vec2& from, const Vec2& to, int steps);
    void keyPressed(KeyCode key);
    void keyReleased(KeyCode key);

protected:
    HeadlessView(const std::string& name, const Size& frameSize) : GLView(name, frameSize) {}

private:
    RecordingRenderer _renderer;
    bool _realtime = false;
};

} // namespace engine
