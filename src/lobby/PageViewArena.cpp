/*
 * Shows one arena as a page and decides whether the player may race in it. init() builds the page
 * from the arena row and a player info object of its own; updateCharacter() copies the member's
 * look into that object and has the figure redrawn. A tap comes in through onSelect(), which may
 * press the start button, whose callback compares the member's gold with the fees in the table.
 * When the rules pass, enterRace() resets the room state in UserData and then opens the race
 * connection; otherwise a popup answers.
 */
#include "lobby/PageViewArena.h"

#include "api/ApplicationManager.h"
#include "data/DataBase.h"
#include "data/ObjectArenaDB.h"
#include "data/ObjectMemberData.h"
#include "data/ObjectPlayerInfo.h"
#include "data/UserData.h"
#include "lobby/LayerMenu.h"
#include "net/TcpManager.h"
#include "race/NodeCharacter.h"
#include "store/LayerPopUpStore.h"
#include "ui/GameManager.h"
#include "ui/LayerPopUpCommon.h"
#include "ui/LayerPopUpIndicator.h"
#include "ui/NodeButton.h"
#include "ui/ScrollPageView.h"
#include "util/CommonUtil.h"

#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"

#include <cstdio>

using namespace engine;

namespace {

const char* const kFont = "font/BM-HANNA.ttf";
constexpr float kNumberSize = 28;
const Color4B kNumberOutline(27, 37, 56, 255);

// The anchor decides which way a longer number grows: to the right from a left anchor, to both
// sides from a centred one.
Label* numberLabel(Node* page, int value, const Vec2& position, const Vec2& anchor) {
    Label* label = Label::createWithTTF(CommonUtil::numberFormatComma(value), kFont, kNumberSize);
    label->setTextColor(Color4B::WHITE);
    label->enableOutline(kNumberOutline, 2);
    label->setAnchorPoint(anchor);
    label->setPosition(position);
    page->addChild(label);
    return label;
}

// Touches reach the stadium only while its menu runs.
LayerMenu* menu() {
    return LayerMenu::running();
}

} // namespace

PageViewArena* PageViewArena::create(int index, ObjectArenaDB* arena) {
    auto* page = new PageViewArena();
    // init can fail before playerInfo is made; the destructor then finds it still null.
    if (!page->init(index, arena)) {
        delete page;
        return nullptr;
    }
    page->autorelease();
    return page;
}

PageViewArena::~PageViewArena() {
    safeRelease(playerInfo);
}

bool PageViewArena::init(int pageIndex, ObjectArenaDB* arena) {
    // Without an arena row there is no page; the stadium then skips both the page and its dot.
    if (!ListItem::init() || !arena) return false;
    index = pageIndex;
    objectArenaDB = arena;

    char file[64];
    std::snprintf(file, sizeof file, "sprite/play_popup_%d.png", index);
    spriteBackground = Sprite::create(file);
    // The page is as tall as its artwork, while the width is fixed.
    const float height = spriteBackground->getContentSize().height;
    setContentSize(Size(540, height));
    spriteBackground->setPosition(Vec2(270, height / 2));
    addChild(spriteBackground);

    std::snprintf(file, sizeof file, "sprite/play_title_%d.png", index);
    spriteTitle = Sprite::create(file);
    spriteTitle->setPosition(Vec2(270, 465));
    // Above the figure: a tall head item (the new player's headband) would otherwise hide the arena's name.
    addChild(spriteTitle, 1);

    playerInfo = ObjectPlayerInfo::create();
    // This reference is the page's own and is given back in the destructor. Without it the object
    // would go with the autorelease pool while the figure still uses it.
    playerInfo->retain();
    playerInfo->setNickName("");
    playerInfo->setDistance(0);
    playerInfo->setRunningSpeed(0);
    nodeCharacter = NodeCharacter::create(playerInfo);
    nodeCharacter->setPosition(Vec2(186, 336));
    addChild(nodeCharacter);
    // Needs both playerInfo and nodeCharacter, so it comes after the two are made.
    updateCharacter();
    nodeCharacter->startRunAction();

    // The medal amounts start at the panel's left edge, so a neighbour's never reach past its own panel.
    const Vec2 fromLeft(0, 0.5f), centred(0.5f, 0.5f);
    labelGold = numberLabel(this, arena->getGoldMedalRewardGold(), Vec2(78, 210), fromLeft);
    labelSilver = numberLabel(this, arena->getSilverMedalRewardGold(), Vec2(78, 174), fromLeft);
    labelBronze = numberLabel(this, arena->getBronzeMedalRewardGold(), Vec2(78, 138), fromLeft);
    labelAdmissionFee = numberLabel(this, arena->getAdmissionFee(), Vec2(230, 95), centred);

    nodeButtonPlay = NodeButton::create(
        "sprite/btn_start.png", [this] { callBackButtonPlay(); }, nullptr, 0);
    nodeButtonPlay->setAnchorPoint(Vec2(0.5f, 0.5f));
    nodeButtonPlay->setPosition(Vec2(270, 36));
    addChild(nodeButtonPlay);
    return true;
}

// Without a member the runner keeps the look it has. The image is updated last, because it is
// drawn from the info filled in just before.
void PageViewArena::updateCharacter() {
    ObjectMemberData* member = UserData::getInstance()->getObjectMemberData();
    if (!member) return;
    playerInfo->setMemberUID(member->getMemberUID());
    playerInfo->copyLookFrom(*member);
    nodeCharacter->updateCharacterImage();
}

void PageViewArena::onSelect(Touch* touch, int itemIndex) {
    // The page lives in the view's inner container.
    auto* view = dynamic_cast<ScrollPageView*>(getParent() ? getParent()->getParent() : nullptr);
    // A finger lifted at the end of a swipe must not start a race, even if it is over the button.
    if (!view || view->getState() == ScrollPageView::kStateDrag) return;
    // Both values here are 0-based positions in the view, unlike the member index, which starts at
    // 1.
    if (itemIndex != view->getCurrentPageIndex()) return;
    if (CommonUtil::contains(nodeButtonPlay, touch->getLocation())) nodeButtonPlay->pushButton();
}

// Gold equal to the fee is enough. The fee is only checked here, not taken from the member's gold.
void PageViewArena::callBackButtonPlay() {
    const int64_t gold = UserData::getInstance()->getObjectMemberData()->getGold();
    const int fee = objectArenaDB->getAdmissionFee();
    const int arenaID = objectArenaDB->getArenaID();
    if (gold < fee) {
        if (arenaID == kArenaFirst) {
            if (LayerMenu* layer = menu()) layer->getLayerPopUpStore()->openPopUp(1);
        } else {
            GameManager::getInstance()->getLayerPopUpCommon()->openPopUp(kTextGoldShort, nullptr);
        }
        return;
    }
    // Rich players may not farm the easy arenas: only the best one the gold allows, or the one below it.
    int best = -1;
    // This arena is affordable at this point and comes from the same table, so best ends up at
    // least as high as its ID. With arenas 1 to 4 costing 100, 500, 1000 and 5000, a player with
    // 1200 gold gets best 3: arenas 2 and 3 let him in, arena 1 is restricted, and arena 4 was
    // already refused above.
    for (ObjectArenaDB* arena : *DataBase::getInstance()->getListArenaDB())
        if (arena->getAdmissionFee() <= gold && arena->getArenaID() > best) best = arena->getArenaID();
    if (arenaID < best - 1) {
        GameManager::getInstance()->getLayerPopUpCommon()->openPopUp(kTextRestricted, nullptr);
        return;
    }
    enterRace();
}

void PageViewArena::enterRace() {
    const int arenaID = objectArenaDB->getArenaID();
    char event[32];
    // The prefix has 12 characters and an int at most 11, so the name fits into the buffer with
    // its terminator.
    std::snprintf(event, sizeof event, "arena_enter_%d", arenaID);
    ApplicationManager::getInstance()->retention(event);

    UserData* user = UserData::getInstance();
    // The stadium reads this ID when it is built and opens on that arena's page.
    user->setArenaID(arenaID);
    GameManager::getInstance()->getLayerPopUpIndicator()->showIndicator();
    // The room of an earlier race must not leak into the one the server is about to describe.
    user->getMapRoomPlayerInfo()->clear();
    user->getListRoomPlayerInfo()->clear();
    user->setLoginType(0);
    // Connecting comes last, so that the arena ID and the emptied room are in place before the
    // server can answer.
    TcpManager::getInstance()->connect(kRacePort);
}
