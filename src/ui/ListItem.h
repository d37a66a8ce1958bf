#pragma once

#include "engine/event/Touch.h"
#include "engine/ui/Widget.h"

// An entry of the game's scrolling lists and pages. Each kind of entry says what a tap on it does.
//
// An entry of a view that clips its children is drawn only while some of it lies in the view's window, so a
// list of hundreds of entries costs a frame no more than the few on screen. A view that does not clip (pages
// that show their neighbours) draws every entry.
class ListItem : public engine::ui::Widget {
public:
    ENGINE_CREATE_FUNC(ListItem)

    // The entry was tapped: the touch began and ended on it and never became a drag. `index` is the entry's
    // place in its view.
    virtual void onSelect(engine::Touch* touch, int index);

    // Whether the entry shows in its view: false only when its view clips and the entry lies wholly outside
    // the view's window.
    bool isInViewWindow() const;
    void visit(engine::Renderer& renderer, const engine::DrawState& parentState) override;

protected:
    ListItem() = default;
};
