/*
 * Shows two terms texts in scrolling panes, each with an agree button, and goes away by itself
 * once both are ticked. Creation stores the texts and builds everything hidden; openPopUp then
 * starts the opening and keeps the callback. A touch on an open popup presses a button, whose
 * callback flips one flag and tries to close. When both flags are set, closing saves the
 * agreement, hides the popup, runs the callback and takes the popup out of its parent, in that
 * order.
 */
#include "settings/NodePopUpPolicy.h"

#include "data/UserData.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/event/EventListener.h"
#include "engine/scene/Sprite.h"
#include "settings/NodeListItemPolicy.h"
#include "ui/GameManager.h"
#include "ui/LayerToastMessage.h"
#include "ui/NodeButton.h"
#include "ui/ScrollListView.h"
#include "util/CommonUtil.h"

using namespace engine;

namespace {

constexpr Size kPopUpSize(540, 960);
constexpr int kTextWidth = 445;
// Both panes are kTextWidth wide; the frame draws their borders around these rectangles.
const Rect kPaneTos(48, 592, kTextWidth, 247);
const Rect kPaneTop(48, 140, kTextWidth, 247);
// Each button's centre lies 67 points below its pane: 592 − 525 and 140 − 73.
constexpr Vec2 kButtonTos(270, 525);
constexpr Vec2 kButtonTop(270, 73);
constexpr Vec2 kTickOnButton(72, 54); // the tick box drawn on the agree button's face
constexpr float kButtonFontSize = 20;
// These orders compare only among siblings: frame and panes in the popup, buttons in the frame,
// ticks in their button. So a tick at 2 still shows on its button at 3.
constexpr int kZFrame = 0;
constexpr int kZTick = 2;
constexpr int kZButton = 3;
constexpr int kZPane = 10;
const char* const kAgreeCaption = "동의";
const char* const kAgreedToast = "푸시알람 메세지 수신 동의에 동의하셨습니다.";

} // namespace

// Returns null when init fails. The result is autoreleased, so the caller has to add it to a
// parent or retain it.
NodePopUpPolicy* NodePopUpPolicy::create(const char* tos, const char* top) {
    auto* popup = new NodePopUpPolicy();
    if (popup->init(tos, top)) {
        popup->autorelease();
        return popup;
    }
    delete popup;
    return nullptr;
}

bool NodePopUpPolicy::init(const char* tos, const char* top) {
    if (!Node::init()) return false;
    // Both texts must be stored before initNode, which builds the pane entries from them.
    setTermsTextTos(tos);
    setTermsTextTop(top);
    initNode();
    return true;
}

void NodePopUpPolicy::initNode() {
    removeAllChildren();
    popUpState = kStateClosed;

    spriteTerms = Sprite::create("sprite/terms.png");
    spriteTerms->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    const Size& frame = spriteTerms->getContentSize();
    // Puts the frame's lower left corner on the popup's origin, so the button points (in the
    // frame) and the pane rectangles (in the popup) share one coordinate system.
    spriteTerms->setPosition(frame.width / 2, frame.height / 2);
    spriteTerms->setVisible(true);
    spriteTerms->setCascadeOpacityEnabled(true);
    addChild(spriteTerms, kZFrame);

    nodeListItemPolicyTos = NodeListItemPolicy::create(termsTextTos, kTextWidth);
    nodeListItemPolicyTop = NodeListItemPolicy::create(termsTextTop, kTextWidth);
    auto pane = [this](const Rect& rect, NodeListItemPolicy* entry) {
        ScrollListView* view = ScrollListView::create(rect, ScrollListView::Direction::VERTICAL);
        view->setAnchorPoint(Vec2::ZERO);
        view->setBounceEnabled(true);
        // The view fades with the popup, but the container between it and the text does not cascade by itself.
        view->getInnerContainer()->setCascadeOpacityEnabled(true);
        view->pushItem(entry);
        addChild(view, kZPane);
        return view;
    };
    scrollListViewTos = pane(kPaneTos, nodeListItemPolicyTos);
    scrollListViewTop = pane(kPaneTop, nodeListItemPolicyTop);

    // `tick` is a reference to the member link, so one lambda fills both; `which` is captured by
    // value because the button's callback outlives this call.
    auto agreeButton = [this](int which, const Vec2& position, Sprite*& tick) {
        NodeButton* button = NodeButton::create(
            "sprite/btn_agree.png", [this, which] { callBackButtonCheckBox(which); }, kAgreeCaption, kButtonFontSize);
        button->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
        button->setPosition(position);
        spriteTerms->addChild(button, kZButton);
        tick = Sprite::create("sprite/icon_selection.png");
        tick->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
        tick->setPosition(kTickOnButton);
        tick->setVisible(false);
        button->addChild(tick, kZTick);
        return button;
    };
    nodeButtonTos = agreeButton(kTos, kButtonTos, spriteTosCheck);
    nodeButtonTop = agreeButton(kTop, kButtonTop, spriteTopCheck);

    listenToTouches();
    isAgreeTos = false;
    isAgreeTop = false;

    setVisible(false);
    setScale(0);
    // The opening fades the popup node itself; without this its children would show at full
    // opacity from the first frame.
    setCascadeOpacityEnabled(true);
    setContentSize(kPopUpSize);
    setAnchorPoint(Vec2::ANCHOR_MIDDLE); // so the opening grows from the middle of the screen
}

void NodePopUpPolicy::openPopUp(std::function<void()> callback) {
    // A refused opening leaves the callback of the earlier one in place. Storing it after the
    // start is early enough, as buttons are not pressed until the popup is open.
    if (startOpening()) callBackfunc = std::move(callback);
}

bool NodePopUpPolicy::onTouchBegan(Touch* touch, Event*) {
    if (popUpState != kStateOpen) return true;
    const Vec2 point = touch->getLocation();
    if (CommonUtil::contains(nodeButtonTos, point))
        nodeButtonTos->pushButtonNoDelay();
    else if (CommonUtil::contains(nodeButtonTop, point))
        nodeButtonTop->pushButtonNoDelay();
    return true;
}

void NodePopUpPolicy::callBackButtonCheckBox(int which) {
    if (which == kTos) {
        isAgreeTos = !isAgreeTos;
        spriteTosCheck->setVisible(isAgreeTos);
    } else if (which == kTop) {
        isAgreeTop = !isAgreeTop;
        spriteTopCheck->setVisible(isAgreeTop);
    }
    // Tried after every tap: tapping kTos, kTos, kTop leaves only the second ticked and the popup
    // stays; one more kTos closes it.
    closePopUp();
}

void NodePopUpPolicy::closePopUp() {
    // The state check keeps a further tap during the closing from saving again and starting a
    // second sequence.
    if (popUpState == kStateAnimating || !isAgreeTos || !isAgreeTop) return;
    popUpState = kStateAnimating;
    UserData* user = UserData::getInstance();
    user->setIsAgreePolicy(true);
    user->savePolicyData();
    if (LayerToastMessage* toast = GameManager::getInstance()->getLayerToastMessage()) toast->showMessage(kAgreedToast);

    // Removing the popup from inside its own action is safe: the action manager holds the popup while it
    // steps it, and a sequence whose target was removed and cleaned up stops at that step.
    runAction(Sequence::create(Hide::create(), CallFunc::create([this] {
                                   popUpState = kStateClosed;
                                   // Taken out first, so no later closing can run it a second time.
                                   std::function<void()> callback = std::move(callBackfunc);
                                   // A moved-from std::function has an unspecified value, so it is
                                   // emptied explicitly.
                                   callBackfunc = nullptr;
                                   if (callback) callback();
                               }),
                               CallFunc::create([this] { touchListener->setSwallowTouches(false); }),
                               CallFunc::create([this] { closeThis(); })));
}

// Has to be the last step of the closing: leaving the parent may release the popup, and the steps
// before it still use its members.
void NodePopUpPolicy::closeThis() {
    if (getParent()) removeFromParent();
}
