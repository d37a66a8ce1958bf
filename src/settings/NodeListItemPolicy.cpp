/*
 * Builds a list entry from one wrapped text and takes the entry's height from the laid-out label,
 * so that a scrolling pane can size its content by it.
 */
#include "settings/NodeListItemPolicy.h"

#include "engine/scene/Label.h"

using namespace engine;

namespace {

const char* const kFont = "font/BMDOHYEON_ttf.ttf";
constexpr float kFontSize = 18;

} // namespace

NodeListItemPolicy* NodeListItemPolicy::create(const std::string& text, int width) {
    auto* item = new NodeListItemPolicy();
    if (item->init(text, width)) {
        item->autorelease();
        return item;
    }
    delete item;
    return nullptr;
}

bool NodeListItemPolicy::init(const std::string& text, int width) {
    if (!ListItem::init()) return false;
    const float wrap = static_cast<float>(width);
    // Width only: the label's height is whatever the wrapped lines need.
    labelMessage = Label::createWithTTF(text, kFont, kFontSize, Size(wrap, 0));
    labelMessage->setTextColor(Color4B::WHITE);
    labelMessage->setAnchorPoint(Vec2::ZERO);
    labelMessage->setPosition(Vec2::ZERO);
    addChild(labelMessage, 1);
    // Has to follow the label's creation, since its height is known only once the text is wrapped:
    // with width 445, three lines give an entry 445 wide and three lines tall.
    setContentSize(Size(wrap, labelMessage->getContentSize().height));
    setCascadeOpacityEnabled(true);
    return true;
}

void NodeListItemPolicy::onSelect(Touch*, int) {}
