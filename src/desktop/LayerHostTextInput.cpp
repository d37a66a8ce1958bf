#include "desktop/LayerHostTextInput.h"

#include "engine/Director.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/platform/WindowView.h"
#include "engine/scene/Label.h"

using namespace engine;

namespace {

constexpr Size kScreen(540, 960);
constexpr Size kPanel(460, 360);
constexpr Size kButton(180, 64);
const char* const kFont = "font/BM-HANNA.ttf";

bool isContinuationByte(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

size_t countCharacters(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s)
        if (!isContinuationByte(c)) ++n;
    return n;
}

Label* buttonLabel(const std::string& caption, const Size& size) {
    Label* label = Label::createWithTTF(caption, kFont, 26);
    label->setPosition(size.width / 2, size.height / 2);
    return label;
}

WindowView* window() {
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

    const float left = (kScreen.width - kPanel.width) / 2, bottom = (kScreen.height - kPanel.height) / 2;
    addChild(LayerColor::create(Color4B(0, 0, 0, 170), kScreen.width, kScreen.height));
    LayerColor* panel = LayerColor::create(Color4B(250, 244, 228, 255), kPanel.width, kPanel.height);
    panel->setPosition(left, bottom);
    addChild(panel);

    Label* labelTitle = Label::createWithTTF(title, kFont, 32, Size(kPanel.width - 40, 0), TextHAlignment::CENTER);
    labelTitle->setTextColor(Color4B(90, 60, 30, 255));
    labelTitle->setPosition(kScreen.width / 2, bottom + kPanel.height - 45);
    addChild(labelTitle);
    Label* labelMessage = Label::createWithTTF(message, kFont, 22, Size(kPanel.width - 40, 0), TextHAlignment::CENTER);
    labelMessage->setTextColor(Color4B(70, 70, 70, 255));
    labelMessage->setPosition(kScreen.width / 2, bottom + kPanel.height - 100);
    addChild(labelMessage);

    LayerColor* field = LayerColor::create(Color4B(255, 255, 255, 255), kPanel.width - 60, 60);
    field->setPosition(left + 30, bottom + 130);
    addChild(field);
    labelField = Label::createWithTTF("", kFont, 26, Size(kPanel.width - 80, 0), TextHAlignment::LEFT);
    labelField->setTextColor(Color4B(30, 30, 30, 255));
    labelField->setPosition(kScreen.width / 2, bottom + 160);
    addChild(labelField);

    buttonOk = LayerColor::create(Color4B(255, 160, 40, 255), kButton.width, kButton.height);
    buttonOk->setPosition(kScreen.width / 2 + 15, bottom + 35);
    buttonOk->addChild(buttonLabel(okLabel, kButton));
    addChild(buttonOk);
    buttonCancel = LayerColor::create(Color4B(150, 150, 150, 255), kButton.width, kButton.height);
    buttonCancel->setPosition(kScreen.width / 2 - 15 - kButton.width, bottom + 35);
    buttonCancel->addChild(buttonLabel(cancelLabel, kButton));
    addChild(buttonCancel);
    refreshField();
    return true;
}

void LayerHostTextInput::insertText(const std::string& typed) {
    size_t room = kMaxCharacters - std::min(kMaxCharacters, countCharacters(text));
    for (size_t i = 0; i < typed.size();) {
        const unsigned char lead = static_cast<unsigned char>(typed[i]);
        size_t length = 1;
        while (i + length < typed.size() && isContinuationByte(static_cast<unsigned char>(typed[i + length]))) ++length;
        if (lead >= 0x20 && lead != 0x7F && !isContinuationByte(lead)) {
            if (room == 0) break;
            text.append(typed, i, length);
            --room;
        }
        i += length;
    }
    composition.clear();
    refreshField();
}

void LayerHostTextInput::setComposition(const std::string& value) {
    composition = value;
    refreshField();
}

void LayerHostTextInput::deleteBackward() {
    if (!composition.empty()) return; // the input method edits its own syllable
    while (!text.empty()) {
        const bool lead = !isContinuationByte(static_cast<unsigned char>(text.back()));
        text.pop_back();
        if (lead) break;
    }
    refreshField();
}

void LayerHostTextInput::refreshField() {
    labelField->setString(text + composition);
}

void LayerHostTextInput::accept() {
    finish(true);
}
void LayerHostTextInput::cancel() {
    finish(false);
}

void LayerHostTextInput::finish(bool answer) {
    if (finished) return;
    finished = true;
    retain();
    if (getParent()) removeFromParent();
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
        const Vec2 point = convertToNodeSpace(touch->getLocation());
        if (buttonOk->getBoundingBox().containsPoint(point))
            accept();
        else if (buttonCancel->getBoundingBox().containsPoint(point))
            cancel();
    };
    _eventDispatcher->addEventListenerWithSceneGraphPriority(touchListener, this);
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
    if (WindowView* view = window()) view->setTextInputHandler({});
    Layer::onExit();
}
