#pragma once

#include "data/DataProperty.h"
#include "ui/LayerPopUpBase.h"
#include "util/LifeToken.h"

#include <string>

namespace engine {
class Event;
class Label;
class LayerColor;
class ProgressTimer;
class Sprite;
class Touch;
} // namespace engine
class NodeButton;
class ObjectMemberQuest;
class ObjectQuestDB;

// The player's current quest: the coach's line, the quest's name and description, its progress gauge and its
// reward, and one button. The server hands out one quest at a time and counts its progress; the popup only
// shows the member quest list as it stands when it opens, and claims a finished quest's reward.
//
// The shown quest is the first of the list in progress (state 1) or finished (state 2). In progress, the
// button (닫기) only closes; finished, the gauge is full, the "완료" stamp falls onto the card, the button
// bounces and claims the reward. After a claim of gold or gems a message says how much, and its button
// brings the popup back if another quest has begun; an item reward opens the quest item popup instead, which
// brings it back when it closes.
//
// With no quest in state 1 or 2 (openers check the list first, but the list may change under them) it shows
// a card that says so, whose button closes it.
//
// It covers the screen (content 540 × 960, anchor in the middle); the menu places it at the screen's centre.
// Its pieces lie on the panel picture (480 × 680, centred), whose left edge is at screen x 30 and bottom at
// screen y 140. While the tutorial is at its quest step (tutorial state 2) the tutorial overlay drives the
// popup: its listener lets every touch through.
class LayerPopUpQuest : public LayerPopUpBase {
public:
    static constexpr const char* kTextNoQuest = "진행 중인 퀘스트가 없습니다";
    static constexpr const char* kTextNoQuestGuide = "지금은 진행할\n퀘스트가 없어!";
    static constexpr const char* kTextGold = "%d골드를 획득하였습니다.";
    static constexpr const char* kTextCash = "%d보석을 획득하였습니다.";
    static constexpr int kRewardGold = 0, kRewardCash = 1, kRewardItem = 2;

    ENGINE_CREATE_FUNC(LayerPopUpQuest)
    bool init() override;
    ~LayerPopUpQuest() override;

    // Only when closed: reads the member's current quest and opens on it.
    void openPopUp();
    // The end of the opening for a quest in `state`: a finished quest's button bounces before the popup is
    // open.
    void openAnimation(int state);
    // Ignored when closed; a bounce or an opening under way stops.
    void closePopUp();
    // Closes (telling the tutorial, at its quest step) or, for a finished quest, claims its reward.
    void callBackButtonReward();
    void callBackItemRewardSuccess();
    void callBackFailure(const std::string& message);
    // Opens again when the member still has a quest not yet rewarded (state below 3). Asked while the popup
    // is still closing, it opens once the closing is over.
    void checkReOpenQuestPopUp();

    // Claims every touch while shown (none during the tutorial's quest step); acts only once open: the close
    // button first, then the reward button.
    bool onTouchBegan(engine::Touch* touch, engine::Event* event);

    void completeClose() override;

    // The member quest shown; null when there is none. Retained while shown: an answer may replace the list.
    virtual ObjectMemberQuest* getObjectMemberQuest() const { return objectMemberQuest; }
    // The quest whose reward was asked for, -1 before.
    DATA_PROPERTY(int, questID, QuestID)
    // Children, so only links.
    DATA_PROPERTY(engine::LayerColor*, layerBackground, LayerBackground)
    DATA_PROPERTY(engine::Sprite*, spritePanel, SpritePanel)
    DATA_PROPERTY(NodeButton*, nodeButtonClose, NodeButtonClose)
    DATA_PROPERTY(engine::Sprite*, spriteGuide, SpriteGuide)
    DATA_PROPERTY(engine::Label*, labelGuide, LabelGuide)
    DATA_PROPERTY(engine::Sprite*, spriteQuestPanel, SpriteQuestPanel)
    DATA_PROPERTY(engine::Label*, labelTitle, LabelTitle)
    DATA_PROPERTY(engine::Label*, labelDesc, LabelDesc)
    DATA_PROPERTY(engine::Sprite*, spriteReward, SpriteReward)
    DATA_PROPERTY(engine::Label*, labelRewardTitle, LabelRewardTitle)
    DATA_PROPERTY(engine::Label*, labelReward, LabelReward)
    DATA_PROPERTY(engine::Sprite*, spriteGaugeFrame, SpriteGaugeFrame)
    DATA_PROPERTY(engine::ProgressTimer*, progressGauge, ProgressGauge)
    DATA_PROPERTY(engine::Label*, labelGauge, LabelGauge)
    DATA_PROPERTY(engine::Sprite*, spriteStamp, SpriteStamp)
    DATA_PROPERTY(NodeButton*, nodeButtonReward, NodeButtonReward)
    DATA_PROPERTY(engine::Sprite*, spriteRewardWord, SpriteRewardWord)

public:
    // The state of the quest shown (1 or 2), 0 for the card without a quest.
    int getShownState() const { return shownState; }

protected:
    LayerPopUpQuest() = default;
    void onCloseAnimationEnd() override;

private:
    void showQuest(ObjectMemberQuest* quest, ObjectQuestDB* row);
    void showNoQuest();
    void showReward(ObjectQuestDB* row);

    void setShownQuest(ObjectMemberQuest* quest);

    ObjectMemberQuest* objectMemberQuest = nullptr;
    int shownState = 0;
    bool closing = false;
    bool reopenWhenClosed = false;
    // Answers and reopenings may come after the menu has let the popup go.
    LifeToken life;
};
