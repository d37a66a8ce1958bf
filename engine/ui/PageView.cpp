/*
 * Brings a scrolling list to rest on one page. Turns by drag, wheel or scrollToPage go through
 * turnTo, which records the target and starts an auto scroll; onAutoScrollEnded then reports the
 * arrival. setCurrentPageIndex and doLayout write the offset directly. Offsets come from the
 * pages' boxes, so the list has to place the pages first.
 */
#include "engine/ui/PageView.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

namespace {

// A release at least this fast (points per second) turns the page whatever the distance dragged.
constexpr float kTurnSpeed = 400;

} // namespace

bool PageView::init() {
    if (!ListView::init()) return false;
    setDirection(Direction::HORIZONTAL);
    return true;
}

float PageView::pageOffset(int index) const {
    Widget* page = getItem(index);
    if (!page) return 0;
    // The box is in the container's coordinates: in a view 300 wide, a page with its middle at 450
    // needs offset 150 - 450 = -300.
    Rect box = page->getBoundingBox();
    const Size& view = getContentSize();
    if (getDirection() == Direction::VERTICAL) return view.height / 2 - box.getMidY();
    return view.width / 2 - box.getMidX();
}

int PageView::nearestPage(float offset) const {
    int best = -1;
    float bestDistance = 0;
    for (int i = 0; i < pageCount(); ++i) {
        float distance = std::fabs(pageOffset(i) - offset);
        // Strict, so on a tie the lower index wins.
        if (best < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

void PageView::getScrollBounds(float& low, float& high) const {
    if (pageCount() == 0) {
        low = high = 0;
        return;
    }
    // Lets narrow end pages be centred: two pages 200 wide without margin in a view of 300 give
    // -150 to 50, where the list would give -100 to 0.
    float first = pageOffset(0), last = pageOffset(pageCount() - 1);
    low = std::min(first, last);
    high = std::max(first, last);
}

void PageView::doLayout() {
    ListView::doLayout();
    int count = pageCount();
    // The first page added turns -1 into 0; removing one of four pages while on the last turns 3
    // into 2.
    _currentPageIndex = count == 0 ? -1 : std::clamp(_currentPageIndex, 0, count - 1);
    if (count > 0 && !isDragging() && !isAutoScrolling()) setScrollOffset(pageOffset(_currentPageIndex));
}

void PageView::setCurrentPageIndex(int index) {
    if (pageCount() == 0) return;
    stopMotion();
    _currentPageIndex = std::clamp(index, 0, pageCount() - 1);
    setScrollOffset(pageOffset(_currentPageIndex));
}

void PageView::scrollToPage(int index) {
    if (pageCount() == 0) return;
    turnTo(std::clamp(index, 0, pageCount() - 1));
}

void PageView::turnTo(int index) {
    stopMotion(); // a scroll this one replaces ends unreported
    _currentPageIndex = index;
    // Set after stopMotion, which clears it through onAutoScrollEnded(false), and before
    // startAutoScroll, which reports at once when the duration is 0.
    _turning = true;
    startAutoScroll(pageOffset(index), _pageScrollDuration);
}

bool PageView::onTouchBegan(Touch* touch, Event* event) {
    if (!ListView::onTouchBegan(touch, event)) return false;
    // After a caught snap this is the page the snap was heading for, so a flick counts from there.
    _pageAtTouch = _currentPageIndex;
    return true;
}

bool PageView::onScroll(const Vec2& worldPoint, const Vec2& amount) {
    if (!isUnderWheel(worldPoint)) return false;
    const float notches = wheelNotches(amount);
    if (isDragging() || notches == 0 || pageCount() == 0) return true;
    // One page per event, whatever its size. During a turn _currentPageIndex is already the
    // target, so quick notches add up.
    const int target = std::clamp(_currentPageIndex + (notches > 0 ? 1 : -1), 0, pageCount() - 1);
    if (target != _currentPageIndex) turnTo(target);
    return true;
}

void PageView::onDragReleased(float velocity) {
    if (pageCount() == 0) {
        settle();
        return;
    }
    float offset = getScrollOffset();
    int target = nearestPage(offset);
    // Which way the content moves to bring the next page in: left for a horizontal view, up for a vertical one.
    const float forward = getDirection() == Direction::HORIZONTAL ? -1.0f : 1.0f;
    float thrown = 0;
    if (std::fabs(velocity) >= kTurnSpeed)
        thrown = velocity;
    else if (_customScrollThreshold > 0 && std::fabs(getDragDistance()) >= _customScrollThreshold)
        thrown = getDragDistance();
    int start = std::clamp(_pageAtTouch, 0, pageCount() - 1);
    // In a horizontal view touched at page 1, a release at -600 goes to page 2 when page 1 is
    // nearest, but to 3 when the drag got that far.
    if (thrown * forward > 0) target = std::max(target, start + 1);
    if (thrown * forward < 0) target = std::min(target, start - 1);
    target = std::clamp(target, 0, pageCount() - 1);

    if (!hasMovedDuringTouch() && offset == pageOffset(target)) {
        _currentPageIndex = target;
        return;
    }
    turnTo(target);
}

void PageView::onAutoScrollEnded(bool reached) {
    ListView::onAutoScrollEnded(reached);
    if (!_turning) return;
    // Cleared before the callback, so a turn the listener starts keeps its own flag.
    _turning = false;
    if (reached && _eventCallback) {
        retain(); // the listener may remove the view
        // A copy, since the listener may replace _eventCallback while it runs.
        EventCallback callback = _eventCallback;
        callback(this, EventType::TURNING);
        release();
    }
}

} // namespace engine::ui
