/*
 * Runs a modal one-line text dialog and reports the entered text through callbacks. The window's
 * text input handler feeds insertText, setComposition and deleteBackward, which change the
 * committed text or the unfinished composition and then have refreshField redraw the line and move
 * the cursor. The buttons, the Back key and the handler's accept lead to finish, which takes the
 * dialog off its scene before calling back. Text is UTF-8 and is edited by whole characters, never
 * by single bytes. Listeners and handler are installed in onEnter and withdrawn in onExit.
 */
#include "desktop/LayerHostTextInput.h"

#include "engine/Director.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/platform/WindowView.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {

constexpr Size kScreen(540, 960);
// Places on the panel picture (460 x 380, centred on the screen, as the host's other overlays have it): the
// title on its bar, the message, the field, and the two buttons.
constexpr float kTitleY = 629, kMessageY = 566, kFieldY = 476, kButtonY = 352;
constexpr float kButtonApart = 85; // each button's middle from the screen's middle
// The text runs from x 92 to at most 442, and refreshField shrinks anything wider.
constexpr float kTextLeft = 92, kTextWidth = 350;
constexpr float kCaptionSize = 28;
const char* const kFont = "font/BM-HANNA.ttf";
const Color4B kTitleOutline(20, 48, 90, 255);
const Color4B kMessageColour(70, 52, 30, 255);
const Color4B kTextColour(30, 30, 30, 255);
const Color4B kCursorColour(47, 134, 232, 255);
constexpr float kCursorHeight = 32, kBlinkSeconds = 0.5f;

bool isContinuationByte(unsigned char c) {
    // In UTF-8 each byte after the first of a character has the bits 10xxxxxx, so 0x95 matches,
    // while 0x41 and 0xED do not.
    return (c & 0xC0) == 0x80;
}

// Counts code points by skipping continuation bytes: "a한" is four bytes but gives 2.
size_t countCharacters(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s)
        if (!isContinuationByte(c)) ++n;
    return n;
}

Sprite* button(const char* face, const std::string& caption) {
    Sprite* sprite = Sprite::create(face);
    Label* label = Label::createWithTTF(caption, kFont, kCaptionSize);
    label->enableOutline(Color4B(0, 0, 0, 90), 2);
    const Size size = sprite->getContentSize();
    // The caption is a child of the sprite, so its position is in the button's own coordinates and
    // it moves with the button.
    label->setPosition(size.width / 2, size.height / 2 + 2);
    sprite->addChild(label);
    return sprite;
}

WindowView* window() {
    // Null when there is no view or it is of another kind; callers check for it, and the dialog
    // then works with its buttons and Back alone.
    return dynamic_cast<WindowView*>(Director::getInstance()->getOpenGLView());
}

} // namespace

LayerHostTextInput* LayerHostTextInput::create(const std::string& title, const std::string& message,
                                               const std::string& okLabel, const std::string& cancelLabel,
                                               std::function<void(const std::string&)> entered,
                                               std::function<void()> closed) {
    auto* layer = new LayerHostTextInput();
    if (!layer->init(title, message, okLabel, cancelLabel, std::move(entered), std::move(closed))) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool LayerHostTextInput::init(const std::string& title, const std::string& message, const std::string& okLabel,
                              const std::string& cancelLabel, std::function<void(const std::string&)> enteredCallback,
                              std::function<void()> closedCallback) {
    if (!Layer::init()) return false;
    setContentSize(kScreen);
    entered = std::move(enteredCallback);
    closed = std::move(closedCallback);

    addChild(LayerColor::create(Color4B(0, 0, 0, 170), kScreen.width, kScreen.height));
    Sprite* panel = Sprite::create("sprite/host_panel.png");
    panel->setPosition(kScreen.width / 2, kScreen.height / 2);
    addChild(panel);

    Label* labelTitle = Label::createWithTTF(title, kFont, 30);
    labelTitle->enableOutline(kTitleOutline, 3);
    labelTitle->setPosition(kScreen.width / 2, kTitleY);
    addChild(labelTitle);
    Label* labelMessage = Label::createWithTTF(message, kFont, 24, Size(400, 0), TextHAlignment::CENTER);
    labelMessage->setTextColor(kMessageColour);
    labelMessage->setPosition(kScreen.width / 2, kMessageY);
    addChild(labelMessage);

    Sprite* field = Sprite::create("sprite/host_field.png");
    field->setPosition(kScreen.width / 2, kFieldY);
    addChild(field);
    labelField = Label::createWithTTF("", kFont, 28);
    labelField->setTextColor(kTextColour);
    labelField->setAnchorPoint(Vec2(0, 0.5f));
    labelField->setPosition(kTextLeft, kFieldY);
    addChild(labelField);
    // Where the next letter goes, blinking as a system's field does.
    cursor = LayerColor::create(kCursorColour, 3, kCursorHeight);
    addChild(cursor);
    // One cycle lasts a second: half a second visible, half a second hidden.
    cursor->runAction(RepeatForever::create(Sequence::create(DelayTime::create(kBlinkSeconds), Hide::create(),
                                                             DelayTime::create(kBlinkSeconds), Show::create())));

    buttonCancel = button("sprite/btn_2.png", cancelLabel);
    buttonCancel->setPosition(kScreen.width / 2 - kButtonApart, kButtonY);
    addChild(buttonCancel);
    buttonOk = button("sprite/btn_1.png", okLabel);
    buttonOk->setPosition(kScreen.width / 2 + kButtonApart, kButtonY);
    addChild(buttonOk);
    // Comes after labelField and cursor are created, since it uses both; it puts the cursor at the
    // start of the empty field.
    refreshField();
    return true;
}

void LayerHostTextInput::insertText(const std::string& typed) {
    // The min keeps the unsigned subtraction from wrapping round to a huge number if the text is
    // ever longer than the limit.
    size_t room = kMaxCharacters - std::min(kMaxCharacters, countCharacters(text));
    for (size_t i = 0; i < typed.size();) {
        const unsigned char lead = static_cast<unsigned char>(typed[i]);
        // Takes a lead byte together with its continuation bytes, so a character goes in whole or
        // not at all. For "a한" the steps are 1 and 3 bytes, using two places of room.
        size_t length = 1;
        while (i + length < typed.size() && isContinuationByte(static_cast<unsigned char>(typed[i + length]))) ++length;
        // Control characters such as tab, newline and 0x7F are skipped without using room, and so
        // is a run of continuation bytes that has no lead byte. Once room is used up, the next
        // printable character ends the loop and the rest is dropped.
        if (lead >= 0x20 && lead != 0x7F && !isContinuationByte(lead)) {
            if (room == 0) break;
            text.append(typed, i, length);
            --room;
        }
        i += length;
    }
    // Committed text takes the place of the syllable being composed, which would otherwise still
    // be drawn behind it.
    composition.clear();
    refreshField();
}

void LayerHostTextInput::setComposition(const std::string& value) {
    // Replaces the whole composition each time. It is only drawn after the text, and does not
    // count towards kMaxCharacters.
    composition = value;
    refreshField();
}

void LayerHostTextInput::deleteBackward() {
    if (!composition.empty()) return; // the input method edits its own syllable
    // Removes bytes from the end up to and including a lead byte, so "a한" loses three bytes and
    // becomes "a". Empty text skips the loop.
    while (!text.empty()) {
        const bool lead = !isContinuationByte(static_cast<unsigned char>(text.back()));
        text.pop_back();
        if (lead) break;
    }
    refreshField();
}

// A text longer than the field shrinks to fit it, so its end (where the player types) stays in view.
void LayerHostTextInput::refreshField() {
    labelField->setString(text + composition);
    const float width = labelField->getContentSize().width;
    labelField->setScale(width > kTextWidth ? kTextWidth / width : 1.0f);
    // The measured width is unscaled, so it is multiplied by the scale to find the drawn end. A
    // 700 wide text gets scale 0.5 and puts the cursor at 92 + 350 + 2 = 444; a 100 wide one puts
    // it at 194.
    cursor->setPosition(kTextLeft + width * labelField->getScaleX() + 2, kFieldY - kCursorHeight / 2);
}

void LayerHostTextInput::accept() {
    finish(true);
}
void LayerHostTextInput::cancel() {
    finish(false);
}

void LayerHostTextInput::finish(bool answer) {
    if (finished) return;
    // Set first, so an accept or cancel that arrives from a callback has no effect. The retain
    // then keeps the layer alive until both callbacks have returned.
    finished = true;
    retain();
    if (getParent()) removeFromParent();
    // OK runs entered and then closed; Cancel runs closed alone. The dialog has already left its
    // parent, so either callback finds the scene without it.
    if (answer && entered) entered(text);
    if (closed) closed();
    release();
}

void LayerHostTextInput::onEnter() {
    Layer::onEnter();
    touchListener = EventListenerTouchOneByOne::create();
    touchListener->setSwallowTouches(true);
    touchListener->onTouchBegan = [](Touch*, Event*) { return true; };
    touchListener->onTouchEnded = [this](Touch* touch, Event*) {
        // The buttons are direct children, so their bounding boxes are in this layer's space and
        // the touch has to be converted to it. A release outside both buttons leaves the dialog
        // open.
        const Vec2 point = convertToNodeSpace(touch->getLocation());
        if (buttonOk->getBoundingBox().containsPoint(point))
            accept();
        else if (buttonCancel->getBoundingBox().containsPoint(point))
            cancel();
    };
    _eventDispatcher->addEventListenerWithSceneGraphPriority(touchListener, this);
    keyListener = EventListenerKeyboard::create();
    // Presses are only kept from going further; letters arrive through the window's handler below,
    // and Back acts on release.
    keyListener->onKeyPressed = [](KeyCode, Event* event) { event->stopPropagation(); };
    keyListener->onKeyReleased = [this](KeyCode key, Event* event) {
        event->stopPropagation();
        if (key == KeyCode::BACK) cancel();
    };
    _eventDispatcher->addEventListenerWithSceneGraphPriority(keyListener, this);
    if (WindowView* view = window()) {
        WindowView::TextInputHandler handler;
        handler.insert = [this](const std::string& typed) { insertText(typed); };
        handler.compose = [this](const std::string& value) { setComposition(value); };
        handler.deleteBackward = [this] { deleteBackward(); };
        handler.accept = [this] { accept(); };
        view->setTextInputHandler(std::move(handler));
    }
}

void LayerHostTextInput::onExit() {
    if (touchListener) {
        _eventDispatcher->removeEventListener(touchListener);
        touchListener = nullptr;
    }
    if (keyListener) {
        _eventDispatcher->removeEventListener(keyListener);
        keyListener = nullptr;
    }
    // The handler's functions capture this layer, so an empty one replaces them before it can go
    // away. Leaving the scene does not itself call entered or closed; that is done by finish.
    if (WindowView* view = window()) view->setTextInputHandler({});
    Layer::onExit();
}
