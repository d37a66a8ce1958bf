/*
 * Passes injected touches and keys on to the director in the order of the calls; tap and drag are
 * built from the single touch methods.
 */
#include "engine/platform/HeadlessView.h"

#include "engine/Director.h"

namespace engine {

HeadlessView* HeadlessView::create(const std::string& name, const Size& frameSize) {
    auto* view = new HeadlessView(name, frameSize);
    view->autorelease();
    return view;
}

void HeadlessView::touchBegan(const Vec2& p) {
    Director::getInstance()->queueTouch(EventTouch::Code::BEGAN, p);
}
void HeadlessView::touchMoved(const Vec2& p) {
    Director::getInstance()->queueTouch(EventTouch::Code::MOVED, p);
}
void HeadlessView::touchEnded(const Vec2& p) {
    Director::getInstance()->queueTouch(EventTouch::Code::ENDED, p);
}
void HeadlessView::touchCancelled(const Vec2& p) {
    Director::getInstance()->queueTouch(EventTouch::Code::CANCELLED, p);
}

void HeadlessView::tap(const Vec2& p) {
    touchBegan(p);
    touchEnded(p);
}

void HeadlessView::drag(const Vec2& from, const Vec2& to, int steps) {
    touchBegan(from);
    // At least one move is made, which also keeps the division below from dividing by zero. Four
    // steps from (0, 0) to (100, 0) move to x = 25, 50, 75 and 100, and the release follows at
    // 100.
    if (steps < 1) steps = 1;
    for (int i = 1; i <= steps; ++i) touchMoved(from + (to - from) * (static_cast<float>(i) / steps));
    touchEnded(to);
}

void HeadlessView::keyPressed(KeyCode key) {
    Director::getInstance()->queueKey(key, true);
}
void HeadlessView::keyReleased(KeyCode key) {
    Director::getInstance()->queueKey(key, false);
}

} // namespace engine
