#pragma once

#include "data/DataProperty.h"
#include "engine/scene/Node.h"
#include "engine/ui/PageView.h"
#include "util/LifeToken.h"

#include <string>
#include <vector>

namespace engine {
class Event;
class Label;
class Sprite;
class Touch;
} // namespace engine
class NodeButton;
class PageViewArena;
class ScrollPageView;

// The menu's first tab and the player's way into a race: the record board with its news ticker, the notice
// board, ranking and quest buttons, and one page per arena (PageViewArena) with a dot for each below.
//
// Built once with the menu; initStadium() refreshes it each time the tab is chosen. The ticker scrolls for as
// long as the node exists, also behind other tabs. Touches come from the menu's router (onTouchBegan, for the
// buttons) and, for the pages, straight to the page view, which leaves the buttons' rectangles alone.
//
// The pages overlap their neighbours (negative margin); the page the player looks at is kept in front of
// them, and it and the dots follow every turn of the view, also one set directly (showPage).
class NodeStadium : public engine::Node {
public:
    static constexpr float kPageDotY = 40;
    static constexpr float kPageDotSpacing = 34;
    static constexpr float kPageDotShift = 7; // the wide current dot pushes its followers this far
    static constexpr float kTickerStartX = 540;
    static constexpr float kTickerStep = 2; // points per frame
    static constexpr const char* kTextNoQuest = "더 이상 퀘스트가 없습니다.";

    ENGINE_CREATE_FUNC(NodeStadium)
    bool init() override;

    // The tab was selected: the runners take the member's look, the quest icon and the ticker start over.
    void initStadium();
    void updateQuestState();
    void frameLoopTicker(float dt);
    void callBackPageViewEvent(engine::Ref* sender, engine::ui::PageView::EventType event);
    // The menu's router: true when one of the stadium's buttons took the touch.
    bool onTouchBegan(engine::Touch* touch, engine::Event* event);

    void callBackButtonBoard();
    void callBackButtonRanking();
    void callBackButtonQuest();
    void callBackFailure(const std::string& message);

    // Jumps to page `pageIndex` (0-based, clamped) without scrolling.
    void showPage(int pageIndex);
    // The x of each of `count` dots while page `current` (0-based) is shown.
    static std::vector<float> pageDotXs(int count, int current);

    DATA_PROPERTY(engine::Sprite*, spriteTrackRecord, SpriteTrackRecord)
    DATA_PROPERTY(engine::Sprite*, spriteTicker, SpriteTicker)
    DATA_PROPERTY(engine::Label*, labelTicker, LabelTicker)
    DATA_PROPERTY(NodeButton*, nodeButtonBoard, NodeButtonBoard)
    DATA_PROPERTY(engine::Sprite*, spriteBoardIcon, SpriteBoardIcon)
    DATA_PROPERTY(NodeButton*, nodeButtonRanking, NodeButtonRanking)
    DATA_PROPERTY(NodeButton*, nodeButtonQuest, NodeButtonQuest)
    DATA_PROPERTY(engine::Sprite*, spriteQuestState, SpriteQuestState)
    DATA_PROPERTY(ScrollPageView*, scrollPageView, ScrollPageView)

public:
    // Children of the node, one per page.
    const std::vector<engine::Sprite*>& getListPageDot() const { return listPageDot; }
    PageViewArena* getPage(int pageIndex) const;

protected:
    NodeStadium() = default;

private:
    // The dots and the front page for the page now current.
    void followCurrentPage();
    bool onButton(const engine::Vec2& worldPoint) const;

    std::vector<engine::Sprite*> listPageDot;
    // Answers of the API client and the host come back only while this screen is there.
    LifeToken life;
};
