// Pictures for review, drawn offscreen into shots/quest: a quest in progress, a finished one after its
// stamp and bounce, the card without a quest, the gem message, and the item popup before and after wearing.
#include "QuestTest.h"

#include "ui/ShotChecks.h"

#include "engine/platform/OffscreenView.h"
#include "engine/scene/TextureCache.h"

#include <filesystem>

using namespace engine;

namespace {

// Draws the quest popups into an offscreen view and saves one picture for each stage of a single
// pass through the menu. SetUp replaces the Director's view with the offscreen one, and shot()
// asks that view for a capture and steps one frame. The test shares one popup between stages, so
// each stage swaps the member's quest list while the popup is closed, opens it again and closes it
// before the next.
class QuestShots : public QuestTest {
protected:
    void SetUp() override {
        QuestTest::SetUp();
        view = OffscreenView::create("quest", Size(540, 960));
        ASSERT_NE(view, nullptr);
        view->setDesignResolutionSize(540, 960, ResolutionPolicy::EXACT_FIT);
        Director::getInstance()->setOpenGLView(view);
        std::filesystem::create_directories(RUNNER_QUEST_SHOTS_DIR);
    }
    void TearDown() override {
        QuestTest::TearDown();
        TextureCache::getInstance()->removeAllTextures();
    }
    bool shot(const std::string& name) {
        bool saved = false;
        view->requestCapture(std::string(RUNNER_QUEST_SHOTS_DIR) + "/" + name + ".png",
                             [&saved](bool ok) { saved = ok; });
        // The callback writes to a local by reference, so the capture has to finish within this
        // frame; otherwise shot() returns false.
        frames(1);
        return saved;
    }
    OffscreenView* view = nullptr;
};

} // namespace

TEST_F(QuestShots, EachState) {
    arrive();
    db()->getMapQuestDB()->at(10)->setQuestGoal(10);
    quests({{10, 3, 1}});
    openQuest();
    EXPECT_TRUE(shot("quest-running"));
    // Red of the "완료" stamp, counted over the stamp's place: none while the quest runs, the stamp's when done,
    // and none of it on the quest's words (the card's title and description keep clear of it).
    auto red = [this](const engine::Rect& area) {
        int count = 0;
        for (float y = area.getMinY() + 0.5f; y < area.getMaxY(); y += 2)
            for (float x = area.getMinX() + 0.5f; x < area.getMaxX(); x += 2) {
                const Color4B p = view->getPixelAt(Vec2(x, y));
                count += p.r > 180 && p.g < 110 && p.b < 110;
            }
        return count;
    };
    engine::Sprite* stamp = popup->getSpriteStamp();
    const engine::Rect stampArea =
        stamp->getNodeToWorldTransform().apply(engine::Rect(Vec2::ZERO, stamp->getContentSize()));
    auto wordsArea = [this](engine::Label* label) {
        return label->getNodeToWorldTransform().apply(engine::Rect(Vec2::ZERO, label->getContentSize()));
    };
    EXPECT_LT(red(stampArea), 10);
    EXPECT_GT(shots::shownShare(view, popup->getSpriteReward()), 0.8f); // the gold of the reward
    popup->closePopUp();
    frames(kClosingFrames);

    quests({{11, 10, 2}});
    server.setAnswer(rewardAnswer(1000, 150, R"({"questID":11,"progress":10,"state":3})"));
    openQuest(kBounceFrames);
    EXPECT_TRUE(shot("quest-done"));
    EXPECT_GT(red(stampArea), 150);
    EXPECT_LT(red(wordsArea(popup->getLabelDesc())), 3);
    EXPECT_LT(red(wordsArea(popup->getLabelTitle())), 3);
    tapOn(popup->getNodeButtonReward());
    settle();
    frames(kClosingFrames + kOpeningFrames);
    EXPECT_TRUE(shot("quest-gems"));
    tapOn(dialog()->getNodeButton1());
    frames(kClosingFrames + 10);

    quests({});
    openQuest();
    EXPECT_TRUE(shot("quest-none"));
    popup->closePopUp();
    frames(kClosingFrames);

    quests({{12, 10, 2}});
    openQuest(kBounceFrames);
    EXPECT_TRUE(shot("quest-item-reward"));
    popup->closePopUp();
    frames(kClosingFrames);

    ObjectEquipDB* head = addItem(21, 0.05f, 0.2f, 0.1f, 5);
    head->setEquipName("빨간 머리띠");
    head->setEquipDesc("바람을 가르는 빨간 머리띠\\n달리기가 빨라진다");
    item->openPopUp(db()->getMapEquipDB()->at(kItemID));
    frames(kOpeningFrames);
    EXPECT_TRUE(shot("questitem-noeffect"));
    quests({});
    item->closePopUp();
    frames(kClosingFrames);
    member()->setHeadID(21);
    item->openPopUp(head);
    frames(kOpeningFrames);
    EXPECT_TRUE(shot("questitem-worn"));
}
