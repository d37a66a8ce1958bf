#pragma once

#include "data/DataProperty.h"
#include "settings/NodePopUpBase.h"

namespace engine {
class Label;
class Scale9Sprite;
} // namespace engine
class NodeButton;

// The title screen's notice that this version may no longer play: the server's message and one button that
// opens the store page (`updateURL`) in the device's browser. Nothing closes it; the player can only leave
// for the store.
//
// States: 2 built and hidden → openPopUp → 0 opening → 1 open, for good.
//
// While shown it claims and swallows every touch, so the title below cannot be used; the button answers only
// once open. Its content is the 480 × 600 panel and its anchor the panel's centre, so it is placed by its
// middle. The title keeps one from the start and opens it when the login answers that an update is needed:
//
//     auto* update = NodePopUpUpdate::create();
//     update->setPosition(270, 480); // the middle of the screen
//     titleLayer->addChild(update, 1002);
//     ...
//     update->openPopUp(message, url);
class NodePopUpUpdate : public NodePopUpBase {
public:
    // Built and hidden (state 2).
    ENGINE_CREATE_FUNC(NodePopUpUpdate)
    bool init() override;
    void initNode();

    // Only from state 2: while open or animating a second call is dropped. Null texts count as empty.
    void openPopUp(const char* text, const char* url);
    // Opens `updateURL` in the device's browser.
    void callBackButtonUpdate();

    // Only while open: a touch on the button presses it.
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;

    // Children of the popup or of the panel, so only links.
    DATA_PROPERTY(engine::Label*, labelTitle, LabelTitle)
    DATA_PROPERTY(engine::Scale9Sprite*, spriteBackground, SpriteBackground)
    DATA_PROPERTY(NodeButton*, nodeButtonUpdate, NodeButtonUpdate)
    DATA_PROPERTY(engine::Label*, labelText, LabelText)
    DATA_PROPERTY_TEXT(updateURL, UpdateURL)

protected:
    NodePopUpUpdate() = default;
};
