#pragma once

#include "engine/ui/ListView.h"

#include <functional>

namespace engine::ui {

// A horizontal list of pages that comes to rest with one page, the current one, centred in the view. With a
// negative items margin the pages overlap, so the neighbours show at the sides.
//
// After a drag the view turns to the next or previous page when the release was fast (a flick) or, with a
// custom threshold set, when the drag was at least that long; otherwise it goes to the page nearest to where
// it was let go. It gets there over the page scroll duration, easing out. Past the first and last page it
// behaves like the list: clamped, or with bounce pulled out and sprung back.
//
// TURNING is sent each time the view comes to rest at a page after moving there: at the end of the snap
// after a drag (also one that returns to the same page) and at the end of scrollToPage. A touch that did
// not move the view, a snap interrupted by a new touch, and setCurrentPageIndex send nothing.
class PageView : public ListView {
public:
    enum class EventType { TURNING };
    using EventCallback = std::function<void(Ref* sender, EventType type)>;

    ENGINE_CREATE_FUNC(PageView)
    bool init() override;

    // Pages go through the item operations (pushBackCustomItem, insertCustomItem), so a subclass that
    // refuses those refuses these too.
    void addPage(Widget* page) { pushBackCustomItem(page); }
    void insertPage(Widget* page, int index) { insertCustomItem(page, index); }

    // -1 without pages. While a snap runs it is the page being scrolled to.
    int getCurrentPageIndex() const { return _currentPageIndex; }
    // Jumps to the page (clamped), without animation and without TURNING.
    void setCurrentPageIndex(int index);
    // Scrolls to the page (clamped) over the page scroll duration, then sends TURNING.
    void scrollToPage(int index);

    void setPageScrollDuration(float seconds) { _pageScrollDuration = seconds; }
    float getPageScrollDuration() const { return _pageScrollDuration; }
    // A drag at least this long (points) turns the page; 0, the default, leaves it to speed and nearness.
    void setCustomScrollThreshold(float points) { _customScrollThreshold = points; }
    float getCustomScrollThreshold() const { return _customScrollThreshold; }

    // One listener; a new one replaces the old, an empty one removes it.
    void addEventListener(EventCallback callback) { _eventCallback = std::move(callback); }

    void doLayout() override;

    bool onTouchBegan(Touch* touch, Event* event) override;
    // Over the view, a notch of the wheel turns to the next page (down or right) or the previous one, as
    // scrollToPage does; at the first or the last page it does nothing.
    bool onScroll(const Vec2& worldPoint, const Vec2& amount) override;

protected:
    PageView() = default;

    void getScrollBounds(float& low, float& high) const override;
    void onDragReleased(float velocity) override;
    void onAutoScrollEnded(bool reached) override;

private:
    // The scroll offset that centres page `index` in the view.
    float pageOffset(int index) const;
    int nearestPage(float offset) const;
    int pageCount() const { return static_cast<int>(getItems().size()); }
    void turnTo(int index);

    int _currentPageIndex = -1;
    int _pageAtTouch = -1;
    float _pageScrollDuration = 0.3f;
    float _customScrollThreshold = 0;
    bool _turning = false; // a scroll toward _currentPageIndex that should report when it arrives
    EventCallback _eventCallback;
};

} // namespace engine::ui
