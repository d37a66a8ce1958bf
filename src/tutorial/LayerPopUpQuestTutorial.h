#pragma once

#include "data/DataProperty.h"
#include "ui/LayerPopUpBase.h"
#include "util/LifeToken.h"

#include <string>

namespace engine {
class Label;
class LayerColor;
class ProgressTimer;
class Sprite;
} // namespace engine
class NodeButton;
class ObjectMemberQuest;

// The tutorial's quest card (stage 2): the member's first or second quest shown as done, with the coach's
// line, the "good" stamp, the full gauge and the reward, and one reward button. Card 1 only closes; card 2
// asks the server for the tutorial reward (protocolMemberDataTutorialClearU), which ends the tutorial on the
// server, and tells the overlay when it is paid. The overlay drives the card: its own listener only keeps the
// touches from what lies below.
//
// The panel is the quest popup's (480 × 680, centred on the 540 × 960 layer) with the same places.
class LayerPopUpQuestTutorial : public LayerPopUpBase {
public:
    static constexpr int kRewardGold = 0, kRewardCash = 1, kRewardItem = 2;

    ENGINE_CREATE_FUNC(LayerPopUpQuestTutorial)
    ~LayerPopUpQuestTutorial() override;
    bool init() override;

    // Only when closed: the member quest at position questIndex - 1 of the member's list.
    void openPopUp(int questIndex);
    // The end of the opening: for the two tutorial cards the reward button bounces first.
    void openAnimation(int mode);
    void closePopUp();
    void callBackButtonReward();
    void callBackItemRewardSuccess();
    void callBackFailure(const std::string& message);
    // Opens the menu's quest list when a quest of the member is not yet rewarded.
    void checkReOpenQuestPopUp();

    DATA_PROPERTY(engine::LayerColor*, layerBlind, LayerBlind)
    DATA_PROPERTY(engine::Sprite*, spriteBackground, SpriteBackground)
    DATA_PROPERTY(int, questIndex, QuestIndex)
    DATA_PROPERTY(ObjectMemberQuest*, objectMemberQuest, ObjectMemberQuest)
    DATA_PROPERTY(engine::Sprite*, spriteNPC, SpriteNPC)
    DATA_PROPERTY(engine::Label*, labelNPC, LabelNPC)
    DATA_PROPERTY(engine::Sprite*, spriteQuestBackground, SpriteQuestBackground)
    DATA_PROPERTY(engine::Label*, labelTitle, LabelTitle)
    DATA_PROPERTY(engine::Label*, labelDesc, LabelDesc)
    DATA_PROPERTY(engine::Sprite*, spriteGauageFrame, SpriteGauageFrame)
    DATA_PROPERTY(engine::ProgressTimer*, progressGauage, ProgressGauage)
    DATA_PROPERTY(engine::Label*, labelGauage, LabelGauage)
    DATA_PROPERTY(engine::Sprite*, spriteGood, SpriteGood)
    DATA_PROPERTY(engine::Sprite*, spriteReward, SpriteReward)
    DATA_PROPERTY(engine::Label*, labelRewardTitle, LabelRewardTitle)
    DATA_PROPERTY(engine::Label*, labelRewardDesc, LabelRewardDesc)
    DATA_PROPERTY(NodeButton*, nodeButtonReward, NodeButtonReward)
    DATA_PROPERTY(engine::Sprite*, spriteRewardFont, SpriteRewardFont)
    DATA_PROPERTY(int, questID, QuestID)

protected:
    LayerPopUpQuestTutorial() = default;

private:
    void showQuest();
    // The tutorial reward is on its way to the server.
    bool requesting = false;
    LifeToken life;
};
