#include "tutorial/LayerPopUpQuestTutorial.h"

#include "api/ApplicationManager.h"
#include "app/GameManager.h"
#include "app/SceneMenu.h"
#include "data/DataBase.h"
#include "data/ObjectMemberQuest.h"
#include "data/ObjectQuestDB.h"
#include "data/UserData.h"
#include "lobby/LayerMenu.h"
#include "lobby/NodeStadium.h"
#include "rewards/LayerPopUpQuest.h"
#include "rewards/LayerPopUpQuestItem.h"
#include "tutorial/LayerTutorial.h"
#include "ui/CommonUtil.h"
#include "ui/LayerToastMessage.h"
#include "ui/NodeButton.h"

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
const char* const kFont = "font/BM-HANNA.ttf";
constexpr Size kScreen(540, 960);
constexpr uint8_t kDimOpacity = 150;
const Color4B kTextBrown(122, 58, 0, 255);
const Color4B kTextInk(44, 74, 112, 255);

// Panel points (the picture is 480 × 680), as the quest popup lays them out.
constexpr Vec2 kGuideAt(108, 416);
constexpr float kGuideScale = 0.85f;
constexpr Vec2 kSpeechAt(322, 509);
constexpr float kSpeechWidth = 250;
constexpr Vec2 kQuestPanelAt(240, 307);
constexpr Vec2 kStampAt(398, 286);
constexpr Vec2 kRewardTitleAt(74, 150);
constexpr Vec2 kRewardPictureAt(170, 150);
constexpr Vec2 kRewardTextAt(208, 150);
constexpr float kRewardTextWidth = 240;
constexpr float kItemScale = 0.8f;
constexpr Vec2 kRewardButtonAt(240, 52);
constexpr Vec2 kTitleAt(210, 156);
constexpr Vec2 kDescAt(210, 92);
constexpr float kDescWidth = 390;
constexpr Vec2 kGaugeAt(210, 30);
constexpr int kOpenTag = 0x717574;

std::string lineBreaks(const std::string& text) { return CommonUtil::replaceAll(text, "\\n", "\n"); }

std::string formatted(const char* pattern, int a, int b = 0) {
    char text[96];
    std::snprintf(text, sizeof text, pattern, a, b);
    return text;
}

Label* label(Node* parent, float size, const Vec2& at, const Color4B& colour) {
    Label* made = Label::createWithTTF("", kFont, size);
    made->setTextColor(colour);
    made->setPosition(at);
    parent->addChild(made, 1);
    return made;
}

} // namespace

LayerPopUpQuestTutorial::~LayerPopUpQuestTutorial() { safeRelease(objectMemberQuest); }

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

    spriteNPC = Sprite::create("sprite/npc_1.png");
    spriteNPC->setAnchorPoint(Vec2(0.5f, 0));
    spriteNPC->setScale(kGuideScale);
    spriteNPC->setPosition(kGuideAt);
    spriteBackground->addChild(spriteNPC, 1);
    labelNPC = label(spriteBackground, 24, kSpeechAt, kTextBrown);
    labelNPC->setDimensions(kSpeechWidth, 0);
    labelNPC->setHorizontalAlignment(TextHAlignment::CENTER);

    spriteQuestBackground = Sprite::create("sprite/quest_p.png");
    spriteQuestBackground->setPosition(kQuestPanelAt);
    spriteQuestBackground->setCascadeOpacityEnabled(true);
    spriteBackground->addChild(spriteQuestBackground, 1);
    labelTitle = label(spriteQuestBackground, 30, kTitleAt, kTextInk);
    labelDesc = label(spriteQuestBackground, 22, kDescAt, kTextInk);
    labelDesc->setDimensions(kDescWidth, 0);
    labelDesc->setHorizontalAlignment(TextHAlignment::CENTER);

    spriteGauageFrame = Sprite::create("sprite/quest_upgrade_1.png");
    spriteGauageFrame->setPosition(kGaugeAt);
    spriteGauageFrame->setCascadeOpacityEnabled(true);
    spriteQuestBackground->addChild(spriteGauageFrame, 1);
    progressGauage = ProgressTimer::create(Sprite::create("sprite/quest_upgrade_2.png"));
    progressGauage->setType(ProgressTimer::Type::BAR);
    progressGauage->setMidpoint(Vec2(0, 0.5f));
    progressGauage->setBarChangeRate(Vec2(1, 0));
    const Size frame = spriteGauageFrame->getContentSize();
    progressGauage->setPosition(frame.width / 2, frame.height / 2);
    spriteGauageFrame->addChild(progressGauage);
    labelGauage = label(spriteGauageFrame, 16, Vec2(frame.width / 2, frame.height / 2), Color4B::WHITE);
    labelGauage->enableOutline(kTextBrown, 2);

    spriteGood = Sprite::create("sprite/quest_omplete.png");
    spriteGood->setPosition(kStampAt);
    spriteGood->setVisible(false);
    spriteBackground->addChild(spriteGood, 3);

    labelRewardTitle = label(spriteBackground, 30, kRewardTitleAt, Color4B(176, 106, 16, 255));
    labelRewardTitle->setString("보상");
    spriteReward = Sprite::create("sprite/icon_gold.png");
    spriteReward->setPosition(kRewardPictureAt);
    spriteBackground->addChild(spriteReward, 1);
    labelRewardDesc = label(spriteBackground, 20, kRewardTextAt, kTextBrown);
    labelRewardDesc->setAnchorPoint(Vec2(0, 0.5f));
    labelRewardDesc->setDimensions(kRewardTextWidth, 0);

    nodeButtonReward = NodeButton::create("sprite/btn_12.png", [this] { callBackButtonReward(); }, nullptr, 0);
    nodeButtonReward->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    nodeButtonReward->setPosition(kRewardButtonAt);
    spriteBackground->addChild(nodeButtonReward, 2);
    spriteRewardFont = Sprite::create("sprite/font_5.png");
    const Size face = nodeButtonReward->getContentSize();
    spriteRewardFont->setPosition(face.width / 2, face.height / 2);
    nodeButtonReward->addChild(spriteRewardFont, 1);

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
    ObjectMemberQuest* quest =
        index >= 1 && static_cast<size_t>(index) <= quests->size() ? quests->at(static_cast<size_t>(index - 1)) : nullptr;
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
        if (objectMemberQuest) objectMemberQuest->setProgress(1);
        spriteGood->setVisible(true);
        spriteGood->setScale(3);
        spriteGood->setOpacity(0);
        spriteGood->runAction(Sequence::create(
            DelayTime::create(0.1f), Spawn::create(EaseIn::create(FadeIn::create(0.3f), 2),
                                                   EaseIn::create(ScaleTo::create(0.3f, 1.0f), 2))));
        labelNPC->setString(row ? lineBreaks(row->getQuestDesc3()) : "");
        nodeButtonReward->getSpriteButtonFrame()->setTexture("sprite/btn_12.png");
        spriteRewardFont->setVisible(true);
        progressGauage->setPercentage(100);
        labelGauage->setString(formatted("%d/%d", goal, goal));
        nodeButtonReward->setScale(0);
    } else {
        labelNPC->setString(row ? lineBreaks(row->getQuestDesc2()) : "");
        progressGauage->setPercentage(0);
        labelGauage->setString(formatted("%d/%d", objectMemberQuest ? objectMemberQuest->getProgress() : 0, goal));
        nodeButtonReward->setScale(1);
    }

    spriteReward->setVisible(row != nullptr);
    spriteReward->setScale(1);
    spriteReward->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    labelRewardDesc->setString("");
    if (!row) return;
    switch (row->getRewardType()) {
    case kRewardGold:
        spriteReward->setTexture("sprite/icon_gold.png");
        labelRewardDesc->setString(formatted("%d 골드", row->getRewardAmount()));
        break;
    case kRewardCash:
        spriteReward->setTexture("sprite/icon_cash.png");
        labelRewardDesc->setString(formatted("%d 보석", row->getRewardAmount()));
        break;
    case kRewardItem: {
        auto& equips = *DataBase::getInstance()->getMapEquipDB();
        ObjectEquipDB* item = equips.contains(row->getRewardReserveInt()) ? equips.at(row->getRewardReserveInt()) : nullptr;
        if (!item) {
            spriteReward->setVisible(false);
            break;
        }
        spriteReward->setTexture("sprite/character/" + std::to_string(item->getEquipID()) + ".png");
        spriteReward->setAnchorPoint(LayerPopUpQuestItem::itemAnchor(item));
        spriteReward->setScale(kItemScale);
        labelRewardDesc->setString(item->getEquipName());
        break;
    }
    default:
        spriteReward->setVisible(false);
        break;
    }
}

void LayerPopUpQuestTutorial::openAnimation(int mode) {
    if (mode != 1 && mode != 2) {
        completeOpen();
        return;
    }
    Action* bounce = Sequence::create(ScaleTo::create(0.3f, 1.2f), ScaleTo::create(0.16f, 0.8f),
                                      ScaleTo::create(0.13f, 1.1f), ScaleTo::create(0.11f, 0.9f),
                                      ScaleTo::create(0.08f, 1.0f), CallFunc::create([this] { completeOpen(); }));
    bounce->setTag(kOpenTag);
    nodeButtonReward->runAction(bounce);
}

void LayerPopUpQuestTutorial::closePopUp() {
    if (!readyClose()) return;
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
    requesting = true;
    ApplicationManager::getInstance()->protocolMemberDataTutorialClearU(
        life.whileAlive([this] { callBackItemRewardSuccess(); }),
        life.whileAlive([this](const std::string& message) { callBackFailure(message); }));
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
    if (SceneMenu* scene = GameManager::getInstance()->getSceneMenu())
        if (LayerTutorial* tutorial = scene->getLayerTutorial()) tutorial->tutorialEnd();
    closePopUp();
}

void LayerPopUpQuestTutorial::callBackFailure(const std::string& message) {
    requesting = false;
    if (LayerToastMessage* toast = GameManager::getInstance()->getLayerToastMessage()) toast->showMessage(message);
}

void LayerPopUpQuestTutorial::checkReOpenQuestPopUp() {
    for (ObjectMemberQuest* quest : *UserData::getInstance()->getListMemberQuest()) {
        if (quest->getState() > 2) continue;
        if (LayerMenu* menu = LayerMenu::running()) menu->getLayerPopUpQuest()->openPopUp();
        return;
    }
}
