/*
 * Shows the player's current quest on a panel, claims its reward once it is finished and brings
 * itself back when another quest waits. Opening takes one record from the member's list, joins it
 * with its table row and fills the card; shownState, set at that moment, decides whether the
 * button bounces in and whether a press claims or closes. A successful claim drops the record,
 * starts the closing and hands over to a message or the item popup. A reopening asked for during
 * the closing is kept as a flag until the closing completes.
 */
#include "rewards/LayerPopUpQuest.h"

#include "api/ApplicationManager.h"
#include "data/DataBase.h"
#include "data/ObjectEquipDB.h"
#include "data/ObjectMemberData.h"
#include "data/ObjectMemberQuest.h"
#include "data/ObjectQuestDB.h"
#include "data/UserData.h"
#include "engine/Director.h"
#include "engine/Scheduler.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/event/EventListener.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "rewards/LayerPopUpQuestItem.h"
#include "rewards/QuestCard.h"
#include "ui/GameManager.h"
#include "ui/LayerPopUpCommon.h"
#include "ui/LayerToastMessage.h"
#include "ui/MenuHub.h"
#include "ui/NodeButton.h"
#include "ui/TutorialHooks.h"
#include "util/CommonUtil.h"

#include <algorithm>
#include <cstdio>

using namespace engine;

namespace {

constexpr Size kScreen(540, 960);
constexpr uint8_t kDimOpacity = 150;
constexpr int kQuestRunning = 1, kQuestDone = 2, kQuestRewarded = 3;

// Panel points (the picture is 480 × 680): the coach's inset spans y 414–604, the quest card sits between it
// and the reward inset (y 100–200), the button below.
constexpr Vec2 kCloseAt(448, 648);
// Quest card points (the picture is 420 × 190, its name strip along the top).

constexpr float kPanelSeconds = 0.1f;
constexpr float kSmallScale = 0.8f;
// The stamp waits 0.1 s, then shrinks from three times its size for 0.3 s, so it lands about 0.4 s
// after the opening starts, when the panel has already been at full size for 0.3 s.
constexpr float kStampDelay = 0.1f, kStampSeconds = 0.3f, kStampFromScale = 3.0f, kStampEaseRate = 2.0f;
constexpr int kOpenTag = 0x717565; // the panel's opening and the button's bounce, so a close can stop them

// The quest texts carry a line break as two characters, a backslash and an n, which a label would
// print as they are; each pair becomes one real newline.
std::string lineBreaks(const std::string& text) {
    return CommonUtil::replaceAll(text, "\\n", "\n");
}

// The pattern must take exactly one int. A result longer than the buffer is cut at 95 bytes, not
// written past its end.
std::string formatted(const char* pattern, int value) {
    char text[96];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

// A new face for a button; the button takes the face's size.
void setFace(NodeButton* button, const char* file) {
    button->getSpriteButtonFrame()->setTexture(file);
    button->setContentSize(button->getSpriteButtonFrame()->getContentSize());
}

} // namespace

LayerPopUpQuest::~LayerPopUpQuest() {
    safeRelease(objectMemberQuest);
}

void LayerPopUpQuest::setShownQuest(ObjectMemberQuest* quest) {
    // Retaining comes before releasing, so passing the quest already held cannot destroy it in
    // between. Null just lets the held one go.
    if (quest) quest->retain();
    safeRelease(objectMemberQuest);
    objectMemberQuest = quest;
}

bool LayerPopUpQuest::init() {
    if (!LayerPopUpBase::init()) return false;
    setContentSize(kScreen);
    questID = -1;

    layerBackground = LayerColor::create(Color4B(0, 0, 0, kDimOpacity), kScreen.width, kScreen.height);
    addChild(layerBackground);

    spritePanel = Sprite::create("sprite/quest_popup.png");
    spritePanel->setPosition(kScreen.width / 2, kScreen.height / 2);
    // The opening animates only the panel's opacity; cascading carries that fade to the pieces
    // lying on it.
    spritePanel->setCascadeOpacityEnabled(true);
    addChild(spritePanel, 1);

    nodeButtonClose = NodeButton::create(
        "sprite/btn_cancel.png", [this] { closePopUp(); }, nullptr, 0);
    nodeButtonClose->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    nodeButtonClose->setPosition(kCloseAt);
    spritePanel->addChild(nodeButtonClose, 2);

    // One button serves both uses: callBackButtonReward looks at shownState when pressed to choose
    // between claiming and closing.
    const QuestCard card = QuestCard::build(spritePanel, "sprite/btn_24.png", [this] { callBackButtonReward(); });
    spriteGuide = card.guide;
    labelGuide = card.speech;
    spriteQuestPanel = card.questPanel;
    labelTitle = card.title;
    labelDesc = card.desc;
    spriteGaugeFrame = card.gaugeFrame;
    progressGauge = card.gauge;
    labelGauge = card.gaugeText;
    labelRewardTitle = card.rewardTitle;
    spriteReward = card.reward;
    labelReward = card.rewardText;
    spriteStamp = card.stamp;
    nodeButtonReward = card.rewardButton;
    spriteRewardWord = card.rewardWord;

    listenToTouches([this](Touch* touch, Event* event) { return onTouchBegan(touch, event); });
    setVisible(false);
    return true;
}

void LayerPopUpQuest::openPopUp() {
    if (!readyOpen()) return;
    reopenWhenClosed = false;
    closing = false;
    setVisible(true);
    // The tutorial's overlay, above the popup, takes the touches at its quest step.
    getTouchListener()->setEnabled(true);
    getTouchListener()->setSwallowTouches(!TutorialHooks::drivesMenu());
    // The popup itself stands at full opacity and size from the start. Only the panel is animated,
    // so the dimmed background is there at once.
    setOpacity(255);
    setScale(1);
    spritePanel->stopAllActionsByTag(kOpenTag);
    spritePanel->setOpacity(0);
    spritePanel->setScale(kSmallScale);

    const bool man = UserData::getInstance()->getObjectMemberData()->getGender() != 0;
    spriteGuide->setTexture(man ? "sprite/npc_1.png" : "sprite/npc_2.png");

    // Drops the quest of the previous opening first, so that finding none in the list leaves null
    // and not an old record.
    setShownQuest(nullptr);
    ObjectQuestDB* row = nullptr;
    for (ObjectMemberQuest* quest : *UserData::getInstance()->getListMemberQuest()) {
        if (quest->getState() != kQuestRunning && quest->getState() != kQuestDone) continue;
        auto& table = *DataBase::getInstance()->getMapQuestDB();
        // An id missing from the table leaves row null and the search still ends here: later
        // quests in the list are not tried.
        if (table.contains(quest->getQuestID())) row = table.at(quest->getQuestID());
        setShownQuest(quest);
        break;
    }
    // A quest the table does not describe cannot be shown; it counts as none.
    if (objectMemberQuest && row)
        showQuest(objectMemberQuest, row);
    else
        showNoQuest();

    // The callback gets its own copy, so the end of the opening acts on the state this opening was
    // filled with.
    const int state = shownState;
    Action* open = Sequence::create(Spawn::create(ScaleTo::create(kPanelSeconds, 1.0f), FadeIn::create(kPanelSeconds)),
                                    CallFunc::create([this, state] { openAnimation(state); }));
    open->setTag(kOpenTag);
    spritePanel->runAction(open);
}

void LayerPopUpQuest::showQuest(ObjectMemberQuest* quest, ObjectQuestDB* row) {
    shownState = quest->getState();
    labelTitle->setString(lineBreaks(row->getQuestName()));
    labelDesc->setString(lineBreaks(row->getQuestDesc1()));
    spriteGaugeFrame->setVisible(true);
    const int goal = row->getQuestGoal();
    // A bounce or a stamp from an earlier opening would otherwise go on changing the scale and
    // opacity set below.
    nodeButtonReward->stopAllActionsByTag(kOpenTag);
    spriteStamp->stopAllActions();
    if (shownState == kQuestRunning) {
        labelGuide->setString(lineBreaks(row->getQuestDesc2()));
        setFace(nodeButtonReward, "sprite/btn_24.png");
        nodeButtonReward->setScale(1.0f);
        spriteRewardWord->setVisible(false);
        // The upper bound is kept at 0 or more because std::clamp needs its bounds in order. With
        // goal 5, progress 2 fills 40 percent and progress 7 is held at 5, a full gauge; a goal of
        // 0 or less gives an empty gauge and avoids the division.
        const int progress = std::clamp(quest->getProgress(), 0, std::max(goal, 0));
        progressGauge->setPercentage(goal > 0 ? 100.0f * static_cast<float>(progress) / static_cast<float>(goal) : 0);
        char text[32];
        std::snprintf(text, sizeof text, "%d/%d", quest->getProgress(), goal);
        labelGauge->setString(text);
        spriteStamp->setVisible(false);
    } else {
        labelGuide->setString(lineBreaks(row->getQuestDesc3()));
        setFace(nodeButtonReward, "sprite/btn_12.png");
        const Size face = nodeButtonReward->getContentSize();
        // The word is centred on the new face, so this has to follow setFace, which changes the
        // button's size.
        spriteRewardWord->setPosition(face.width / 2, face.height / 2);
        // The button stays invisible at scale 0 until openAnimation makes it grow; without that
        // bounce it would never appear.
        nodeButtonReward->setScale(0);
        spriteRewardWord->setVisible(true);
        progressGauge->setPercentage(100);
        char text[32];
        std::snprintf(text, sizeof text, "%d/%d", goal, goal);
        labelGauge->setString(text);
        spriteStamp->setVisible(true);
        spriteStamp->setScale(kStampFromScale);
        spriteStamp->setOpacity(0);
        spriteStamp->runAction(
            Sequence::create(DelayTime::create(kStampDelay),
                             Spawn::create(EaseIn::create(FadeIn::create(kStampSeconds), kStampEaseRate),
                                           EaseIn::create(ScaleTo::create(kStampSeconds, 1.0f), kStampEaseRate))));
    }
    showReward(row);
}

void LayerPopUpQuest::showReward(ObjectQuestDB* row) {
    QuestCard::showReward(row, spriteReward, labelReward);
}

void LayerPopUpQuest::showNoQuest() {
    // State 0 makes openAnimation skip the bounce and the button only close, even when a record
    // without a table row is still held.
    shownState = 0;
    labelGuide->setString(kTextNoQuestGuide);
    labelTitle->setString("퀘스트");
    labelDesc->setString(kTextNoQuest);
    spriteGaugeFrame->setVisible(false);
    spriteStamp->stopAllActions();
    spriteStamp->setVisible(false);
    spriteReward->setVisible(false);
    labelReward->setString("없음");
    nodeButtonReward->stopAllActionsByTag(kOpenTag);
    setFace(nodeButtonReward, "sprite/btn_24.png");
    nodeButtonReward->setScale(1.0f);
    spriteRewardWord->setVisible(false);
}

void LayerPopUpQuest::openAnimation(int state) {
    if (state != kQuestDone) {
        completeOpen();
        return;
    }
    // The swings shrink around full size and last 0.78 s together. completeOpen comes only at
    // their end, so a finished quest's popup accepts presses about 0.88 s after opening starts,
    // against 0.1 s for the other cards.
    Action* bounce = Sequence::create(ScaleTo::create(0.3f, 1.2f), ScaleTo::create(0.16f, 0.8f),
                                      ScaleTo::create(0.13f, 1.1f), ScaleTo::create(0.11f, 0.9f),
                                      ScaleTo::create(0.08f, 1.0f), CallFunc::create([this] { completeOpen(); }));
    bounce->setTag(kOpenTag);
    nodeButtonReward->runAction(bounce);
}

void LayerPopUpQuest::closePopUp() {
    if (!readyClose()) return;
    // An opening cut short must not report the popup open afterwards.
    spritePanel->stopAllActionsByTag(kOpenTag);
    // This may leave the button at any scale between swings; the next opening sets it afresh in
    // showQuest or showNoQuest.
    nodeButtonReward->stopAllActionsByTag(kOpenTag);
    // Lets checkReOpenQuestPopUp tell a closing under way from the other states that are not
    // closed.
    closing = true;
    runCloseAnimation();
}

void LayerPopUpQuest::onCloseAnimationEnd() {
    // openPopUp sets swallowing again for each opening.
    getTouchListener()->setSwallowTouches(false);
}

void LayerPopUpQuest::completeClose() {
    LayerPopUpBase::completeClose();
    closing = false;
    if (!reopenWhenClosed) return;
    reopenWhenClosed = false;
    // Not from inside the closing's own action: the next frame opens it.
    Director::getInstance()->getScheduler()->performFunctionInMainThread(life.whileAlive([this] { openPopUp(); }));
}

bool LayerPopUpQuest::onTouchBegan(Touch* touch, Event*) {
    if (TutorialHooks::drivesMenu()) return false;
    // While the panel is opening or closing the touch is claimed without effect, so it neither
    // presses a button here nor reaches what lies below.
    if (getState() != kStateOpen) return true;
    const Vec2 point = touch->getLocation();
    if (CommonUtil::contains(nodeButtonClose, point))
        nodeButtonClose->pushButton();
    else if (CommonUtil::contains(nodeButtonReward, point))
        nodeButtonReward->pushButton();
    return true;
}

void LayerPopUpQuest::callBackButtonReward() {
    if (shownState != kQuestDone || !objectMemberQuest) {
        if (TutorialHooks* tutorial = TutorialHooks::runningInMenu()) tutorial->tutorialPopUpQuest();
        closePopUp();
        return;
    }
    // The id is kept on its own because the record is released when the answer comes, and the
    // reward is looked up by this id afterwards.
    questID = objectMemberQuest->getQuestID();
    ApplicationManager::getInstance()->protocolMemberQuestRewardU(
        life, [this] { callBackItemRewardSuccess(); },
        [this](const std::string& message) { callBackFailure(message); });
}

void LayerPopUpQuest::callBackItemRewardSuccess() {
    // The answer has replaced the quest list: the record shown is no longer the member's.
    setShownQuest(nullptr);
    MenuHub* menu = MenuHub::running();
    if (menu) {
        menu->uppdateGoldCash();
        menu->updateCharacterInfo();
        menu->refreshStadiumQuest();
    }
    // Closing starts before the reward is announced. Branches below that ask for the reopening at
    // once therefore find the closing under way and only set the flag.
    closePopUp();

    auto& table = *DataBase::getInstance()->getMapQuestDB();
    ObjectQuestDB* row = table.contains(questID) ? table.at(questID) : nullptr;
    // With no table row the type is -1, which matches none of the rewards, so the last branch runs
    // and row is not read.
    const int type = row ? row->getRewardType() : -1;
    LayerPopUpCommon* dialog = GameManager::getInstance()->getLayerPopUpCommon();
    // The message may be dismissed after this popup is gone; the life token then keeps the call
    // from reaching it.
    auto reopen = life.whileAlive([this] { checkReOpenQuestPopUp(); });
    if (type == kRewardGold) {
        dialog->openPopUp(formatted(kTextGold, row->getRewardAmount()), reopen);
    } else if (type == kRewardCash) {
        dialog->openPopUp(formatted(kTextCash, row->getRewardAmount()), reopen);
    } else if (type == kRewardItem) {
        auto& equips = *DataBase::getInstance()->getMapEquipDB();
        const int item = row->getRewardReserveInt();
        // Without a running menu, or with an item the equipment table lacks, there is no item
        // popup to bring this one back, so the check is made directly.
        LayerPopUpQuestItem* itemPopUp = menu ? menu->getLayerPopUpQuestItem() : nullptr;
        if (itemPopUp && equips.contains(item))
            itemPopUp->openPopUp(equips.at(item));
        else
            checkReOpenQuestPopUp();
    } else {
        checkReOpenQuestPopUp();
    }
}

void LayerPopUpQuest::callBackFailure(const std::string& message) {
    GameManager::getInstance()->getLayerToastMessage()->showMessage(message);
}

void LayerPopUpQuest::checkReOpenQuestPopUp() {
    auto* quests = UserData::getInstance()->getListMemberQuest();
    // An empty list or one with only rewarded quests ends here, and the popup stays closed.
    const bool more = std::any_of(quests->begin(), quests->end(),
                                  [](ObjectMemberQuest* quest) { return quest->getState() < kQuestRewarded; });
    if (!more) return;
    if (getState() == kStateClosed)
        openPopUp();
    else if (closing)
        reopenWhenClosed = true;
}
