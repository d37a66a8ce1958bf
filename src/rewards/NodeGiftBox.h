#pragma once

#include "data/DataProperty.h"
#include "engine/scene/Node.h"
#include "util/LifeToken.h"

#include <cstdint>
#include <string>

namespace engine {
class Event;
class Label;
class ProgressTimer;
class Sprite;
class Touch;
} // namespace engine
class ScrollListView;

// The gift tab (the menu's fifth page, 540 × 800): four boxes the player can open and, under them, the mails
// of the gift box, each with its receive button (NodeListItemGiftBox).
//
// The gold, silver and bronze boxes each cost ten medals of their colour: a box with fewer shows grey, with
// its gauge at a tenth per medal; with enough it wobbles. The advertisement box opens after a rewarded video,
// once per cool-down (configuration 11, milliseconds) since it was last opened (the member's reserveTime1).
// Its countdown is redrawn every 0.5 s. The moment the cool-down ends exactly is the last moment the label
// counts down, and already a moment the box opens. Boxes the player cannot open are refused here with a
// toast, without a request. An opened box is shown by the menu's medal box popup, which draws its contents
// from the server's answer.
//
// The menu calls initGiftBox() whenever the tab is selected (the mails are fetched again) and routes touches
// on the page here; touches on the mail list go to the list itself.
class NodeGiftBox : public engine::Node {
public:
    // Box types, as the server and the medal box popup know them.
    static constexpr int kBoxGold = 1, kBoxSilver = 2, kBoxBronze = 3, kBoxAdvertisement = 4, kBoxRandom = 5;
    static constexpr int kMedalsPerBox = 10;
    static constexpr int kConfigAdBoxCoolDown = 11;
    static constexpr float kFrameLoopSeconds = 0.5f;

    static constexpr const char* kTextNoMail = "받은 선물이 없습니다.";
    static constexpr const char* kTextAdReady = "광고보상가능";
    static constexpr const char* kTextTooEarly = "아직 상자를 열 수 없습니다.";
    static constexpr const char* kTextNoVideo = "더 이상 광고가 없습니다.";

    ENGINE_CREATE_FUNC(NodeGiftBox)
    bool init() override;

    // The tab was selected: the boxes from the member record, then the mail list from the server.
    void initGiftBox();
    // The three medal boxes from the member's medal counts.
    void initMedalBox();
    // The list again from UserData's mails, in their order.
    void updateGifList();
    // Every 0.5 s: the advertisement box at the server clock's now.
    void frameLoop(float dt);
    // The advertisement box as it stands at server time `now`.
    void updateAdvertisementBox(int64_t now);
    // A touch on box `type` (1–4), at the server clock's now or at `now`.
    void callBackBox(int type);
    void callBackBox(int type, int64_t now);
    // A refused or failed request: its text as a toast.
    void callBackError(const std::string& message);
    // A touch on one of the four boxes opens it; any other touch is not taken.
    bool onTouchBegan(engine::Touch* touch, engine::Event* event);

    // The advertisement box's cool-down in milliseconds; -1 when the table has no such row.
    static int64_t advertisementCoolDown();

    // Children, so only links.
    DATA_PROPERTY(engine::Sprite*, spriteBackground, SpriteBackground)
    DATA_PROPERTY(ScrollListView*, scrollListView, ScrollListView)
    DATA_PROPERTY(engine::Label*, labelEmpty, LabelEmpty)
    // The advertisement box wobbles because it can be opened.
    DATA_PROPERTY(bool, isAdBoxAnimation, IsAdBoxAnimation)

public:
    // Box `type` (1–4): its picture, gauge and count label; null outside 1–4.
    engine::Sprite* getSpriteBox(int type) const;
    engine::ProgressTimer* getProgressGauge(int type) const;
    engine::Label* getLabelCount(int type) const;

protected:
    NodeGiftBox() = default;

private:
    static constexpr int kBoxCount = 4;
    // Scale steps that stretch and squash a box that can be opened, then a pause; forever.
    static void startWobble(engine::Sprite* box);
    static void stopWobble(engine::Sprite* box);
    // The box-open request, and on success the medal box popup for `type`.
    void openBox(int type);

    engine::Sprite* spriteBoxes[kBoxCount] = {};
    engine::ProgressTimer* progressGauges[kBoxCount] = {};
    engine::Label* labelCounts[kBoxCount] = {};
    // Answers and videos may come back after the menu, and this page with it, has gone.
    LifeToken life;
};
