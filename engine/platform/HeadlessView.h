#pragma once

#include "engine/platform/GLView.h"
#include "engine/event/Touch.h"
#include "engine/platform/RecordingRenderer.h"

namespace engine {

// No window: frames are recorded (not shown), time is stepped, and touches and keys are injected at design
// points. Tests and the scripted driver run the game on this view.
class HeadlessView : public GLView {
public:
    static HeadlessView* create(const std::string& name, const Size& frameSize);

    Renderer* getRenderer() override { return &_renderer; }
    RecordingRenderer& getRecordingRenderer() { return _renderer; }
    bool isRealtime() const override { return false; }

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
};

} // namespace engine
