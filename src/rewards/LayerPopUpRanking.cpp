/*
 * Draws the race and the medal rankings on one frame picture, switching between them by textures,
 * visibility and refilled rows. A touch on a board button, an arena tab or a day button ends in
 * updateListRank() or updateListMedal(), which read UserData and rebuild their list from nothing.
 * Both also write to the same podium, empty-list text and own row, so each has to set all that it
 * shares with the other. rankType, tapType and medalTapType remember the choice, and openPopUp()
 * starts again at the race board.
 */
#include "rewards/LayerPopUpRanking.h"

#include "data/ObjectMemberData.h"
#include "data/ObjectPlayerInfo.h"
#include "data/UserData.h"
#include "engine/event/EventListener.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "race/NodeCharacter.h"
#include "rewards/NodeListItemMedalRanking.h"
#include "rewards/NodeListItemRanking.h"
#include "ui/NodeButton.h"
#include "ui/ScrollListView.h"
#include "util/CommonUtil.h"

#include <cstdio>

using namespace engine;

namespace {

const char* const kFont = "font/BM-HANNA.ttf";
constexpr Size kScreen(540, 960);
constexpr uint8_t kDimOpacity = 150;
// The board picture's lower left corner on the screen: everything on it is placed in screen points less this.
constexpr Vec2 kFrameOrigin(5, 30);

constexpr float kTabX[3] = {98, 270, 442};
constexpr float kTabY[2] = {860, 800};
constexpr Vec2 kRaceBoardAt(170, 925);
constexpr Vec2 kMedalBoardAt(370, 925);
constexpr Vec2 kCloseAt(505, 925);
constexpr Vec2 kTodayAt(160, 848);
constexpr Vec2 kYesterdayAt(380, 848);
constexpr Vec2 kMedalRewardAt(270, 772);
constexpr float kMedalRewardWidth = 470;
// Indexed by podium from left to right, not by place. The y values are where the feet stand, as
// the figures are anchored at their bottom middle.
constexpr Vec2 kPodiumAt[LayerPopUpRanking::kPodiumCount] = {Vec2(104, 619), Vec2(270, 647), Vec2(438, 603)};
constexpr float kPodiumNameY = 518;
constexpr float kPodiumNameWidth = 116;
// Place 1 stands in the middle.
constexpr int kPodiumOfPlace[LayerPopUpRanking::kPodiumCount] = {1, 0, 2};
const Rect kListRect(15, 136, 511, 358);
constexpr float kMyRowY = 72;

const Color3B kChosen(255, 255, 255);
const Color3B kNotChosen(140, 140, 140);
const Color4B kTextDark(40, 40, 40, 255);
const Color4B kTextBrown(122, 58, 0, 255);

// For points only, not for sizes: the list's corner (15, 136) becomes (15 − 5, 136 − 30) = (10,
// 106).
Vec2 onFrame(const Vec2& screen) {
    return screen - kFrameOrigin;
}
// A row's x (the list's rows start at screen x 15) on the board picture.
float rowXOnFrame(float rowX) {
    // Works out as rowX + 10, so a row's part at x 50 lies at 60 on the picture. The own row uses
    // it to line up with the columns of the list above.
    return kListRect.origin.x + rowX - kFrameOrigin.x;
}

// The anchor also decides which way a text grows: with (0, 0.5) to the right from the given point,
// with (1, 0.5) to the left, as the records and points need.
Label* label(Node* parent, const std::string& text, float size, const Vec2& anchor, const Vec2& at) {
    Label* made = Label::createWithTTF(text, kFont, size);
    made->setAnchorPoint(anchor);
    made->setPosition(at);
    parent->addChild(made, 2);
    return made;
}

// A board button: its face, an icon on its left and a caption beside it.
NodeButton* boardButton(Node* parent, const char* caption, const char* icon, std::function<void()> callback,
                        const Vec2& at, Sprite*& iconOut, Label*& captionOut) {
    NodeButton* button = NodeButton::create("sprite/btn_rank_3.png", std::move(callback), nullptr, 0);
    button->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    button->setPosition(onFrame(at));
    parent->addChild(button, 3);
    const Size face = button->getContentSize();
    iconOut = Sprite::create(icon);
    // Leaves 7 points free above and below the icon: with a face 64 high and an icon 100 high the
    // scale is 50 / 100 = 0.5.
    iconOut->setScale((face.height - 14) / iconOut->getContentSize().height);
    iconOut->setPosition(34, face.height / 2);
    button->addChild(iconOut, 1);
    captionOut = Label::createWithTTF(caption, kFont, 24);
    captionOut->setPosition(118, face.height / 2);
    button->addChild(captionOut, 1);
    return button;
}

ScrollListView* list(Node* parent) {
    ScrollListView* view =
        ScrollListView::create(Rect(onFrame(kListRect.origin), kListRect.size), ScrollListView::Direction::VERTICAL);
    view->setAnchorPoint(Vec2::ZERO);
    view->setBounceEnabled(true);
    // The rows fade with the popup; the container between the view and them does not cascade by itself.
    view->getInnerContainer()->setCascadeOpacityEnabled(true);
    parent->addChild(view, 1);
    return view;
}

// Both lists cover the same rectangle, so the hidden one has to stop taking touches as well as
// stop being drawn.
void showList(ScrollListView* view, bool shown) {
    view->setVisible(shown);
    view->setTouchEnabled(shown);
}

} // namespace

LayerPopUpRanking::LayerPopUpRanking() = default;
LayerPopUpRanking::~LayerPopUpRanking() = default;

bool LayerPopUpRanking::init() {
    if (!LayerPopUpBase::init()) return false;
    setContentSize(kScreen);
    tapType = 1;
    rankType = kRankRace;
    medalTapType = kMedalToday;

    layerBackground = LayerColor::create(Color4B(0, 0, 0, kDimOpacity), kScreen.width, kScreen.height);
    addChild(layerBackground);
    spriteResultFrame = Sprite::create("sprite/ranking_popup.png");
    spriteResultFrame->setPosition(kScreen.width / 2, kScreen.height / 2);
    spriteResultFrame->setCascadeOpacityEnabled(true);
    addChild(spriteResultFrame, 1);
    Sprite* frame = spriteResultFrame;

    for (int i = 0; i < kArenaCount; ++i) {
        char file[40];
        std::snprintf(file, sizeof file, "sprite/ranking_btn_%d.png", i + 1);
        spriteTabs[i] = Sprite::create(file);
        // Three tabs to a row: i = 4 takes column 1 and row 1, which is (270, 800) on the screen
        // and (265, 770) on the picture.
        spriteTabs[i]->setPosition(onFrame(Vec2(kTabX[i % 3], kTabY[i / 3])));
        frame->addChild(spriteTabs[i], 1);
    }

    nodeButtonToday = NodeButton::create(
        "sprite/btn_rank_2.png", [this] { updateButtonAndListMedal(kMedalToday); }, "오늘 랭킹", 25);
    nodeButtonYesterday = NodeButton::create(
        "sprite/btn_rank_2.png", [this] { updateButtonAndListMedal(kMedalYesterday); }, "어제 랭킹", 25);
    nodeButtonToday->setPosition(onFrame(kTodayAt));
    nodeButtonYesterday->setPosition(onFrame(kYesterdayAt));
    for (NodeButton* button : {nodeButtonToday, nodeButtonYesterday}) {
        button->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
        frame->addChild(button, 2);
    }
    labelMedalReward = label(frame, kTextMedalReward, 20, Vec2::ANCHOR_MIDDLE, onFrame(kMedalRewardAt));
    labelMedalReward->setTextColor(kTextBrown);
    NodeListItemRanking::setTextFitting(labelMedalReward, kTextMedalReward, kMedalRewardWidth);

    nodeButtonRaceRank = boardButton(
        frame, "달리기 랭킹", "sprite/icon_stadium.png", [this] { updateRankTypeButton(kRankRace); }, kRaceBoardAt,
        spriteRaceRankIcon, labelRaceRank);
    nodeButtonMedalRank = boardButton(
        frame, "메달 랭킹", "sprite/result_1.png", [this] { updateRankTypeButton(kRankMedal); }, kMedalBoardAt,
        spriteMedalRankIcon, labelMedalRank);

    // Info, figure and name are added in the same step, so one index means the same podium in all
    // three lists; showPodium() relies on that.
    for (int i = 0; i < kPodiumCount; ++i) {
        ObjectPlayerInfo* info = ObjectPlayerInfo::create();
        info->setNickName(""); // the name stands on the podium, not under the figure
        listPodiumInfo.pushBack(info);
        // The figure is built from the info, and showPodium() later changes that same info and has
        // the figure redraw.
        NodeCharacter* figure = NodeCharacter::create(info);
        figure->setAnchorPoint(Vec2(0.5f, 0));
        figure->setPosition(onFrame(kPodiumAt[i]));
        figure->setCascadeOpacityEnabled(true);
        frame->addChild(figure, 1);
        listPodium.pushBack(figure);
        Label* name = label(frame, "", 22, Vec2::ANCHOR_MIDDLE, onFrame(Vec2(kPodiumAt[i].x, kPodiumNameY)));
        name->setTextColor(kTextDark);
        listPodiumName.pushBack(name);
    }

    scrollListViewRace = list(frame);
    scrollListViewMedal = list(frame);
    labelEmptyList =
        label(frame, kTextEmptyList, 24, Vec2::ANCHOR_MIDDLE, onFrame(Vec2(kListRect.getMidX(), kListRect.getMidY())));
    labelEmptyList->setTextColor(Color4B(120, 130, 150, 255));

    const float rowY = onFrame(Vec2(0, kMyRowY)).y;
    // The picture and the number below share one spot; showMyRank() shows one and hides or empties
    // the other.
    spriteMyRank = Sprite::create("sprite/result_1.png");
    spriteMyRank->setPosition(rowXOnFrame(NodeListItemRanking::kRankX), rowY);
    frame->addChild(spriteMyRank, 2);
    labelMyRank = label(frame, "-", 30, Vec2::ANCHOR_MIDDLE, Vec2(rowXOnFrame(NodeListItemRanking::kRankX), rowY));
    labelMyNickName = label(frame, "", 24, Vec2(0, 0.5f), Vec2(rowXOnFrame(NodeListItemRanking::kNickNameX), rowY));
    labelMyRecord = label(frame, "0.000초", 30, Vec2(1, 0.5f), Vec2(rowXOnFrame(NodeListItemRanking::kRecordX), rowY));
    const char* medals[3] = {"sprite/result_1.png", "sprite/result_2.png", "sprite/result_3.png"};
    // Pointers to the members, so that the loop can store each label it makes. The order gold,
    // silver, bronze must match the pictures above.
    Label** counts[3] = {&labelMyGold, &labelMySilver, &labelMyBronze};
    for (int i = 0; i < 3; ++i) {
        Sprite* medal = Sprite::create(medals[i]);
        medal->setScale(NodeListItemMedalRanking::kMedalScale);
        medal->setPosition(rowXOnFrame(NodeListItemMedalRanking::kMedalX[i]), rowY);
        frame->addChild(medal, 2);
        listMyMedal.pushBack(medal);
        *counts[i] = label(
            frame, "0", 22, Vec2(0, 0.5f),
            Vec2(rowXOnFrame(NodeListItemMedalRanking::kMedalX[i] + NodeListItemMedalRanking::kCountOffsetX), rowY));
    }
    labelMyPoint = label(frame, "[0]", 24, Vec2(1, 0.5f), Vec2(rowXOnFrame(NodeListItemMedalRanking::kPointX), rowY));

    nodeButtonClose = NodeButton::create(
        "sprite/btn_cancel.png", [this] { closePopUp(); }, nullptr, 0);
    nodeButtonClose->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    nodeButtonClose->setPosition(onFrame(kCloseAt));
    frame->addChild(nodeButtonClose, 3);

    listenToTouches([this](Touch* touch, Event* event) { return onTouchBegan(touch, event); });
    setVisible(false);
    return true;
}

// The lists are filled from UserData at this moment and nothing here watches it, so the rankings
// must be stored before the call; later changes show only after a board, tab or day is chosen
// again.
void LayerPopUpRanking::openPopUp() {
    if (!readyOpen()) return;
    updateRankTypeButton(kRankRace);
    runOpenAnimation();
}

void LayerPopUpRanking::closePopUp() {
    if (!readyClose()) return;
    runCloseAnimation();
}

void LayerPopUpRanking::onCloseAnimationEnd() {
    getTouchListener()->setSwallowTouches(false);
}

bool LayerPopUpRanking::onTouchBegan(Touch* touch, Event*) {
    if (getState() != kStateOpen) return true;
    const Vec2 point = touch->getLocation();
    for (NodeButton* button : {nodeButtonClose, nodeButtonRaceRank, nodeButtonMedalRank}) {
        if (!CommonUtil::contains(button, point)) continue;
        button->pushButton();
        return true;
    }
    // The touch test goes by area, not by visibility, so the board has to decide what is asked:
    // otherwise the hidden day buttons would answer on the race board and the tabs on the medal
    // board.
    if (rankType == kRankRace) {
        // A hidden highlight still marks its tab's area.
        for (int tab = 1; tab <= kArenaCount; ++tab) {
            if (!CommonUtil::contains(spriteTabs[tab - 1], point)) continue;
            updateButtonAndList(tab);
            return true;
        }
    } else {
        for (NodeButton* button : {nodeButtonToday, nodeButtonYesterday}) {
            if (!CommonUtil::contains(button, point)) continue;
            button->pushButton();
            return true;
        }
    }
    return true;
}

// Any value but kRankMedal gives the race board. Switching forgets the earlier choice: the race
// board starts at arena 1, the medal board at today.
void LayerPopUpRanking::updateRankTypeButton(int type) {
    rankType = type == kRankMedal ? kRankMedal : kRankRace;
    const bool race = rankType == kRankRace;
    nodeButtonRaceRank->getSpriteButtonFrame()->setTexture(race ? "sprite/btn_rank_1.png" : "sprite/btn_rank_3.png");
    nodeButtonMedalRank->getSpriteButtonFrame()->setTexture(race ? "sprite/btn_rank_3.png" : "sprite/btn_rank_2.png");
    for (Node* part : {static_cast<Node*>(spriteRaceRankIcon), static_cast<Node*>(labelRaceRank)})
        part->setColor(race ? kChosen : kNotChosen);
    for (Node* part : {static_cast<Node*>(spriteMedalRankIcon), static_cast<Node*>(labelMedalRank)})
        part->setColor(race ? kNotChosen : kChosen);
    spriteResultFrame->setTexture(race ? "sprite/ranking_popup.png" : "sprite/ranking_popup_2.png");
    showList(scrollListViewRace, race);
    showList(scrollListViewMedal, !race);
    for (int i = 0; i < kPodiumCount; ++i) listPodium.at(i)->setPosition(onFrame(kPodiumAt[i]));
    for (NodeButton* button : {nodeButtonToday, nodeButtonYesterday}) button->setVisible(!race);
    labelMedalReward->setVisible(!race);
    if (race) {
        updateButtonAndList(1);
    } else {
        // The race branch leaves one highlight on through updateButtonAndList(); here all of them
        // go off.
        for (Sprite* tab : spriteTabs) tab->setVisible(false);
        updateListMedal(kMedalToday);
    }
}

// A tab outside 1–6 leaves the board as it is. tapType has to be set before updateListRank(),
// which takes the arena from it.
void LayerPopUpRanking::updateButtonAndList(int tab) {
    if (tab < 1 || tab > kArenaCount) return;
    tapType = tab;
    for (int i = 1; i <= kArenaCount; ++i) spriteTabs[i - 1]->setVisible(i == tab);
    updateListRank();
}

void LayerPopUpRanking::updateListRank() {
    UserData* user = UserData::getInstance();
    // An empty list for rows to refer to when the arena has no entry in the map, so the steps
    // below run unchanged and clear the board.
    static const RefVector<ObjectPlayerInfo> kNone;
    auto* lists = user->getMapListMemberRank();
    const auto found = lists->find(tapType);
    const RefVector<ObjectPlayerInfo>& rows = found != lists->end() ? found->second : kNone;

    // New rows are added to those already there, so the earlier arena's have to go first.
    scrollListViewRace->removeAllItems();
    for (size_t i = 0; i < rows.size(); ++i)
        scrollListViewRace->pushItem(NodeListItemRanking::create(static_cast<int>(i), rows.at(i)));
    // The new rows are shown from first place, not from where the last list was scrolled to.
    scrollListViewRace->jumpToTop();
    labelEmptyList->setVisible(rows.empty());
    showPodium(rows);

    auto* mine = user->getMapListMyRank();
    // An arena without an own entry gives null, and from that rank −1, which showMyRank() writes
    // as "-".
    ObjectPlayerInfo* my = mine->contains(tapType) ? mine->at(tapType) : nullptr;
    const int rank = my ? my->getRank() : -1;
    showMyRank(rank);
    // The record is read only when rank is above 0, which a null entry cannot reach.
    labelMyRecord->setString(rank > 0 ? NodeListItemRanking::recordText(my->getRecord()) : "0.000초");
    showMyParts(true);
}

void LayerPopUpRanking::updateButtonAndListMedal(int which) {
    updateListMedal(which);
}

// Any value but kMedalYesterday counts as today. The list and the own entry below are picked by
// the same flag, so both belong to one day.
void LayerPopUpRanking::updateListMedal(int which) {
    medalTapType = which == kMedalYesterday ? kMedalYesterday : kMedalToday;
    const bool today = medalTapType == kMedalToday;
    // The face alone: the caption stays white on both.
    nodeButtonToday->getSpriteButtonFrame()->setColor(today ? kChosen : kNotChosen);
    nodeButtonYesterday->getSpriteButtonFrame()->setColor(today ? kNotChosen : kChosen);

    UserData* user = UserData::getInstance();
    const RefVector<ObjectPlayerInfo>& rows =
        today ? *user->getListMemberMedalRank() : *user->getListPreMemberMedalRank();
    scrollListViewMedal->removeAllItems();
    for (size_t i = 0; i < rows.size(); ++i)
        scrollListViewMedal->pushItem(NodeListItemMedalRanking::create(static_cast<int>(i), rows.at(i)));
    scrollListViewMedal->jumpToTop();
    labelEmptyList->setVisible(rows.empty());
    showPodium(rows);

    ObjectPlayerInfo* my = today ? user->getMyMedalRank() : user->getPreMyMedalRank();
    showMyRank(my ? my->getRank() : -1);
    labelMyGold->setString(std::to_string(my ? my->getGoldMedalCount() : 0));
    labelMySilver->setString(std::to_string(my ? my->getSilverMedalCount() : 0));
    labelMyBronze->setString(std::to_string(my ? my->getBronzMedalCount() : 0));
    char point[24];
    std::snprintf(point, sizeof point, "[%d]", my ? my->getMedalPoint() : 0);
    labelMyPoint->setString(point);
    // Has to follow showMyRank(), which fits the nickname to the race board's width; this call
    // moves it and fits it to the medal board's.
    showMyParts(false);
}

// A row's index is taken as its place, and kPodiumOfPlace turns that into a podium: the first row
// goes to podium 1 in the middle, the second to 0, the third to 2. With two rows podium 2 is
// hidden, and with none all three are.
void LayerPopUpRanking::showPodium(const RefVector<ObjectPlayerInfo>& rows) {
    for (int place = 0; place < kPodiumCount; ++place) {
        const int podium = kPodiumOfPlace[place];
        NodeCharacter* figure = listPodium.at(podium);
        Label* name = listPodiumName.at(podium);
        const bool shown = static_cast<size_t>(place) < rows.size();
        figure->setVisible(shown);
        name->setVisible(shown);
        if (!shown) continue;
        ObjectPlayerInfo* row = rows.at(place);
        ObjectPlayerInfo* look = listPodiumInfo.at(podium);
        // Copied into the podium's own info, so the figure stays tied to one object while the rows
        // change. The redraw must come after, or the figure would still show the earlier player.
        look->copyLookFrom(*row);
        figure->updateCharacterImage();
        NodeListItemRanking::setTextFitting(name, row->getNickName(), kPodiumNameWidth);
    }
}

// A rank with a picture shows it beside an empty label, another rank above 0 shows its number, so
// 12 without a picture gives "12", and the rest show "-".
void LayerPopUpRanking::showMyRank(int rank) {
    const std::string picture = NodeListItemRanking::rankPicture(rank);
    spriteMyRank->setVisible(!picture.empty());
    if (!picture.empty()) spriteMyRank->setTexture(picture);
    labelMyRank->setString(!picture.empty() ? "" : rank > 0 ? std::to_string(rank) : "-");
    // Taken from the member's own data rather than from a ranking entry, so the name shows even
    // without a place.
    NodeListItemRanking::setTextFitting(labelMyNickName, UserData::getInstance()->getObjectMemberData()->getNickName(),
                                        NodeListItemRanking::kNickNameWidth);
}

void LayerPopUpRanking::showMyParts(bool race) {
    labelMyRecord->setVisible(race);
    for (Sprite* medal : listMyMedal) medal->setVisible(!race);
    for (Label* count : {labelMyGold, labelMySilver, labelMyBronze, labelMyPoint}) count->setVisible(!race);
    // The medal board's counts stand where the race board's nickname runs long.
    labelMyNickName->setPositionX(
        rowXOnFrame(race ? NodeListItemRanking::kNickNameX : NodeListItemMedalRanking::kNickNameX));
    // The race board needs no second fit, as showMyRank() has just fitted the name to its width.
    if (!race)
        NodeListItemRanking::setTextFitting(labelMyNickName, labelMyNickName->getString(),
                                            NodeListItemMedalRanking::kNickNameWidth);
}
