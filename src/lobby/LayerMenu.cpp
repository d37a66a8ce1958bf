/*
 * Builds the menu screen in init() and then drives it from touches, keys, API answers and the
 * arrival timer. Tab choices from the bar, the keys and the cash button meet in
 * updateBottomMenuType(), which may wait for the server before selectTab() swaps the page. Arrival
 * runs from onEnterTransitionDidFinish() through arrivalSteps() to arrivalRewards(), and
 * layerPlayState holds back touches until the middle step. menuType decides which page receives
 * input, so it changes in selectTab() together with what is visible. Amounts, badges and the
 * portrait are read from UserData on every refresh rather than cached here.
 */
#include "lobby/LayerMenu.h"

#include "api/ApplicationManager.h"
#include "data/DataBase.h"
#include "data/ObjectArenaDB.h"
#include "data/ObjectConfigDB.h"
#include "data/UserData.h"
#include "lobby/NodeStadium.h"
#include "race/NodeCharacter.h"
#include "rewards/LayerPopUpAttendance.h"
#include "rewards/LayerPopUpMedalBox.h"
#include "rewards/LayerPopUpQuest.h"
#include "rewards/LayerPopUpQuestItem.h"
#include "rewards/LayerPopUpRanking.h"
#include "rewards/NodeGiftBox.h"
#include "settings/LayerPopUpSetting.h"
#include "shop/LayerPopUpItemUpgrade.h"
#include "shop/NodeShop.h"
#include "store/LayerPopUpGoldChange.h"
#include "store/LayerPopUpStore.h"
#include "store/LayerPopUpStoreItem.h"
#include "store/NodeStore.h"
#include "training/LayerPopUpTraining.h"
#include "training/NodeTraining.h"
#include "ui/GameKeys.h"
#include "ui/GameManager.h"
#include "ui/LayerPopUpBase.h"
#include "ui/LayerPopUpCommon.h"
#include "ui/LayerToastMessage.h"
#include "ui/NodeButton.h"
#include "util/CommonUtil.h"

#include "engine/Director.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

#include <cstdio>

using namespace engine;

namespace {

const char* const kFont = "font/BM-HANNA.ttf";
const char* const kTextQuit = "종료하시겠습니까?";

// One row per tab, where row i describes tab i + 1. The x is in the coordinates of spriteBottom,
// the parent of both the icon and the label.
struct Tab {
    const char* icon;
    const char* label;
    float x;
    const char* background;
};
const Tab kTabs[LayerMenu::kTabCount] = {
    {"sprite/icon_stadium.png", "경기장", 54, "sprite/bg_0.jpg"},
    {"sprite/icon_character.png", "캐릭터", 162, "sprite/bg_2.jpg"},
    {"sprite/icon_training.png", "트레이닝", 270, "sprite/bg_0.jpg"},
    {"sprite/icon_shop.png", "상점", 378, "sprite/bg_0.jpg"},
    {"sprite/icon_challenger.png", "선물", 487, "sprite/bg_0.jpg"},
};
// Five tabs of 108 fill the 540 wide layout. The x values in kTabs sit at about the middle of
// each, for example 108 + 54 = 162 for the second, so a change to the width or the number of tabs
// has to be made in both places.
constexpr float kTabWidth = 108;
constexpr float kBottomBarTop = 90; // touches below this y are the tab bar's
const Color4B kTabLabelIdle(130, 205, 247, 255);

// Lifts the badges above the icons and labels, which are added to the same bar with the default z.
constexpr int kZBadge = 2;

// The configuration entry with the advertisement box's cool-down, in milliseconds.
constexpr int kConfigAdBoxCoolDown = 11;
// A member who has finished the tutorial.
constexpr int kGradeTutorialDone = 2;
// In arena 1, seven advertisements in ten arrivals.
constexpr int kAdDrawCeiling = 69;
const char* const kArrivalWaitKey = "arrivalWaitsForPopUps";

// Anchored at its right edge, so a longer amount grows to the left from x 250 and stays clear of
// the "+" button centred at 268. The digits are a placeholder until uppdateGoldCash() runs in
// onEnter().
Label* counterLabel(Sprite* panel) {
    Label* label = Label::createWithTTF("999999", kFont, 20);
    label->setAnchorPoint(Vec2(1, 0.5f));
    label->setPosition(Vec2(250, 15));
    panel->addChild(label);
    return label;
}

// The reference taken by keep is what holds a closed popup, since it is not added to the layer
// here. The plain pointers in the members stay valid only as long as that vector does.
template <class T> T* centredPopUp(RefVector<Ref>& keep) {
    T* popup = T::create();
    popup->setAnchorPoint(Vec2(0.5f, 0.5f));
    popup->setPosition(Vec2(270, 480));
    keep.pushBack(popup);
    return popup;
}

} // namespace

LayerMenu::~LayerMenu() {
    // onExit() has normally removed this listener already, so removeListener() is called a second
    // time here and has to accept that.
    ApplicationManager::getInstance()->removeListener(this);
    // The listeners' callbacks capture this, so they must leave the dispatcher before the layer is
    // gone. The references taken in init() keep both pointers valid up to the safeRelease() calls.
    if (touchListener) _eventDispatcher->removeEventListener(touchListener);
    if (keyboardListener) _eventDispatcher->removeEventListener(keyboardListener);
    safeRelease(touchListener);
    safeRelease(keyboardListener);
    safeRelease(portraitInfo);
    // The particles' node hangs on the scene, not on this layer, so it does not go away with the
    // layer's own children and is detached by hand.
    if (nodeTouchParticles && nodeTouchParticles->getParent()) nodeTouchParticles->removeFromParent();
    safeRelease(nodeTouchParticles);
}

bool LayerMenu::init() {
    if (!Layer::init()) return false;
    setContentSize(Size(540, 960));
    layerPlayState = -1;
    // -1 matches no tab, so the first updateBottomMenuType() below neither returns early as a
    // repeat nor takes the path for leaving training.
    menuType = -1;
    menuTypeNext = -1;

    spriteBackground = Sprite::create("sprite/bg_0.jpg");
    spriteBackground->setPosition(Vec2(270, 480));
    addChild(spriteBackground);
    layerPopUpAttendance = centredPopUp<LayerPopUpAttendance>(retainedPopUps);

    buildTopBar();
    buildPopUpsAndTabs();
    buildBottomBar();
    // Both calls need the builders above to have finished: the badges come from buildBottomBar(),
    // and selectTab() walks all five pages, icons and labels without null checks.
    updateNewSprite();
    updateBottomMenuType(kTabStadium);

    // The scene puts the particles' node above everything it draws (getNodeTouchParticles).
    nodeTouchParticles = Node::create();
    // The node has no parent yet, so this reference keeps it alive until the scene adds it, and
    // the destructor gives it back.
    nodeTouchParticles->retain();
    for (int i = 0; i < kParticleCount; ++i) {
        ParticleSystem* particle = ParticleSystem::create("particle/particle_touch.plist");
        // If a particle system cannot be created the pool just stays shorter, even empty.
        // touchEffect() loops over whatever is there.
        if (!particle) break;
        particle->setPosition(Vec2(270, 480));
        particle->stopSystem();
        // Invisible means free: touchEffect() takes the first hidden system it finds.
        particle->setVisible(false);
        nodeTouchParticles->addChild(particle);
        listTouchParticle.pushBack(particle);
    }

    touchListener = EventListenerTouchOneByOne::create();
    touchListener->retain();
    // Together with a true result from onTouchBegan(), this keeps a touch the menu has taken from
    // reaching listeners behind it.
    touchListener->setSwallowTouches(true);
    touchListener->onTouchBegan = [this](Touch* touch, Event* event) { return onTouchBegan(touch, event); };
    touchListener->onTouchMoved = [this](Touch* touch, Event* event) { onTouchMoved(touch, event); };
    touchListener->onTouchEnded = [this](Touch* touch, Event* event) { onTouchEnded(touch, event); };
    _eventDispatcher->addEventListenerWithSceneGraphPriority(touchListener, this);
    keyboardListener = EventListenerKeyboard::create();
    keyboardListener->retain();
    keyboardListener->onKeyReleased = [this](KeyCode key, Event* event) { onKeyReleased(key, event); };
    keyboardListener->onKeyPressed = [this](KeyCode key, Event* event) { onKeyPressed(key, event); };
    _eventDispatcher->addEventListenerWithSceneGraphPriority(keyboardListener, this);

    GameManager::getInstance()->playBackGroundMusic("sound/bgm_2.mp3", true);
    return true;
}

void LayerMenu::buildTopBar() {
    auto* bar = LayerColor::create(Color4B(4, 75, 137, 255), 540, 62);
    // The layer is placed by its lower left corner, so 930 - 31 = 899 centres the 62 high bar on y
    // 930. The 3 high line below is centred on 900 in the same way.
    bar->setPosition(Vec2(0, 930 - 31));
    addChild(bar);
    auto* line = LayerColor::create(Color4B(11, 128, 234, 255), 540, 3);
    line->setPosition(Vec2(0, 900 - 1.5f));
    addChild(line);

    ObjectMemberData* member = UserData::getInstance()->getObjectMemberData();
    spritePortraitBackground = Sprite::create("sprite/pic_0.png");
    spritePortraitBackground->setPosition(Vec2(92, 928));
    addChild(spritePortraitBackground);
    spritePortraitFrame = Sprite::create("sprite/pic_1.png");
    spritePortraitFrame->setPosition(Vec2(92, 928));
    addChild(spritePortraitFrame);

    auto* stencil = Node::create();
    stencil->setContentSize(Size(50, 50));
    stencil->setAnchorPoint(Vec2(0.5f, 0.5f));
    stencil->setPosition(Vec2(26, 26));
    clippingPortrait = ClippingNode::create(stencil);
    spritePortraitFrame->addChild(clippingPortrait);
    portraitInfo = ObjectPlayerInfo::create();
    // The figure reads its look from this object but does not own it, so the layer holds a
    // reference for as long as it lives.
    portraitInfo->retain();
    portraitInfo->setMemberUID(member->getMemberUID());
    portraitInfo->setNickName("");
    portraitInfo->setDistance(0);
    portraitInfo->setRunningSpeed(0);
    nodeCharacter = NodeCharacter::create(portraitInfo);
    nodeCharacter->setScale(0.75f);
    nodeCharacter->setAnchorPoint(Vec2(0.5f, 0));
    // The bottom of the figure lies at y 25 - 48 = -23, while the 50 by 50 stencil centred on 26
    // spans 1 to 51. The lowest part of the figure is therefore cut off and the portrait shows
    // what stands above it.
    nodeCharacter->setPosition(Vec2(stencil->getContentSize().width / 2, stencil->getContentSize().height / 2 - 48));
    clippingPortrait->addChild(nodeCharacter);
    // The figure was created before portraitInfo had a look. This copies the member's look into it
    // and has the figure redrawn, so it has to come after both exist.
    updateCharacterInfo();

    labelNickName = Label::createWithTTF(member->getNickName(), kFont, 18);
    labelNickName->setTextColor(Color4B::WHITE);
    labelNickName->setAnchorPoint(Vec2(0, 0.5f));
    labelNickName->setPosition(Vec2(58, 28));
    spritePortraitFrame->addChild(labelNickName);

    spriteGold = Sprite::create("sprite/top_0.png");
    spriteGold->setPosition(Vec2(332, 944));
    addChild(spriteGold);
    labelGold = counterLabel(spriteGold);
    nodeButtonGold = NodeButton::create(
        "sprite/btn_plus.png", [this] { callBackButtonGoldShop(); }, nullptr, 0);
    nodeButtonGold->setAnchorPoint(Vec2(0.5f, 0.5f));
    nodeButtonGold->setPosition(Vec2(268, 15));
    spriteGold->addChild(nodeButtonGold);

    spriteCash = Sprite::create("sprite/top_1.png");
    spriteCash->setPosition(Vec2(332, 915));
    addChild(spriteCash);
    labelCash = counterLabel(spriteCash);
    nodeButtonCash = NodeButton::create(
        "sprite/btn_plus.png", [this] { callBackButtonCashShop(); }, nullptr, 0);
    nodeButtonCash->setAnchorPoint(Vec2(0.5f, 0.5f));
    nodeButtonCash->setPosition(Vec2(268, 15));
    spriteCash->addChild(nodeButtonCash);

    nodeButtonSetting = NodeButton::create(
        "sprite/btn_setting.png", [this] { callBackButtonSetting(); }, nullptr, 0);
    nodeButtonSetting->setAnchorPoint(Vec2(0.5f, 0.5f));
    nodeButtonSetting->setPosition(Vec2(510, 930));
    addChild(nodeButtonSetting);
}

void LayerMenu::buildPopUpsAndTabs() {
    // Each page fills the space between the tab bar and the top bar.
    auto page = [this](Node* node) {
        node->setContentSize(Size(540, 800));
        node->setAnchorPoint(Vec2(0.5f, 0.5f));
        // With a height of 800 and a centre at 500, a page covers y 100 to 900. Touches from
        // kBottomBarTop (90) upwards go to the page, so it also receives those in the strip just
        // below its own edge.
        node->setPosition(Vec2(270, 500));
        addChild(node);
    };
    layerPopUpSetting = centredPopUp<LayerPopUpSetting>(retainedPopUps);
    page(nodeStadium = NodeStadium::create());
    layerPopUpQuest = centredPopUp<LayerPopUpQuest>(retainedPopUps);
    layerPopUpQuestItem = centredPopUp<LayerPopUpQuestItem>(retainedPopUps);
    layerPopUpRanking = centredPopUp<LayerPopUpRanking>(retainedPopUps);
    page(nodeShop = NodeShop::create());
    layerPopUpItemUpgrade = centredPopUp<LayerPopUpItemUpgrade>(retainedPopUps);
    page(nodeTraining = NodeTraining::create());
    layerPopUpTraining = centredPopUp<LayerPopUpTraining>(retainedPopUps);
    page(nodeStore = NodeStore::create());
    layerPopUpStoreItem = centredPopUp<LayerPopUpStoreItem>(retainedPopUps);
    layerPopUpStore = centredPopUp<LayerPopUpStore>(retainedPopUps);
    layerPopUpGoldChange = centredPopUp<LayerPopUpGoldChange>(retainedPopUps);
    page(nodeGiftBox = NodeGiftBox::create());
    layerPopUpMedalBox = centredPopUp<LayerPopUpMedalBox>(retainedPopUps);
}

void LayerMenu::buildBottomBar() {
    spriteBottom = Sprite::create("sprite/background_bottom.png");
    spriteBottom->setPosition(Vec2(270, 55));
    addChild(spriteBottom);
    spriteBottomSelect = Sprite::create("sprite/bottom_select.png");
    spriteBottomSelect->setPosition(Vec2(54, 50));
    // A child of the bar like the icons, so selectTab() can move the marker to an icon's x without
    // converting coordinates.
    spriteBottom->addChild(spriteBottomSelect);
    for (int i = 0; i < kTabCount; ++i) {
        tabIcons[i] = Sprite::create(kTabs[i].icon);
        tabIcons[i]->setPosition(Vec2(kTabs[i].x, 56));
        spriteBottom->addChild(tabIcons[i]);
        tabLabels[i] = Label::createWithTTF(kTabs[i].label, kFont, 20);
        tabLabels[i]->setPosition(Vec2(kTabs[i].x, 16));
        spriteBottom->addChild(tabLabels[i]);
    }
    spriteTrainingBadge = Sprite::create("sprite/info_2.png");
    spriteTrainingBadge->setPosition(Vec2(292, 44));
    spriteBottom->addChild(spriteTrainingBadge, kZBadge);
    spriteGiftBadge = Sprite::create("sprite/info_1.png");
    spriteGiftBadge->setPosition(Vec2(512, 44));
    spriteBottom->addChild(spriteGiftBadge, kZBadge);
    // Placeholder text; updateNewSprite() sets the real count, or clears it when the badge stands
    // for something other than mail.
    labelGiftCount = Label::createWithTTF("99", kFont, 16);
    const Size badge = spriteGiftBadge->getContentSize();
    labelGiftCount->setPosition(Vec2(badge.width / 2 - 2, badge.height / 2));
    spriteGiftBadge->addChild(labelGiftCount);
}

void LayerMenu::onEnter() {
    Layer::onEnter();
    enterHub(this);
    // Paired with the removal in onExit(), so answers are reported to this layer only while it is
    // on stage.
    ApplicationManager::getInstance()->addListener(this);
    uppdateGoldCash();
}

void LayerMenu::onExit() {
    leaveHub(this);
    ApplicationManager::getInstance()->removeListener(this);
    Layer::onExit();
}

void LayerMenu::onApiAnswerMerged() {
    if (running() == this) updateNewSprite();
}

void LayerMenu::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    uppdateGoldCash();
    GameManager::getInstance()->playEffectMusic("sound/eff_home.mp3");
    // The action belongs to this layer, so the captured this is not used after the layer is
    // destroyed. On a fresh menu, touches stay ignored during this 0.1 second because
    // layerPlayState is still -1.
    runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([this] { arrivalSteps(); })));
}

void LayerMenu::arrivalSteps() {
    UserData* user = UserData::getInstance();
    if (user->getCompletedQuestID() != -1) {
        layerPopUpQuest->openPopUp();
        // Cleared once the popup has been asked to open, so the same quest is not announced again
        // on the next arrival.
        user->setCompletedQuestID(-1);
    }
    // Set before the wait below, not after it: input must already count while the quest's popup is
    // up.
    layerPlayState = 0;
    if (!anyPopUpUp()) {
        arrivalRewards();
        return;
    }
    // Polls each frame until no popup is up. That also covers a chain, where one popup opens
    // another before it has closed itself.
    schedule(
        [this](float) {
            if (anyPopUpUp()) return;
            // Unscheduled before the rewards start, so they run once per arrival and not on every
            // later frame.
            unschedule(kArrivalWaitKey);
            arrivalRewards();
        },
        kArrivalWaitKey);
}

// Popups attach themselves to the running scene while they are up (opening, open or closing).
bool LayerMenu::showsFirstArenaAd(int draw) {
    // The ceiling itself is included: a draw of 69 shows the advertisement, a draw of 70 does not.
    return draw <= kAdDrawCeiling;
}

bool LayerMenu::anyPopUpUp() const {
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene) return false;
    // Only direct children of the scene are looked at, which is where popups attach. Any
    // LayerPopUpBase counts, including ones this menu did not create, but one that is still
    // attached in the closed state does not.
    for (Node* child : scene->getChildren())
        if (auto* popUp = dynamic_cast<LayerPopUpBase*>(child);
            popUp && popUp->getState() != LayerPopUpBase::kStateClosed)
            return true;
    return false;
}

void LayerMenu::arrivalRewards() {
    UserData* user = UserData::getInstance();
    ObjectMemberData* member = user->getObjectMemberData();
    // The test is for exactly this grade. A member with any other grade gets neither the card nor
    // an advertisement.
    if (member->getMemberGrade() == kGradeTutorialDone) {
        ApplicationManager* app = ApplicationManager::getInstance();
        // 1 means today's reward has been taken. The advertisement hangs on the else branch, so an
        // arrival that asks for attendance never shows one, even if the request fails.
        if (member->getAttendanceReward() != 1) {
            app->attendance(
                life,
                [this] {
                    // Read when the answer arrives, so the card shows the attendance count and
                    // reward flag as they are after the request, not as they were before it.
                    ObjectMemberData* now = UserData::getInstance()->getObjectMemberData();
                    layerPopUpAttendance->openPopUp(now->getAttendance(), now->getAttendanceReward() == 1);
                },
                [](const std::string& message) {
                    GameManager::getInstance()->getLayerPopUpCommon()->openPopUp(message, nullptr);
                });
        } else if (user->getIsShowAd()) {
            // The first arena is where new players race most: it shows the advertisement a little less often.
            if (user->getArenaID() != 1 || showsFirstArenaAd(CommonUtil::getRandomMinAndMax(0, 100)))
                app->showDisplayAD();
        }
    }
}

Sprite* LayerMenu::getTabIcon(int tab) const {
    // Tabs count from 1 and the arrays from 0. A number outside 1 to 5 gives null, so callers have
    // to check.
    return tab >= 1 && tab <= kTabCount ? tabIcons[tab - 1] : nullptr;
}
Label* LayerMenu::getTabLabel(int tab) const {
    return tab >= 1 && tab <= kTabCount ? tabLabels[tab - 1] : nullptr;
}

Node* LayerMenu::getTabNode(int tab) const {
    switch (tab) {
    case kTabStadium:
        return nodeStadium;
    // The names are easy to mix up: the character tab shows nodeShop, while kTabStore shows
    // nodeStore.
    case kTabCharacter:
        return nodeShop;
    case kTabTraining:
        return nodeTraining;
    case kTabStore:
        return nodeStore;
    case kTabGift:
        return nodeGiftBox;
    default:
        return nullptr;
    }
}

int LayerMenu::tabAtX(float x) {
    // Both comparisons are strict. For example x 200 lies between 108 and 216 and gives tab 2, but
    // x 108 is neither below the end of tab 1 nor above the start of tab 2 and gives 0.
    for (int i = 1; i <= kTabCount; ++i)
        if ((i - 1) * kTabWidth < x && x < i * kTabWidth) return i;
    return 0;
}

bool LayerMenu::onTouchBegan(Touch* touch, Event* event) {
    // Returning false leaves the touch unclaimed, so other listeners can still have it, such as
    // the tutorial's while it runs.
    if (layerPlayState == -1 || UserData::getInstance()->getTutorialState() != 3) return false;
    const Vec2 point = touch->getLocation();
    if (CommonUtil::contains(nodeButtonGold, point)) {
        nodeButtonGold->pushButton();
        return true;
    }
    if (CommonUtil::contains(nodeButtonCash, point)) {
        nodeButtonCash->pushButton();
        return true;
    }
    if (CommonUtil::contains(nodeButtonSetting, point)) {
        nodeButtonSetting->pushButton();
        return true;
    }
    // Touches on the top bar that miss its three buttons come here too and are handed to the
    // current page, because only y below 90 is treated specially.
    return routeBelowTopBar(touch, event);
}

bool LayerMenu::onTouchBeganTutorial(Touch* touch, Event* event) {
    return routeBelowTopBar(touch, event);
}

bool LayerMenu::routeBelowTopBar(Touch* touch, Event* event) {
    const Vec2 point = touch->getLocation();
    if (point.y < kBottomBarTop) {
        if (const int tab = tabAtX(point.x)) updateBottomMenuType(tab);
        // The touch is claimed even when it selected no tab, so a tap on a border does not fall
        // through to the page.
        return true;
    }
    switch (menuType) {
    case kTabStadium:
        nodeStadium->onTouchBegan(touch, event);
        break;
    case kTabCharacter:
        nodeShop->onTouchBegan(touch, event);
        break;
    case kTabTraining:
        nodeTraining->onTouchBegan(touch, event);
        break;
    case kTabStore:
        nodeStore->onTouchBegan(touch, event);
        break;
    case kTabGift:
        nodeGiftBox->onTouchBegan(touch, event);
        break;
    default:
        break;
    }
    // The page's own result is ignored: whatever it did with the touch, the menu keeps it.
    return true;
}

void LayerMenu::updateBottomMenuType(int tab) {
    if (tab == menuType) return;
    if (menuType == kTabTraining) {
        // Stored before the request, because menuType must stay on training until the answer;
        // callBackTrainingAddTime() picks the target up from here.
        menuTypeNext = tab;
        nodeTraining->stopFrameLoop();
        UserData* user = UserData::getInstance();
        // The upload is needed only if a training is running (a finish time other than -1) and
        // there are taps not yet sent. Otherwise control falls through and the tab changes at
        // once.
        if (user->getObjectMemberData()->getTrainingFinishTime() != -1 && user->getTPAddTime() > 0) {
            // The taps that shortened the training go up before the page is left, so none are lost.
            ApplicationManager::getInstance()->protocolTrainingAddTime(
                life, user->getTPAddTime(), [this] { callBackTrainingAddTime(); },
                [this](const std::string& message) { callBackTrainingAddTimeFailure(message); });
            return;
        }
    }
    selectTab(tab);
}

void LayerMenu::selectTab(int tab) {
    // Guards the tab - 1 indexing and the page lookup below, which have no checks of their own.
    if (tab < 1 || tab > kTabCount) return;
    menuType = tab;
    for (int i = 1; i <= kTabCount; ++i) {
        getTabNode(i)->setVisible(false);
        getTabNode(i)->setScale(0);
        tabIcons[i - 1]->setScale(0.8f);
        tabLabels[i - 1]->setTextColor(kTabLabelIdle);
    }
    // Without this, a marker still sliding to an earlier tab would be pulled by two moves at once
    // when tabs are switched within 0.2 seconds.
    spriteBottomSelect->stopAllActions();

    Node* page = getTabNode(tab);
    page->setVisible(true);
    page->setScale(1);
    // These calls run at every switch to a tab, not just the first, so a page's init function has
    // to bear being repeated.
    switch (tab) {
    case kTabStadium:
        nodeStadium->initStadium();
        break;
    case kTabCharacter:
        nodeShop->changeTap(7, true);
        break;
    case kTabTraining:
        nodeTraining->initTraning();
        break;
    case kTabStore:
        nodeStore->initStore();
        nodeStore->changeTap(3);
        break;
    case kTabGift:
        nodeGiftBox->initGiftBox();
        break;
    default:
        break;
    }
    spriteBackground->setTexture(kTabs[tab - 1].background);
    tabIcons[tab - 1]->setScale(1);
    tabLabels[tab - 1]->setTextColor(Color4B::WHITE);
    // Only x changes. The ease with rate 3 lets the marker start fast and slow down as it arrives.
    spriteBottomSelect->runAction(EaseOut::create(
        MoveTo::create(0.2f, Vec2(tabIcons[tab - 1]->getPositionX(), spriteBottomSelect->getPositionY())), 3));
}

void LayerMenu::callBackTrainingAddTime() {
    UserData* user = UserData::getInstance();
    // Must be zeroed before the switch is retried: menuType is still training, so a remaining
    // amount would send the same upload again instead of reaching selectTab(). Saving right after
    // keeps the sent time from coming back with the stored data.
    user->setTPAddTime(0);
    user->saveGameData();
    updateBottomMenuType(menuTypeNext);
}

// The pending time is not cleared, so the next attempt to leave the training tab sends it again.
void LayerMenu::callBackTrainingAddTimeFailure(const std::string& message) {
    GameManager::getInstance()->getLayerToastMessage()->showMessage(message);
}

void LayerMenu::updateNewSprite() {
    UserData* user = UserData::getInstance();
    ObjectMemberData* member = user->getObjectMemberData();
    const int64_t now = GameManager::getInstance()->getCurrentServerTime();

    // Mail takes precedence: with any mail the badge carries its count, and the medal and
    // advertisement boxes are not considered.
    if (!user->getListMemberMail()->empty()) {
        spriteGiftBadge->setTexture("sprite/info_1.png");
        spriteGiftBadge->setVisible(true);
        labelGiftCount->setString(std::to_string(user->getListMemberMail()->size()));
    } else {
        // Without the configuration entry the cool-down is 0, and the box counts as ready as soon
        // as its stored time has passed.
        auto& config = *DataBase::getInstance()->getMapConfigDB();
        const int64_t coolDown =
            config.contains(kConfigAdBoxCoolDown) ? config.at(kConfigAdBoxCoolDown)->getConfigInt() : 0;
        // Ten of a single kind are needed; nine gold, nine silver and nine bronze medals do not
        // make the box ready.
        const bool medalBoxReady = member->getGoldMedalCount() >= 10 || member->getSilverMedalCount() >= 10 ||
                                   member->getBronzeMedalCount() >= 10;
        // With a stored time of 1,000,000 and a cool-down of 60,000, the box is ready from
        // 1,060,001 on, one millisecond after the sum.
        const bool adBoxReady = member->getReserveTime1() + coolDown < now;
        spriteGiftBadge->setVisible(medalBoxReady || adBoxReady);
        spriteGiftBadge->setTexture("sprite/info_2.png");
        labelGiftCount->setString("");
    }

    const int64_t finish = member->getTrainingFinishTime();
    // Tested first because -1, which stands for no training, is also smaller than any current time
    // and would otherwise pass for a finished one.
    if (finish == -1) {
        spriteTrainingBadge->setTexture("sprite/info_3.png");
        spriteTrainingBadge->setVisible(true);
    } else if (finish < now + member->getTrainingAddTime()) {
        spriteTrainingBadge->setTexture("sprite/info_2.png");
        spriteTrainingBadge->setVisible(true);
    } else {
        spriteTrainingBadge->setVisible(false);
    }
}

LayerMenu* LayerMenu::running() {
    // The cast also gives null when the current hub is some other kind of screen.
    return dynamic_cast<LayerMenu*>(MenuHub::running());
}

bool LayerMenu::isInRunningScene() const {
    engine::Node* scene = engine::Director::getInstance()->getRunningScene();
    // True only for a direct child of the scene; a menu nested under another node would not count
    // as running.
    return scene && getParent() == scene;
}

void LayerMenu::refreshStadium() {
    if (nodeStadium) nodeStadium->initStadium();
}

void LayerMenu::refreshStadiumQuest() {
    if (nodeStadium) nodeStadium->updateQuestState();
}

void LayerMenu::refreshTrainingPage() {
    // A hidden training page is left alone, since selectTab() calls initTraning() when it is next
    // shown.
    if (nodeTraining && menuType == kTabTraining) nodeTraining->initTraning();
}

void LayerMenu::updateCharacterInfo() {
    ObjectMemberData* member = UserData::getInstance()->getObjectMemberData();
    portraitInfo->copyLookFrom(*member);
    nodeCharacter->updateCharacterImage();
}

void LayerMenu::uppdateGoldCash() {
    ObjectMemberData* member = UserData::getInstance()->getObjectMemberData();
    // 32 characters are enough for any 64 bit amount, which takes at most 20 with its sign, plus
    // the terminator.
    char text[32];
    std::snprintf(text, sizeof text, "%lld", static_cast<long long>(member->getGold()));
    labelGold->setString(text);
    std::snprintf(text, sizeof text, "%d", member->getCash());
    labelCash->setString(text);
}

void LayerMenu::touchEffect(const Vec2& position) {
    for (ParticleSystem* particle : listTouchParticle) {
        // A visible system is still playing for an earlier touch. When all of them are busy, the
        // new touch simply gets no effect.
        if (particle->isVisible()) continue;
        particle->setVisible(true);
        particle->resetSystem();
        particle->setPosition(position);
        // Hide follows the stop at once and returns the system to the pool, so each touch occupies
        // one for 0.3 seconds.
        particle->runAction(Sequence::create(DelayTime::create(0.3f),
                                             CallFunc::create([particle] { particle->stopSystem(); }), Hide::create()));
        return;
    }
}

void LayerMenu::changeToGameScene() {
    Director::getInstance()->replaceScene(GameManager::getInstance()->prepareSceneGame());
}

void LayerMenu::callBackButtonGoldShop() {
    ObjectMemberData* member = UserData::getInstance()->getObjectMemberData();
    auto& arenas = *DataBase::getInstance()->getMapArenaDB();
    // Arena 1's fee is the measure of being out of gold. With a fee of 100, 50 gold and no cash
    // the store popup opens, but with one unit of cash the exchange opens instead. If the arena is
    // not in the table the fee is 0, and any balance that is not negative leads to the exchange.
    const int fee = arenas.contains(1) ? arenas.at(1)->getAdmissionFee() : 0;
    if (member->getGold() < fee && member->getCash() < 1)
        layerPopUpStore->openPopUp(1);
    else
        layerPopUpGoldChange->openPopUp();
}

void LayerMenu::callBackButtonCashShop() {
    // Goes through the ordinary switch, so leaving training this way also uploads the pending taps
    // first.
    updateBottomMenuType(kTabStore);
}

void LayerMenu::callBackButtonSetting() {
    layerPopUpSetting->openPopUp();
}

void LayerMenu::onKeyReleased(KeyCode key, Event*) {
    if (key != KeyCode::BACK) return;
    LayerPopUpCommon* common = GameManager::getInstance()->getLayerPopUpCommon();
    // The back key toggles the shared dialog: it asks whether to quit if the dialog is closed and
    // dismisses it if open. While it is opening or closing the key does nothing. The dialog can
    // outlive this menu, so the callback is wrapped to run only while the menu exists.
    if (common->getState() == LayerPopUpBase::kStateClosed) {
        common->openPopUp(kTextQuit, "예", "아니오", life.whileAlive([this] { callBackFuncExit(); }), nullptr);
        common->bringToFront(); // the tutorial's board may be up
    } else if (common->getState() == LayerPopUpBase::kStateOpen)
        common->closePopUp();
}

void LayerMenu::onKeyPressed(KeyCode key, Event*) {
    // Where the touches would not count (onTouchBegan), the keys do not either.
    if (layerPlayState == -1 || UserData::getInstance()->getTutorialState() != 3) return;
    // Keys have no position that a popup could intercept, so being covered has to be asked for
    // explicitly.
    if (_eventDispatcher->isCovered(this, Director::getInstance()->getRunningScene())) return;
    if (const int tab = GameKeys::tabOf(key)) {
        updateBottomMenuType(tab);
    } else if (const int step = GameKeys::tabStep(key)) {
        const int tab = menuType + step;
        // A step past either end is dropped; it does not wrap round to the other side.
        if (tab >= 1 && tab <= kTabCount) updateBottomMenuType(tab);
    } else if (menuType == kTabTraining) {
        if (GameKeys::isTap(key))
            nodeTraining->tapTreadmill(Vec2(NodeTraining::kTapMiddleX, NodeTraining::kTapMiddleY));
    } else if (menuType == kTabStadium) {
        nodeStadium->pressKey(key);
    }
}

void LayerMenu::callBackFuncExit() {
    GameManager::getInstance()->exitGame();
}
