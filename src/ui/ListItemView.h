#pragma once

#include "ui/ListItem.h"

#include "engine/base/RefVector.h"
#include "engine/event/Touch.h"
#include "engine/ui/ListView.h"

#include <cmath>

// What the game's list and page views share on top of the engine's view `View`: entries are added only with
// pushItem (the engine's own ways of adding items do nothing), and a touch is either a tap, which selects the
// entry it began and ended on, or a drag, which scrolls and selects nothing. A touch becomes a drag once it
// has strayed more than 15 points from where it began along either axis; until then the view is not told of
// the moves, so a small jitter neither scrolls nor spoils the tap. (The engine's views measure each move from
// the last point they were handed, so the moves held back are not lost once the drag starts.)
template <class View> class ListItemView : public View {
public:
    using Direction = engine::ui::ScrollView::Direction;
    static constexpr int kStateTap = 0;
    static constexpr int kStateDrag = 1;
    static constexpr float kDragThreshold = 15.0f; // points

    virtual int getState() const { return state; }
    virtual void setState(int value) { state = value; }
    // World coordinates.
    virtual const engine::Vec2& getTouchPointBegan() const { return touchPointBegan; }
    virtual void setTouchPointBegan(const engine::Vec2& point) { touchPointBegan = point; }
    virtual const engine::Vec2& getTouchPointMoved() const { return touchPointMoved; }
    virtual void setTouchPointMoved(const engine::Vec2& point) { touchPointMoved = point; }
    virtual const engine::Vec2& getTouchPointEnded() const { return touchPointEnded; }
    virtual void setTouchPointEnded(const engine::Vec2& point) { touchPointEnded = point; }

    // Appends the entry to the view and keeps a reference on it. An entry that already has a parent is refused.
    void pushItem(ListItem* item) {
        if (!item) return;
        this->addItemAt(item, static_cast<int>(this->getItems().size()));
        if (this->getIndex(item) >= 0 && !vectorListItem.contains(item)) vectorListItem.pushBack(item);
    }

    // The entries in the order they were pushed.
    const engine::RefVector<ListItem>& getVectorListItem() const { return vectorListItem; }
    // Null when out of range.
    ListItem* getVectorListItem(int index) const {
        if (index < 0 || static_cast<size_t>(index) >= vectorListItem.size()) return nullptr;
        return vectorListItem[static_cast<size_t>(index)];
    }
    ListItem* getListItem(int index) const { return getVectorListItem(index); }
    // The entry's place in the view; -1 when it is not there.
    int getItemIndex(ListItem* item) const { return this->getIndex(item); }

    void removeItem(int index) override {
        View::removeItem(index);
        if (index >= 0 && static_cast<size_t>(index) < vectorListItem.size())
            vectorListItem.erase(static_cast<size_t>(index));
    }
    void removeItem(ListItem* item) {
        if (!item) return;
        int index = this->getIndex(item);
        if (index >= 0) View::removeItem(index);
        vectorListItem.eraseObject(item);
    }
    void removeAllItems() override {
        View::removeAllItems();
        while (!vectorListItem.empty()) vectorListItem.popBack();
    }

    // Entries come only through pushItem.
    void setItemModel(engine::ui::Widget*) override {}
    void pushBackDefaultItem() override {}
    void insertDefaultItem(int) override {}
    void pushBackCustomItem(engine::ui::Widget*) override {}
    void insertCustomItem(engine::ui::Widget*, int) override {}

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override {
        // Only the touch the view takes counts (a second finger is refused while one holds it).
        if (!View::onTouchBegan(touch, event)) return false;
        touchPointBegan = touch->getLocation();
        state = kStateTap;
        return true;
    }

    void onTouchMoved(engine::Touch* touch, engine::Event* event) override {
        touchPointMoved = touch->getLocation();
        if (state == kStateDrag) {
            View::onTouchMoved(touch, event);
            return;
        }
        if (std::fabs(touchPointMoved.x - touchPointBegan.x) > kDragThreshold ||
            std::fabs(touchPointMoved.y - touchPointBegan.y) > kDragThreshold)
            state = kStateDrag; // this move itself is held back too
    }

    void onTouchEnded(engine::Touch* touch, engine::Event* event) override {
        touchPointEnded = touch->getLocation();
        View::onTouchEnded(touch, event);
        if (state == kStateTap) {
            // A copy: an entry's onSelect may remove entries.
            engine::RefVector<ListItem> entries = vectorListItem;
            for (ListItem* item : entries) {
                if (!vectorListItem.contains(item)) continue;
                engine::Rect box(item->convertToWorldSpace(engine::Vec2::ZERO), item->getContentSize());
                if (box.containsPoint(touchPointBegan) && box.containsPoint(touchPointEnded))
                    item->onSelect(touch, this->getIndex(item));
            }
        }
        state = kStateTap;
    }

    void onTouchCancelled(engine::Touch* touch, engine::Event* event) override {
        View::onTouchCancelled(touch, event);
        state = kStateTap;
    }

protected:
    ListItemView() = default;

    // The rectangle's size and origin become the view's size and position.
    bool initWithRect(const engine::Rect& rect, Direction direction, bool cascadeOpacity) {
        if (!this->init()) return false;
        this->setContentSize(rect.size);
        this->setPosition(rect.origin);
        this->setDirection(direction);
        this->setCascadeOpacityEnabled(cascadeOpacity);
        state = kStateTap;
        return true;
    }

private:
    int state = kStateTap;
    engine::Vec2 touchPointBegan;
    engine::Vec2 touchPointMoved;
    engine::Vec2 touchPointEnded;
    engine::RefVector<ListItem> vectorListItem; // one reference on each entry
};
