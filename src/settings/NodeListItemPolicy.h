#pragma once

#include "data/DataProperty.h"
#include "ui/ListItem.h"

#include <string>

namespace engine {
class Label;
}

// One whole terms text as a single entry of a scrolling pane: the text wrapped to the pane's width, and the
// entry as tall as the wrapped text, so the pane scrolls from its first line to its last. Tapping it does
// nothing.
class NodeListItemPolicy : public ListItem {
public:
    // `width` in points; the height follows the text.
    static NodeListItemPolicy* create(const std::string& text, int width);
    using ListItem::init;
    bool init(const std::string& text, int width);

    void onSelect(engine::Touch* touch, int index) override;

    // A child of the entry.
    DATA_PROPERTY(engine::Label*, labelMessage, LabelMessage)

protected:
    NodeListItemPolicy() = default;
};
