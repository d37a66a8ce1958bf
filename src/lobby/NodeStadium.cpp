/*
 * Builds and runs the stadium tab: a swipeable row of arena pages with dots below, a scrolling
 * ticker, and three buttons laid over the pages' lower edge. init() creates everything once from
 * the arena table and the user data; initStadium() later refreshes the runners' looks, the quest
 * icon and the ticker. Page turns end in followCurrentPage(), which works out dots and page depth
 * from the view's own current index, so no second copy of that index is kept here. The buttons'
 * callbacks open the board or a popup, the ranking popup only after the server has answered.
 */
#include "lobby/NodeStadium.h"

#include "api/ApplicationManager.h"
#include "data/DataBase.h"
#include "data/ObjectMemberData.h"
#include "data/ObjectMemberQuest.h"
#include "data/UserData.h"
#include "lobby/LayerMenu.h"
#include "lobby/PageViewArena.h"
#include "rewards/LayerPopUpQuest.h"
#include "rewards/LayerPopUpRanking.h"
#include "ui/GameKeys.h"
#include "ui/GameManager.h"
#include "ui/LayerPopUpCommon.h"
#include "ui/LayerToastMessage.h"
#include "ui/LayoutMarks.h"
#include "ui/NodeButton.h"
#include "ui/ScrollPageView.h"
#include "util/CommonUtil.h"

#include "engine/action/ActionInterval.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"

#include <algorithm>
#include <functional>

using namespace engine;

namespace {

const char* const kFont = "font/BM-HANNA.ttf";
constexpr int kTutorialDone = 3;
// The numeric order matters: callBackButtonQuest counts every state below kQuestRewarded as still
// open.
constexpr int kQuestRunning = 1, kQuestDone = 2, kQuestRewarded = 3;
// The buttons stand over the lower edge of the pages.
constexpr int kZPages = 0, kZButtons = 1;
constexpr int kZPageBehind = 0, kZPageInFront = 1;

// Touches reach the stadium only while its menu runs.
LayerMenu* menu() {
    return LayerMenu::running();
}

// The pages reach down behind the stadium's buttons. A touch there is the button's, which the menu's router
// presses; the page view, asked before the menu, must leave it alone.
class StadiumPageView : public ScrollPageView {
public:
    // A view that fails to initialise is deleted directly, since it is not in the autorelease pool
    // yet. The predicate is stored only after that, so hitTest has to cope with an empty one and
    // then behaves like the plain page view.
    static StadiumPageView* create(const Rect& rect, std::function<bool(const Vec2&)> taken) {
        auto* view = new StadiumPageView();
        if (!view->initWithRect(rect, Direction::HORIZONTAL, false)) {
            delete view;
            return nullptr;
        }
        view->takenElsewhere = std::move(taken);
        view->autorelease();
        return view;
    }
    bool hitTest(const Vec2& worldPoint) const override {
        return ScrollPageView::hitTest(worldPoint) && !(takenElsewhere && takenElsewhere(worldPoint));
    }

private:
    StadiumPageView() = default;
    std::function<bool(const Vec2&)> takenElsewhere;
};

// The returned pointer is borrowed: the button lives as a child of the parent. The anchor is moved
// to the middle so that the given position is the button's centre.
NodeButton* button(Node* parent, const std::string& file, std::function<void()> callback, const Vec2& centre) {
    NodeButton* made = NodeButton::create(file, std::move(callback), nullptr, 0);
    made->setAnchorPoint(Vec2(0.5f, 0.5f));
    made->setPosition(centre);
    parent->addChild(made, kZButtons);
    return made;
}

} // namespace

bool NodeStadium::init() {
    if (!Node::init()) return false;
    setContentSize(Size(540, 800));
    setAnchorPoint(Vec2(0.5f, 0.5f));
    UserData* user = UserData::getInstance();

    spriteTrackRecord = Sprite::create("sprite/ui_trackrecord.png");
    spriteTrackRecord->setPosition(Vec2(270, 690));
    addChild(spriteTrackRecord);
    spriteTicker = Sprite::create("sprite/ticker.png");
    spriteTicker->setPosition(Vec2(520, 169));
    spriteTrackRecord->addChild(spriteTicker);
    labelTicker = Label::createWithTTF("", kFont, 26);
    labelTicker->setTextColor(Color4B::WHITE);
    labelTicker->setAnchorPoint(Vec2(0, 0.5f));
    labelTicker->setPosition(Vec2(kTickerStartX, 169));
    LayoutMarks::runsFree(labelTicker); // it scrolls in from the right edge and out at the left
    spriteTrackRecord->addChild(labelTicker);

    nodeButtonBoard = button(
        this, "sprite/btn_board.png", [this] { callBackButtonBoard(); }, Vec2(54, 113));
    spriteBoardIcon = Sprite::create("sprite/quest_icon2.png");
    spriteBoardIcon->setPosition(Vec2(74, 26));
    // The mark shows until callBackButtonBoard sets this flag.
    spriteBoardIcon->setVisible(!user->getIsShowBoard());
    nodeButtonBoard->addChild(spriteBoardIcon);
    nodeButtonRanking = button(
        this, "sprite/btn_ranking.png", [this] { callBackButtonRanking(); }, Vec2(54, 45));
    // Member data may be absent here; the button then gets the same picture as for gender 0.
    const bool man = user->getObjectMemberData() && user->getObjectMemberData()->getGender() != 0;
    nodeButtonQuest = button(
        this, man ? "sprite/btn_quest1.png" : "sprite/btn_quest2.png", [this] { callBackButtonQuest(); },
        Vec2(488, 80));
    spriteQuestState = Sprite::create("sprite/quest_icon1.png");
    spriteQuestState->setPosition(Vec2(72, 94));
    nodeButtonQuest->addChild(spriteQuestState);

    // Made after the three buttons, because the predicate reads their pointers through onButton.
    scrollPageView = StadiumPageView::create(Rect(0, 65, 540, 535), [this](const Vec2& p) { return onButton(p); });
    scrollPageView->setBounceEnabled(true);
    // A page is 540 points wide, so at -140 neighbouring pages start 400 points apart and overlap.
    // That is why followCurrentPage has to sort them by depth.
    scrollPageView->setItemsMargin(-140);
    scrollPageView->setPageScrollDuration(0.3f);
    scrollPageView->addEventListener(
        [this](Ref* sender, ui::PageView::EventType event) { callBackPageViewEvent(sender, event); });
    addChild(scrollPageView, kZPages);

    int pageNumber = 0;
    // The number counts table rows, including one whose page could not be made, so the artwork of
    // later arenas does not shift. A dot is added only together with a page, which keeps
    // listPageDot and the view's items matched index for index.
    for (ObjectArenaDB* arena : *DataBase::getInstance()->getListArenaDB()) {
        PageViewArena* page = PageViewArena::create(++pageNumber, arena);
        if (!page) continue;
        scrollPageView->pushItem(page);
        Sprite* dot = Sprite::create("sprite/point_off.png");
        // The x depends on how many dots there are, so showPage sets it once the loop has made
        // them all.
        dot->setPosition(Vec2(0, kPageDotY));
        addChild(dot, kZPages);
        listPageDot.push_back(dot);
    }
    // The tutorial state is read once, here; a tutorial that ends while this node exists does not
    // enable the view by itself.
    scrollPageView->setEnabled(user->getTutorialState() == kTutorialDone);
    // Turns the arena entered last into a 0-based page index, arena 1 into page 0. This holds as
    // long as the IDs run from 1 in table order.
    showPage(user->getArenaID() - 1);

    updateQuestState();
    schedule([this](float dt) { frameLoopTicker(dt); }, "frameLoopTicker");
    return true;
}

// Null when the item is not an arena page, so callers have to check the result.
PageViewArena* NodeStadium::getPage(int pageIndex) const {
    return dynamic_cast<PageViewArena*>(scrollPageView->getListItem(pageIndex));
}

void NodeStadium::initStadium() {
    for (ListItem* item : scrollPageView->getVectorListItem())
        if (auto* page = dynamic_cast<PageViewArena*>(item)) page->updateCharacter();
    updateQuestState();
    std::string text;
    // Each message is followed by a tab, which keeps neighbours apart on the single line.
    for (const std::string& message : *UserData::getInstance()->getListTicker()) text += message + "\t";
    labelTicker->setString(text);
    labelTicker->setPositionX(kTickerStartX);
}

// Rebuilds the icon from the whole quest list, so it can be called again after any change. The old
// shake is stopped first, or repeated calls would pile up actions; the rotation is reset because a
// stop in mid-swing would leave the icon tilted.
void NodeStadium::updateQuestState() {
    spriteQuestState->stopAllActions();
    spriteQuestState->setRotation(0);
    bool shown = false, wobbling = false;
    for (ObjectMemberQuest* quest : *UserData::getInstance()->getListMemberQuest()) {
        if (quest->getState() == kQuestRunning) {
            spriteQuestState->setTexture("sprite/quest_icon1.png");
            shown = true;
        } else if (quest->getState() == kQuestDone) {
            spriteQuestState->setTexture("sprite/quest_icon2.png");
            shown = true;
            // Several finished quests still start one shake, since a second action would turn the
            // same sprite at the same time. A cycle lasts 0.8 s: 0.5 s of rest, then 0.3 s of
            // swinging.
            if (!wobbling) {
                // A reward waits: the icon shakes now and then to be noticed.
                spriteQuestState->runAction(RepeatForever::create(
                    Sequence::create(DelayTime::create(0.5f), RotateTo::create(0.05f, 10), RotateTo::create(0.1f, -10),
                                     RotateTo::create(0.1f, 10), RotateTo::create(0.05f, 0))));
                wobbling = true;
            }
        }
    }
    // An empty list, or one with nothing but rewarded quests, hides the icon.
    spriteQuestState->setVisible(shown);
}

// The label is anchored at its left edge, so x plus width is its right end. A text 300 points wide
// goes from 540 down to -302, where the right end is at -2; the next frame puts it back to 540 and
// steps at once to 538.
void NodeStadium::frameLoopTicker(float) {
    if (labelTicker->getPositionX() + labelTicker->getContentSize().width < 0) labelTicker->setPositionX(kTickerStartX);
    labelTicker->setPositionX(labelTicker->getPositionX() - kTickerStep);
}

void NodeStadium::callBackPageViewEvent(Ref*, ui::PageView::EventType event) {
    if (event == ui::PageView::EventType::TURNING) followCurrentPage();
}

// Updates the dots itself instead of waiting for a TURNING event, so they are right when it
// returns. init relies on this to place them for the first time.
void NodeStadium::showPage(int pageIndex) {
    scrollPageView->setCurrentPageIndex(pageIndex);
    followCurrentPage();
}

// Lays the dots out around x 270, the middle of the node. An even count has no middle dot, so its
// base starts half a spacing (17) further right. For 3 dots with the middle one current, the base
// is 270 - 34 - 7 = 229 and the result 229, 270, 311; with the first one current it is 236, 277,
// 311.
std::vector<float> NodeStadium::pageDotXs(int count, int current) {
    std::vector<float> xs;
    if (count <= 0) return xs;
    float base = (count % 2 == 1 ? 270.0f : 287.0f) - static_cast<float>(count / 2) * kPageDotSpacing;
    if (count >= 2) base -= kPageDotShift;
    for (int i = 0; i < count; ++i) {
        // Dots before the current one get no shift, the current one gets one and those after it
        // two, which leaves room on both sides of the wide dot.
        const int shifts = (current <= i ? 1 : 0) + (current + 1 <= i ? 1 : 0);
        xs.push_back(base + kPageDotSpacing * static_cast<float>(i) + kPageDotShift * static_cast<float>(shifts));
    }
    return xs;
}

void NodeStadium::followCurrentPage() {
    // A negative index from the view is treated as page 0.
    const int current = std::max(0, scrollPageView->getCurrentPageIndex());
    const std::vector<float> xs = pageDotXs(static_cast<int>(listPageDot.size()), current);
    for (size_t i = 0; i < listPageDot.size(); ++i) {
        listPageDot[i]->setTexture(static_cast<int>(i) == current ? "sprite/point_on.png" : "sprite/point_off.png");
        listPageDot[i]->setPosition(Vec2(xs[i], kPageDotY));
    }
    const auto& pages = scrollPageView->getVectorListItem();
    for (size_t i = 0; i < pages.size(); ++i)
        pages[i]->setLocalZOrder(static_cast<int>(i) == current ? kZPageInFront : kZPageBehind);
}

// Keep these buttons the same as in onTouchBegan. One listed only there would lose its touches to
// the pages, and one listed only here would leave a dead spot in them.
bool NodeStadium::onButton(const Vec2& worldPoint) const {
    return CommonUtil::contains(nodeButtonBoard, worldPoint) || CommonUtil::contains(nodeButtonRanking, worldPoint) ||
           CommonUtil::contains(nodeButtonQuest, worldPoint);
}

bool NodeStadium::onTouchBegan(Touch* touch, Event*) {
    const Vec2 point = touch->getLocation();
    for (NodeButton* pressed : {nodeButtonBoard, nodeButtonRanking, nodeButtonQuest}) {
        if (!CommonUtil::contains(pressed, point)) continue;
        pressed->pushButton();
        return true;
    }
    return false;
}

// Keys are ignored while the view moves, when the current page is about to change. A tap key
// presses the start button of the current page directly, without going through the page's
// onSelect.
void NodeStadium::pressKey(KeyCode key) {
    if (scrollPageView->isDragging() || scrollPageView->isAutoScrolling()) return;
    const int current = scrollPageView->getCurrentPageIndex();
    if (GameKeys::isTap(key)) {
        if (auto* page = dynamic_cast<PageViewArena*>(scrollPageView->getListItem(current)))
            page->getNodeButtonPlay()->pushButton();
    } else if (const int step = GameKeys::pageStep(key)) {
        const int target = current + step;
        // A step past the first or last page does nothing; the pages do not wrap around.
        if (target >= 0 && target < static_cast<int>(scrollPageView->getVectorListItem().size()))
            scrollPageView->scrollToPage(target);
    }
}

void NodeStadium::callBackButtonBoard() {
    UserData* user = UserData::getInstance();
    user->setIsShowBoard(true);
    spriteBoardIcon->setVisible(false);
    // The member data must be loaded by now, as its name and UID are handed to the board.
    ObjectMemberData* member = user->getObjectMemberData();
    ApplicationManager::getInstance()->showBoard(member->getNickName().c_str(), member->getMemberUID());
}

// The menu is looked up when the answer arrives, not when the button is pressed, because it may
// have stopped running in between. The failure handler uses this node, which is why the request
// carries life.
void NodeStadium::callBackButtonRanking() {
    ApplicationManager::getInstance()->protocolMemberRankListR(
        life,
        [] {
            if (LayerMenu* layer = menu()) layer->getLayerPopUpRanking()->openPopUp();
        },
        [this](const std::string& message) { callBackFailure(message); });
}

void NodeStadium::callBackButtonQuest() {
    auto* quests = UserData::getInstance()->getListMemberQuest();
    // An empty list has no open quest either, so it also leads to the message.
    const bool open = std::any_of(quests->begin(), quests->end(),
                                  [](ObjectMemberQuest* quest) { return quest->getState() < kQuestRewarded; });
    if (!open) {
        GameManager::getInstance()->getLayerPopUpCommon()->openPopUp(kTextNoQuest, nullptr);
        return;
    }
    if (LayerMenu* layer = menu()) layer->getLayerPopUpQuest()->openPopUp();
}

void NodeStadium::callBackFailure(const std::string& message) {
    GameManager::getInstance()->getLayerToastMessage()->showMessage(message);
}
