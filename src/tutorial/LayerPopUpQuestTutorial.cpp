/*
 * Shows one quest as a popup card and handles its single reward button. openPopUp picks the quest,
 * showQuest fills the widgets that init took from QuestCard, and openAnimation ends the opening.
 * The number in questIndex steers the whole path: it selects the list entry, the finished look,
 * the button's bounce and what a press does. A paid reward refreshes the menu and moves the
 * tutorial overlay on before the card closes.
 */
#include "tutorial/LayerPopUpQuestTutorial.h"

#include "api/ApplicationManager.h"
#include "data/DataBase.h"
#include "data/ObjectMemberQuest.h"
#include "data/ObjectQuestDB.h"
#include "data/UserData.h"
#include "lobby/LayerMenu.h"
#include "lobby/NodeStadium.h"
#include "rewards/LayerPopUpQuest.h"
#include "rewards/LayerPopUpQuestItem.h"
#include "rewards/QuestCard.h"
#include "tutorial/LayerTutorial.h"
#include "ui/GameManager.h"
#include "ui/LayerToastMessage.h"
#include "ui/NodeButton.h"
#include "util/CommonUtil.h"

#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"

#include <cstdio>

using namespace engine;

namespace {
constexpr Size kScreen(540, 960);
constexpr uint8_t kDimOpacity = 150;

// Marks both the panel's opening and the button's bounce, so closePopUp can stop them without
// touching other actions on those nodes.
constexpr int kOpenTag = 0x717574;

// Replaces a backslash followed by the letter n, two characters in the quest texts, with one real
// line break.
std::string lineBreaks(const std::string& text) {
    return CommonUtil::replaceAll(text, "\\n", "\n");
}

// A pattern with one placeholder ignores b. Text beyond 95 characters is cut, as snprintf needs
// the last byte for the terminator.
std::string formatted(const char* pattern, int a, int b = 0) {
    char text[96];
    std::snprintf(text, sizeof text, pattern, a, b);
    return text;
}

} // namespace

LayerPopUpQuestTutorial::~LayerPopUpQuestTutorial() {
    safeRelease(objectMemberQuest);
}

bool LayerPopUpQuestTutorial::init() {
    if (!LayerPopUpBase::init()) return false;
    setContentSize(kScreen);
    questIndex = 0;
    objectMemberQuest = nullptr;
    questID = -1;

    layerBlind = LayerColor::create(Color4B(0, 0, 0, kDimOpacity), kScreen.width, kScreen.height);
    addChild(layerBlind);
    spriteBackground = Sprite::create("sprite/quest_popup.png");
    spriteBackground->setPosition(kScreen.width / 2, kScreen.height / 2);
    spriteBackground->setCascadeOpacityEnabled(true);
    addChild(spriteBackground, 1);

    const QuestCard card = QuestCard::build(spriteBackground, "sprite/btn_12.png", [this] { callBackButtonReward(); });
    spriteNPC = card.guide;
    labelNPC = card.speech;
    spriteQuestBackground = card.questPanel;
    labelTitle = card.title;
    labelDesc = card.desc;
    spriteGauageFrame = card.gaugeFrame;
    progressGauage = card.gauge;
    labelGauage = card.gaugeText;
    spriteGood = card.stamp;
    labelRewardTitle = card.rewardTitle;
    spriteReward = card.reward;
    labelRewardDesc = card.rewardText;
    nodeButtonReward = card.rewardButton;
    spriteRewardFont = card.rewardWord;

    // The tutorial overlay above presses the card's button; nothing under the card hears a touch.
    listenToTouches([](Touch*, Event*) { return true; });
    setVisible(false);
    return true;
}

void LayerPopUpQuestTutorial::openPopUp(int index) {
    if (getState() != kStateClosed || !readyOpen()) return;
    questIndex = index;
    requesting = false;
    setVisible(true);
    setOpacity(255);
    setScale(1);
    spriteBackground->stopAllActionsByTag(kOpenTag);
    spriteBackground->setOpacity(0);
    spriteBackground->setScale(0.8f);

    const bool man = UserData::getInstance()->getObjectMemberData()->getGender() != 0;
    spriteNPC->setTexture(man ? "sprite/npc_1.png" : "sprite/npc_2.png");
    auto* quests = UserData::getInstance()->getListMemberQuest();
    // Positions count from 1, so index 1 reads element 0. Zero, a negative index or one past the
    // list gives no quest, and the card shows its fallback texts.
    ObjectMemberQuest* quest = index >= 1 && static_cast<size_t>(index) <= quests->size()
                                   ? quests->at(static_cast<size_t>(index - 1))
                                   : nullptr;
    // Retained before the old one is released: if both are the same object, the reverse order
    // could free it in between.
    if (quest) quest->retain();
    safeRelease(objectMemberQuest);
    objectMemberQuest = quest;
    showQuest();

    Action* open = Sequence::create(Spawn::create(ScaleTo::create(0.1f, 1.0f), FadeIn::create(0.1f)),
                                    CallFunc::create([this] { openAnimation(questIndex); }));
    open->setTag(kOpenTag);
    spriteBackground->runAction(open);
}

void LayerPopUpQuestTutorial::showQuest() {
    auto& table = *DataBase::getInstance()->getMapQuestDB();
    // A quest ID without a table row leaves row null, as a missing quest does; title, texts and
    // goal then take the defaults below.
    ObjectQuestDB* row = objectMemberQuest && table.contains(objectMemberQuest->getQuestID())
                             ? table.at(objectMemberQuest->getQuestID())
                             : nullptr;
    questID = objectMemberQuest ? objectMemberQuest->getQuestID() : -1;
    labelTitle->setString(row ? lineBreaks(row->getQuestName()) : "퀘스트");
    labelDesc->setString(row ? lineBreaks(row->getQuestDesc1()) : "");
    const int goal = row ? row->getQuestGoal() : 1;
    const bool tutorialCard = questIndex == 1 || questIndex == 2;
    spriteGood->stopAllActions();
    spriteGood->setVisible(false);
    if (tutorialCard) {
        // Changes the member's own quest object, the one in the list, not a copy for this card.
        // The gauge text does not depend on it: a goal of 3 reads 3/3.
        if (objectMemberQuest) objectMemberQuest->setProgress(1);
        spriteGood->setVisible(true);
        spriteGood->setScale(3);
        spriteGood->setOpacity(0);
        spriteGood->runAction(
            Sequence::create(DelayTime::create(0.1f), Spawn::create(EaseIn::create(FadeIn::create(0.3f), 2),
                                                                    EaseIn::create(ScaleTo::create(0.3f, 1.0f), 2))));
        labelNPC->setString(row ? lineBreaks(row->getQuestDesc3()) : "");
        nodeButtonReward->getSpriteButtonFrame()->setTexture("sprite/btn_12.png");
        spriteRewardFont->setVisible(true);
        progressGauage->setPercentage(100);
        labelGauage->setString(formatted("%d/%d", goal, goal));
        // Hidden by its scale until openAnimation bounces it up; the other branch sets 1 because
        // its cards get no bounce.
        nodeButtonReward->setScale(0);
    } else {
        labelNPC->setString(row ? lineBreaks(row->getQuestDesc2()) : "");
        progressGauage->setPercentage(0);
        labelGauage->setString(formatted("%d/%d", objectMemberQuest ? objectMemberQuest->getProgress() : 0, goal));
        nodeButtonReward->setScale(1);
    }

    QuestCard::showReward(row, spriteReward, labelRewardDesc);
}

void LayerPopUpQuestTutorial::openAnimation(int mode) {
    if (mode != 1 && mode != 2) {
        completeOpen();
        return;
    }
    // The bounce lasts 0.3 + 0.16 + 0.13 + 0.11 + 0.08 = 0.78 s. With the panel's 0.1 s,
    // completeOpen comes about 0.88 s after openPopUp.
    Action* bounce = Sequence::create(ScaleTo::create(0.3f, 1.2f), ScaleTo::create(0.16f, 0.8f),
                                      ScaleTo::create(0.13f, 1.1f), ScaleTo::create(0.11f, 0.9f),
                                      ScaleTo::create(0.08f, 1.0f), CallFunc::create([this] { completeOpen(); }));
    bounce->setTag(kOpenTag);
    nodeButtonReward->runAction(bounce);
}

void LayerPopUpQuestTutorial::closePopUp() {
    if (!readyClose()) return;
    // A press may come during the bounce, whose last step would call completeOpen on a card that
    // is already closing. So it is stopped and the button put back to full size.
    spriteBackground->stopAllActionsByTag(kOpenTag);
    nodeButtonReward->stopAllActionsByTag(kOpenTag);
    nodeButtonReward->setScale(1);
    runCloseAnimation();
}

void LayerPopUpQuestTutorial::callBackButtonReward() {
    if (getState() == kStateClosed) return;
    if (questIndex != 2) {
        closePopUp();
        return;
    }
    if (requesting) return;
    // Further presses are dropped until an answer, good or bad, clears the flag.
    requesting = true;
    ApplicationManager::getInstance()->protocolMemberDataTutorialClearU(
        life, [this] { callBackItemRewardSuccess(); },
        [this](const std::string& message) { callBackFailure(message); });
}

void LayerPopUpQuestTutorial::callBackItemRewardSuccess() {
    requesting = false;
    // The answer has replaced the quest list.
    safeRelease(objectMemberQuest);
    if (LayerMenu* menu = LayerMenu::running()) {
        menu->uppdateGoldCash();
        menu->updateCharacterInfo();
        if (NodeStadium* stadium = menu->getNodeStadium()) stadium->updateQuestState();
    }
    // The overlay reacts only while it waits at its step 17; at another step the answer just
    // closes the card.
    if (LayerTutorial* tutorial = LayerTutorial::runningInMenu()) tutorial->tutorialEnd();
    closePopUp();
}

void LayerPopUpQuestTutorial::callBackFailure(const std::string& message) {
    // The card stays open and the overlay stays at its step, so clearing the flag lets the player
    // press again.
    requesting = false;
    if (LayerToastMessage* toast = GameManager::getInstance()->getLayerToastMessage()) toast->showMessage(message);
}

void LayerPopUpQuestTutorial::checkReOpenQuestPopUp() {
    for (ObjectMemberQuest* quest : *UserData::getInstance()->getListMemberQuest()) {
        // States above 2 are passed over. The first quest at 2 or below ends the loop, so several
        // of them still open the list once.
        if (quest->getState() > 2) continue;
        if (LayerMenu* menu = LayerMenu::running()) menu->getLayerPopUpQuest()->openPopUp();
        return;
    }
}
