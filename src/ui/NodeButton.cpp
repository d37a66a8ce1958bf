/*
 * Builds a button around one face node and plays its press. Both init paths set the face type, add
 * the face, store the callback and then add the caption through setLabel(), which finds its parent
 * with face(). A press goes through pushButton(), which runs the callback from an action, or
 * pushButtonNoDelay(), which runs it before returning; both first check the flag shared by all
 * buttons.
 */
#include "ui/NodeButton.h"

#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {

constexpr float kPressSeconds = 0.03f;
constexpr float kPressedScale = 0.85f;
const char* const kFont = "font/BM-HANNA.ttf";

} // namespace

// Starts true so that the first press is accepted.
bool NodeButton::m_ButtonStateFlag = true;

NodeButton* NodeButton::create(const std::string& file, std::function<void()> callback, const char* text,
                               float fontSize) {
    auto* button = new NodeButton();
    if (button->init(file, std::move(callback), text, fontSize)) {
        button->autorelease();
        return button;
    }
    // Not yet autoreleased at this point, so a failed button is deleted directly.
    delete button;
    return nullptr;
}

NodeButton* NodeButton::create(const std::string& file, std::function<void()> callback, const Rect& capInsets,
                               const Size& size, const char* text, float fontSize) {
    auto* button = new NodeButton();
    if (button->initWithScale9Sprite(file, std::move(callback), capInsets, size, text, fontSize)) {
        button->autorelease();
        return button;
    }
    delete button;
    return nullptr;
}

bool NodeButton::init(const std::string& file, std::function<void()> callback, const char* text, float fontSize) {
    if (!Node::init()) return false;
    // Set before setLabel() below, because face() picks its pointer by this value.
    spriteType = SPRITE_TYPE_SPRITE;
    spriteButtonFrame = Sprite::create(file);
    spriteButtonFrame->setAnchorPoint(Vec2::ZERO);
    spriteButtonFrame->setPosition(Vec2::ZERO);
    spriteButtonFrame->setCascadeOpacityEnabled(true);
    addChild(spriteButtonFrame);
    // The base version is called because the override would also resize the face, which already
    // has this size.
    Node::setContentSize(spriteButtonFrame->getContentSize());
    callBackfunc = std::move(callback);
    setCascadeOpacityEnabled(true);
    if (text) setLabel(text, fontSize);
    return true;
}

bool NodeButton::initWithScale9Sprite(const std::string& file, std::function<void()> callback, const Rect& capInsets,
                                      const Size& size, const char* text, float fontSize) {
    if (!Node::init()) return false;
    spriteType = SPRITE_TYPE_SCALE9;
    spriteButtonFrameExt = Scale9Sprite::create(file, capInsets);
    spriteButtonFrameExt->setPreferredSize(size);
    spriteButtonFrameExt->setAnchorPoint(Vec2::ZERO);
    spriteButtonFrameExt->setPosition(Vec2::ZERO);
    spriteButtonFrameExt->setCascadeOpacityEnabled(true);
    addChild(spriteButtonFrameExt);
    Node::setContentSize(size);
    callBackfunc = std::move(callback);
    setCascadeOpacityEnabled(true);
    if (text) setLabel(text, fontSize);
    return true;
}

Node* NodeButton::face() const {
    if (spriteType == SPRITE_TYPE_SCALE9) return spriteButtonFrameExt;
    return spriteButtonFrame;
}

void NodeButton::setLabel(const std::string& text, float fontSize) {
    Node* frame = face();
    // Without a face there is nothing to hold the caption, so the call does nothing.
    if (!frame) return;
    if (labelButtonText) {
        labelButtonText->removeFromParent();
        labelButtonText = nullptr;
    }
    labelButtonText = Label::createWithTTF(text, kFont, fontSize, Size(), TextHAlignment::CENTER);
    labelButtonText->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    const Size& size = frame->getContentSize();
    labelButtonText->setPosition(size.width / 2, size.height / 2);
    labelButtonText->setCascadeOpacityEnabled(true);
    frame->addChild(labelButtonText, 1);
}

void NodeButton::setContentSize(const Size& size) {
    Node::setContentSize(size);
    if (Node* frame = face()) frame->setContentSize(size);
    // The face sits at the button's origin with the same size, so half the new size is also the
    // centre in the face's coordinates.
    if (labelButtonText) labelButtonText->setPosition(size.width / 2, size.height / 2);
}

void NodeButton::runCallback() {
    // A copy: the callback may give the button another one, or drop the button.
    std::function<void()> callback = callBackfunc;
    if (callback) callback();
}

void NodeButton::pushButton() {
    if (!m_ButtonStateFlag || !isVisible()) return;
    m_ButtonStateFlag = false;
    // The flag is set again before the callback runs, so the callback may itself press a button.
    // The callback comes only after the 0.03 s shrink, not during this call.
    runAction(Sequence::create(ScaleTo::create(kPressSeconds, kPressedScale),
                               CallFunc::create([] { m_ButtonStateFlag = true; }),
                               CallFunc::create([this] { runCallback(); }), ScaleTo::create(kPressSeconds, 1.0f)));
}

void NodeButton::pushButtonNoDelay() {
    if (!m_ButtonStateFlag || !isVisible()) return;
    retain(); // the callback may remove the button from its last owner
    runCallback();
    // Set after the callback, so the button jumps to 0.85 and then grows back without a shrink
    // phase.
    setScale(kPressedScale);
    runAction(ScaleTo::create(kPressSeconds, 1.0f));
    release();
}

void NodeButton::onExit() {
    Node::onExit();
    m_ButtonStateFlag = true;
}
