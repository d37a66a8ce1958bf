#pragma once

#include <functional>
#include <string>

namespace engine {
class Label;
class Node;
class ProgressTimer;
class Sprite;
} // namespace engine
class NodeButton;
class ObjectQuestDB;

// The quest card that the quest popup and the tutorial's quest card both draw on their 480 × 680 panel
// ("sprite/quest_popup.png"): the coach and his words, the quest panel with its title, description and gauge,
// the reward, the stamp and the reward button. Every part is a child of the panel (or of a part), so the
// popups only keep links.
struct QuestCard {
    engine::Sprite* guide = nullptr;
    engine::Label* speech = nullptr;
    engine::Sprite* questPanel = nullptr;
    engine::Label* title = nullptr;
    engine::Label* desc = nullptr;
    engine::Sprite* gaugeFrame = nullptr;
    engine::ProgressTimer* gauge = nullptr;
    engine::Label* gaugeText = nullptr;
    engine::Label* rewardTitle = nullptr;
    engine::Sprite* reward = nullptr;
    engine::Label* rewardText = nullptr;
    engine::Sprite* stamp = nullptr; // hidden
    NodeButton* rewardButton = nullptr;
    engine::Sprite* rewardWord = nullptr; // the word on the reward button

    // Builds the parts onto `panel`; the reward button wears `buttonFace` and runs `onReward`.
    static QuestCard build(engine::Node* panel, const std::string& buttonFace, std::function<void()> onReward);

    // The reward of a quest: gold or gems with their amount, or the item's picture and name; nothing for no
    // quest, an unknown reward type or an item the table does not know.
    static void showReward(const ObjectQuestDB* row, engine::Sprite* picture, engine::Label* text);
};
