/*
 * Lets the player pick one of four training lengths by dragging a cursor or tapping a stop, then
 * asks the server to start the training. One table holds label, position, length and band of each
 * stop, and the static functions translate between cursor position, stop number and milliseconds.
 * cursorIndex is the chosen stop and the one the start button sends; a drag previews other stops
 * and changes it on release. A successful start closes the chooser, redraws the training page and
 * informs the tutorial.
 */
#include "training/LayerPopUpTraining.h"

#include "api/ApplicationManager.h"
#include "data/DataBase.h"
#include "data/ObjectConfigDB.h"
#include "data/UserData.h"
#include "engine/event/EventListener.h"
#include "engine/event/Touch.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "training/NodeTraining.h"
#include "ui/GameManager.h"
#include "ui/LayerToastMessage.h"
#include "ui/MenuHub.h"
#include "ui/NodeButton.h"
#include "ui/TutorialHooks.h"
#include "util/CommonUtil.h"

#include <cmath>

using namespace engine;

namespace {

const char* const kFont = "font/BM-HANNA.ttf";
constexpr Size kScreen(540, 960);
constexpr uint8_t kBlindOpacity = 150;
constexpr int kConfigPercentages = 4;
constexpr float kChosenScale = 1.3f;
// Small enough that the chosen "12시간", at 1.3 times, keeps clear of the dialog's border.
constexpr float kDurationFontSize = 18;
// A tap on the track between the cursor's line and the labels' bottom, within half the way to the next stop.
constexpr float kStopTapBottom = 120, kStopTapTop = 212, kStopTapHalfWidth = 52;
const Color4B kOutline(4, 75, 137, 255);
const Color4B kTextDark(4, 75, 137, 255);

// Dialog points (the picture is 408 × 330).
constexpr Vec2 kTitleAt(204, 296);
constexpr Vec2 kCloseAt(384, 306);
constexpr Vec2 kPercentAt(204, 236);
constexpr Vec2 kStartAt(204, 62);

struct Duration {
    const char* label;
    float cursorX;
    int64_t milliseconds;
    float bandEnd; // the last cursor x that still picks this stop
};
// Keep the rows in rising order of bandEnd: cursorIndexAt takes the first band that fits. The last
// end is a huge number, so a cursor right of 310 picks the 12 hours.
constexpr Duration kDurations[LayerPopUpTraining::kDurationCount] = {{"1시간", 45, 3'600'000, 108},
                                                                     {"3시간", 151, 10'800'000, 204},
                                                                     {"6시간", 257, 21'600'000, 310},
                                                                     {"12시간", 363, 43'200'000, 1e9f}};

} // namespace

int LayerPopUpTraining::cursorIndexAt(float x) {
    for (int i = 0; i < kDurationCount; ++i)
        if (x <= kDurations[i].bandEnd) return i + 1;
    return kDurationCount;
}

int LayerPopUpTraining::stopAt(const Vec2& point) {
    if (point.y < kStopTapBottom || point.y > kStopTapTop) return 0;
    // The stops are 106 apart and a tap counts up to 52 to either side, so no point belongs to two
    // of them: x 97 is stop 1, 98 is none, 99 is stop 2.
    for (int i = 0; i < kDurationCount; ++i)
        if (std::abs(point.x - kDurations[i].cursorX) <= kStopTapHalfWidth) return i + 1;
    return 0;
}

// The index is not checked and must be 1 to 4. cursorIndexAt yields nothing else, and onTouchBegan
// uses a stopAt result only when it is not 0.
float LayerPopUpTraining::cursorX(int index) {
    return kDurations[index - 1].cursorX;
}
int64_t LayerPopUpTraining::trainingTotalTime(int index) {
    return kDurations[index - 1].milliseconds;
}

bool LayerPopUpTraining::init() {
    if (!LayerPopUpBase::init()) return false;
    setContentSize(kScreen);
    cursorIndex = 1;
    isCursorSelect = false;

    layerBlind = LayerColor::create(Color4B(0, 0, 0, kBlindOpacity), kScreen.width, kScreen.height);
    addChild(layerBlind);

    spriteBackground = Sprite::create("sprite/training_popup_2.png");
    spriteBackground->setPosition(kScreen.width / 2, kScreen.height / 2);
    spriteBackground->setCascadeOpacityEnabled(true);
    addChild(spriteBackground, 1);

    labelTitle = Label::createWithTTF("훈련선택", kFont, 30);
    labelTitle->enableOutline(kOutline, 3);
    labelTitle->setPosition(kTitleAt);
    spriteBackground->addChild(labelTitle);

    nodeButtonClose = NodeButton::create(
        "sprite/btn_cancel.png", [this] { closePopUp(); }, nullptr, 0);
    nodeButtonClose->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    nodeButtonClose->setPosition(kCloseAt);
    spriteBackground->addChild(nodeButtonClose, 2);

    labelPercent = Label::createWithTTF("", kFont, 30);
    labelPercent->setTextColor(kTextDark);
    labelPercent->setPosition(kPercentAt);
    spriteBackground->addChild(labelPercent);

    spriteCursor = Sprite::create("sprite/cursor.png");
    spriteCursor->setPosition(kDurations[0].cursorX, kCursorY);
    spriteBackground->addChild(spriteCursor, 2);

    for (int i = 0; i < kDurationCount; ++i) {
        labelDuration[i] = Label::createWithTTF(kDurations[i].label, kFont, kDurationFontSize);
        labelDuration[i]->setTextColor(kTextDark);
        labelDuration[i]->setPosition(kDurations[i].cursorX, kDurationLabelY);
        spriteBackground->addChild(labelDuration[i]);
    }

    nodeButtonTraining = NodeButton::create(
        "sprite/btn_training.png", [this] { callBackButtonTraining(); }, nullptr, 0);
    nodeButtonTraining->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    nodeButtonTraining->setPosition(kStartAt);
    spriteBackground->addChild(nodeButtonTraining, 2);

    listenToTouches([this](Touch* touch, Event* event) { return onTouchBegan(touch, event); });
    // The moved and ended handlers hang on the listener that listenToTouches sets up, so that call
    // has to come first.
    getTouchListener()->onTouchMoved = [this](Touch* touch, Event* event) { onTouchMoved(touch, event); };
    getTouchListener()->onTouchEnded = [this](Touch* touch, Event* event) { onTouchEnded(touch, event); };

    setVisible(false);
    return true;
}

void LayerPopUpTraining::openPopUp() {
    if (!readyOpen()) return;
    cursorIndex = 1;
    isCursorSelect = false;
    spriteCursor->setPositionX(kDurations[0].cursorX);
    for (Label* label : labelDuration) label->setScale(1.0f);

    // Without clearing, each opening would append to the old list. If the configuration row is
    // absent the list stays empty and no percentage is shown.
    listPercent.clear();
    auto& config = *DataBase::getInstance()->getMapConfigDB();
    if (config.contains(kConfigPercentages)) {
        const std::string text = config.at(kConfigPercentages)->getConfigString();
        size_t from = 0;
        // Cuts at each colon; the piece behind the last one is added after the loop. "5:10:20:40"
        // gives 5, 10 and 20 here and 40 below.
        for (size_t colon; (colon = text.find(':', from)) != std::string::npos; from = colon + 1)
            listPercent.push_back(text.substr(from, colon - from));
        listPercent.push_back(text.substr(from));
    }
    highlightPercent(1);

    runOpenAnimation();
    // After the opening made it visible (which turns swallowing on): the tutorial drives the chooser itself.
    getTouchListener()->setEnabled(!TutorialHooks::drivesMenu());
    getTouchListener()->setSwallowTouches(!TutorialHooks::drivesMenu());
}

void LayerPopUpTraining::highlightPercent(int index) {
    // A configuration with fewer pieces than stops leaves the label blank for the remaining ones
    // instead of reading past the list. The index must be at least 1.
    labelPercent->setString(index <= static_cast<int>(listPercent.size()) ? listPercent[index - 1] + "%" : "");
}

void LayerPopUpTraining::highlight(int index) {
    // Every label is rescaled, so the one enlarged before returns to normal size without being
    // remembered.
    for (int i = 1; i <= kDurationCount; ++i) labelDuration[i - 1]->setScale(i == index ? kChosenScale : 1.0f);
    highlightPercent(index);
}

void LayerPopUpTraining::closePopUp() {
    if (!readyClose()) return;
    // Ends a drag still under way, so further moves do not shift the cursor of a closing chooser.
    isCursorSelect = false;
    runCloseAnimation();
}

void LayerPopUpTraining::onCloseAnimationEnd() {
    // Undoes the swallowing that came with the opening: a hidden chooser would otherwise hold back
    // touches meant for the page beneath it.
    getTouchListener()->setSwallowTouches(false);
}

bool LayerPopUpTraining::onTouchBegan(Touch* touch, Event*) {
    if (TutorialHooks::drivesMenu()) return false;
    // In any state but open the touch is claimed and nothing else happens, so no button reacts
    // during an animation.
    if (getState() != kStateOpen) return true;
    const Vec2 point = touch->getLocation();
    // The order matters. The cursor comes before the stops because it stands inside a stop's tap
    // area, and touching it has to begin a drag. The hit tests take the screen point, while stopAt
    // needs it converted to the dialog picture.
    if (CommonUtil::contains(nodeButtonClose, point))
        nodeButtonClose->pushButton();
    else if (CommonUtil::contains(nodeButtonTraining, point))
        nodeButtonTraining->pushButton();
    else if (CommonUtil::contains(spriteCursor, point))
        isCursorSelect = true;
    else if (const int stop = stopAt(spriteBackground->convertToNodeSpace(point))) {
        // A tap on a stop chooses it, as dragging the cursor there would.
        cursorIndex = stop;
        spriteCursor->setPositionX(cursorX(stop));
        highlight(stop);
    }
    return true;
}

void LayerPopUpTraining::onTouchMoved(Touch* touch, Event*) {
    if (!isCursorSelect) return;
    // Touches are in screen x, the cursor in dialog x: a touch at 216 puts the cursor at 151.
    // cursorIndex stays as it was until the release.
    const float x = touch->getLocation().x;
    if (x < kDragMinX || x > kDragMaxX) return;
    spriteCursor->setPositionX(x - kTouchToCursor);
    highlight(cursorIndexAt(spriteCursor->getPositionX()));
}

void LayerPopUpTraining::onTouchEnded(Touch*, Event*) {
    if (!isCursorSelect) return;
    isCursorSelect = false;
    // The cursor's last position decides, not the point where the finger lifted, since moves
    // beyond the limits were ignored. A cursor left at 200 snaps back to 151, stop 2.
    cursorIndex = cursorIndexAt(spriteCursor->getPositionX());
    spriteCursor->setPositionX(cursorX(cursorIndex));
    highlight(cursorIndex);
}

void LayerPopUpTraining::callBackButtonTraining() {
    // The callbacks use this chooser, so life goes with them in case the answer outlasts it. Stop
    // 3 sends 21,600,000 ms.
    ApplicationManager::getInstance()->protocolTrainingStart(
        life, trainingTotalTime(cursorIndex), [this] { callBackTrainingStart(); },
        [this](const std::string& message) { callBackTrainingFailure(message); });
}

void LayerPopUpTraining::callBackTrainingStart() {
    closePopUp();
    // Menu and page are looked up when the answer arrives, as either may be gone by then. The
    // redraw also sets the page's runner going, because its drawState starts the animation on a
    // one-off redraw of a running training.
    if (MenuHub* menu = MenuHub::running())
        if (NodeTraining* page = menu->getNodeTraining()) page->updateTrainingCenter();
    NodeTraining::tellTutorialTrainingStarted();
}

void LayerPopUpTraining::callBackTrainingFailure(const std::string& message) {
    // The chooser stays open on a failure, so the player can press start again with the same stop.
    GameManager::getInstance()->getLayerToastMessage()->showMessage(message);
}
