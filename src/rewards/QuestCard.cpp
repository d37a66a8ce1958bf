/*
 * Builds a quest's picture, texts, gauge, reward and button on a panel, and separately turns a
 * quest row into a reward picture and text. build returns plain pointers to nodes that their
 * parents hold, so they are good only while the panel keeps its children. Apart from the reward
 * heading the labels start empty and the gauge at 0, for the caller to fill. showReward needs no
 * card: it writes to the sprite and label it is given, after clearing what an earlier call left on
 * them.
 */
#include "rewards/QuestCard.h"

#include "data/DataBase.h"
#include "data/ObjectEquipDB.h"
#include "data/ObjectQuestDB.h"
#include "rewards/LayerPopUpQuestItem.h"
#include "ui/NodeButton.h"

#include "engine/scene/Label.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"

#include <cstdio>

using namespace engine;

namespace {

const char* const kFont = "font/BM-HANNA.ttf";
const Color4B kTextBrown(122, 58, 0, 255);
const Color4B kTextInk(44, 74, 112, 255);
const Color4B kRewardTitleColour(176, 106, 16, 255);
constexpr int kRewardGold = 0, kRewardCash = 1, kRewardItem = 2;

// Panel points (the picture is 480 × 680): the coach's inset spans y 414–604, the quest card sits between it
// and the reward inset (y 100–200), the button below.
constexpr Vec2 kGuideAt(108, 416);
constexpr float kGuideScale = 0.85f;
constexpr Vec2 kSpeechAt(322, 509);
constexpr float kSpeechWidth = 250;
// Centred here, the 420 × 190 card covers y 212 to 402, which leaves 12 points to each inset (200
// and 414).
constexpr Vec2 kQuestPanelAt(240, 307);
// On the card's top right corner, past the end of the quest's name and above its description, so the stamp
// marks the card without hiding what it says.
constexpr Vec2 kStampAt(424, 388);
constexpr Vec2 kRewardTitleAt(74, 150);
constexpr Vec2 kRewardPictureAt(170, 150);
constexpr Vec2 kRewardTextAt(208, 150);
constexpr float kRewardTextWidth = 240;
constexpr float kItemScale = 0.8f;
constexpr Vec2 kRewardButtonAt(240, 52);
// Quest card points (the picture is 420 × 190, its name strip along the top).
constexpr Vec2 kTitleAt(210, 156);
constexpr Vec2 kDescAt(210, 92);
constexpr float kDescWidth = 390;
constexpr Vec2 kGaugeAt(210, 30);

Label* label(Node* parent, float size, const Vec2& at, const Color4B& colour) {
    Label* made = Label::createWithTTF("", kFont, size);
    made->setTextColor(colour);
    made->setPosition(at);
    parent->addChild(made, 1);
    return made;
}

// `pattern` must hold exactly one %d, since one int is passed; snprintf cuts a result longer than
// 63 bytes.
std::string formatted(const char* pattern, int value) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

} // namespace

QuestCard QuestCard::build(Node* panel, const std::string& buttonFace, std::function<void()> onReward) {
    QuestCard card;
    card.guide = Sprite::create("sprite/npc_1.png");
    // Anchored at the bottom middle, so kGuideAt is where the picture stands, and another scale
    // would not lift it off that point.
    card.guide->setAnchorPoint(Vec2(0.5f, 0));
    card.guide->setScale(kGuideScale);
    card.guide->setPosition(kGuideAt);
    panel->addChild(card.guide, 1);
    card.speech = label(panel, 24, kSpeechAt, kTextBrown);
    card.speech->setDimensions(kSpeechWidth, 0);
    card.speech->setHorizontalAlignment(TextHAlignment::CENTER);

    card.questPanel = Sprite::create("sprite/quest_p.png");
    card.questPanel->setPosition(kQuestPanelAt);
    card.questPanel->setCascadeOpacityEnabled(true);
    panel->addChild(card.questPanel, 1);
    card.title = label(card.questPanel, 30, kTitleAt, kTextInk);
    card.desc = label(card.questPanel, 22, kDescAt, kTextInk);
    card.desc->setDimensions(kDescWidth, 0);
    card.desc->setHorizontalAlignment(TextHAlignment::CENTER);

    card.gaugeFrame = Sprite::create("sprite/quest_upgrade_1.png");
    card.gaugeFrame->setPosition(kGaugeAt);
    // Needed besides the card's own setting: without it a fade of the card would stop at the frame
    // and leave the gauge and its number opaque.
    card.gaugeFrame->setCascadeOpacityEnabled(true);
    card.questPanel->addChild(card.gaugeFrame, 1);
    card.gauge = ProgressTimer::create(Sprite::create("sprite/quest_upgrade_2.png"));
    card.gauge->setType(ProgressTimer::Type::BAR);
    // Midpoint x 0 with a change rate of 1 across and 0 down makes the bar grow from its left end
    // at full height: 40 percent shows the left 40 percent of the picture.
    card.gauge->setMidpoint(Vec2(0, 0.5f));
    card.gauge->setBarChangeRate(Vec2(1, 0));
    card.gauge->setPercentage(0);
    const Size frame = card.gaugeFrame->getContentSize();
    card.gauge->setPosition(frame.width / 2, frame.height / 2);
    card.gaugeFrame->addChild(card.gauge);
    card.gaugeText = label(card.gaugeFrame, 16, Vec2(frame.width / 2, frame.height / 2), Color4B::WHITE);
    card.gaugeText->enableOutline(kTextBrown, 2);

    card.rewardTitle = label(panel, 30, kRewardTitleAt, kRewardTitleColour);
    card.rewardTitle->setString("보상");
    card.reward = Sprite::create("sprite/icon_gold.png");
    card.reward->setPosition(kRewardPictureAt);
    panel->addChild(card.reward, 1);
    card.rewardText = label(panel, 20, kRewardTextAt, kTextBrown);
    // The text starts at x 208 however long it is and wraps by x 448, inside the 480-point panel.
    card.rewardText->setAnchorPoint(Vec2(0, 0.5f));
    card.rewardText->setDimensions(kRewardTextWidth, 0);

    card.stamp = Sprite::create("sprite/quest_omplete.png");
    card.stamp->setPosition(kStampAt);
    card.stamp->setVisible(false);
    // A child of the panel, not of the card, so kStampAt is in panel points; z 3 draws it over the
    // card (1) and the button (2).
    panel->addChild(card.stamp, 3);

    card.rewardButton = NodeButton::create(buttonFace, std::move(onReward), nullptr, 0);
    card.rewardButton->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    card.rewardButton->setPosition(kRewardButtonAt);
    panel->addChild(card.rewardButton, 2);
    card.rewardWord = Sprite::create("sprite/font_5.png");
    const Size face = card.rewardButton->getContentSize();
    card.rewardWord->setPosition(face.width / 2, face.height / 2);
    card.rewardButton->addChild(card.rewardWord, 1);
    return card;
}

void QuestCard::showReward(const ObjectQuestDB* row, Sprite* picture, Label* text) {
    // Gold shown after an item would otherwise keep the item's anchor and its scale of 0.8, and
    // after a missing reward it would stay hidden.
    picture->setVisible(true);
    picture->setScale(1.0f);
    picture->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    text->setString("");
    // -1 stands for no quest and matches no known type, so `row` is read only in branches where it
    // is not null.
    const int type = row ? row->getRewardType() : -1;
    if (type == kRewardGold) {
        picture->setTexture("sprite/icon_gold.png");
        text->setString(formatted("%d 골드", row->getRewardAmount()));
        return;
    }
    if (type == kRewardCash) {
        picture->setTexture("sprite/icon_cash.png");
        text->setString(formatted("%d 보석", row->getRewardAmount()));
        return;
    }
    ObjectEquipDB* item = nullptr;
    if (type == kRewardItem) {
        const int id = row->getRewardReserveInt();
        auto& equips = *DataBase::getInstance()->getMapEquipDB();
        // An id absent from the table leaves `item` null, which ends in the hidden picture below.
        if (equips.contains(id)) item = equips.at(id);
    }
    if (!item) {
        picture->setVisible(false);
        return;
    }
    picture->setTexture("sprite/character/" + std::to_string(item->getEquipID()) + ".png");
    picture->setAnchorPoint(LayerPopUpQuestItem::itemAnchor(item));
    picture->setScale(kItemScale);
    text->setString(item->getEquipName());
}
