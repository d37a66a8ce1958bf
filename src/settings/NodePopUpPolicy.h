#pragma once

#include "data/DataProperty.h"
#include "settings/NodePopUpBase.h"

#include <functional>

namespace engine {
class Sprite;
}
class NodeButton;
class NodeListItemPolicy;
class ScrollListView;

// The terms popup of the title screen: the terms of service and the privacy policy, each in a scrolling pane
// with an agree button under it. Ticking a button toggles its agreement; once both are ticked the popup records
// the acceptance (policyData.dat), says so in a toast, hides, runs its continuation once and removes itself
// from its parent. The title makes a new one each time it needs one.
//
// States: 2 built and hidden → openPopUp → 0 opening → 1 open → both ticked → 0 closing → 2, removed.
//
// While shown it claims every touch, so nothing under it reacts; it swallows from openPopUp until the end of
// the closing, and once hidden it hears nothing, so the screen below works again. The panes scroll by their
// own touch handling; the agree buttons answer only while open.
//
// The popup's anchor is its centre and its content is the 540 × 960 frame, so at kCentredOrigin (the middle
// of the screen) the frame covers the whole screen, and the opening grows from the centre:
//
//     auto* popup = NodePopUpPolicy::create(tos, top);
//     popup->setPosition(NodePopUpPolicy::kCentredOrigin);
//     titleLayer->addChild(popup, 1002);
//     popup->openPopUp([] { googleLogin(); }); // runs after the popup has hidden, before it leaves its parent
//
// The continuation runs inside the popup's own closing action: it may add nodes and run actions anywhere
// (also on the popup's parent) and may even remove the popup itself; the owner should forget its pointer
// there, since the popup is gone from the tree right after.
class NodePopUpPolicy : public NodePopUpBase {
public:
    static constexpr int kTos = 0; // the terms of service, for callBackButtonCheckBox
    static constexpr int kTop = 1; // the privacy policy
    // Where a popup on a full-screen layer goes to be centred on the screen.
    static constexpr engine::Vec2 kCentredOrigin{270, 480};

    // Built and hidden (state 2), holding copies of the two texts; null texts count as empty.
    static NodePopUpPolicy* create(const char* tos, const char* top);
    using engine::Node::init;
    bool init(const char* tos, const char* top);
    // Builds the popup anew from the two stored texts.
    void initNode();

    // Only from state 2: while open or animating a second call is dropped. `callback` may be empty.
    void openPopUp(std::function<void()> callback);
    // Only when not animating and both agreements are ticked.
    void closePopUp();
    // kTos or kTop: toggles that agreement and its tick, then tries to close.
    void callBackButtonCheckBox(int which);
    void closeThis();

    // Only while open: a touch on an agree button presses it at once.
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;

    // Kept for the caller, never read here.
    DATA_PROPERTY(bool, orientation, Orientation)
    // The frame; every other node but the panes is drawn on it. All of these are children of the popup or of
    // the frame, so they are only links.
    DATA_PROPERTY(engine::Sprite*, spriteTerms, SpriteTerms)
    DATA_PROPERTY(NodeListItemPolicy*, nodeListItemPolicyTos, NodeListItemPolicyTos)
    DATA_PROPERTY(NodeListItemPolicy*, nodeListItemPolicyTop, NodeListItemPolicyTop)
    DATA_PROPERTY(ScrollListView*, scrollListViewTos, ScrollListViewTos)
    DATA_PROPERTY(ScrollListView*, scrollListViewTop, ScrollListViewTop)
    DATA_PROPERTY(bool, isAgreeTos, IsAgreeTos)
    DATA_PROPERTY(bool, isAgreeTop, IsAgreeTop)
    DATA_PROPERTY(NodeButton*, nodeButtonTos, NodeButtonTos)
    DATA_PROPERTY(NodeButton*, nodeButtonTop, NodeButtonTop)
    DATA_PROPERTY(engine::Sprite*, spriteTosCheck, SpriteTosCheck)
    DATA_PROPERTY(engine::Sprite*, spriteTopCheck, SpriteTopCheck)
    DATA_PROPERTY_TEXT(termsTextTos, TermsTextTos)
    DATA_PROPERTY_TEXT(termsTextTop, TermsTextTop)
    // Run once, after the popup has closed.
    DATA_PROPERTY(std::function<void()>, callBackfunc, CallBackfunc)

protected:
    NodePopUpPolicy() = default;
};
