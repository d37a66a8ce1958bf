// Pictures for review, drawn offscreen into shots/quest: a quest in progress, a finished one after its
// stamp and bounce, the card without a quest, the gem message, and the item popup before and after wearing.
#include "QuestTest.h"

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
    popup->closePopUp();
    frames(kClosingFrames);

    quests({{11, 10, 2}});
    server.setAnswer(rewardAnswer(1000, 150, R"({"questID":11,"progress":10,"state":3})"));
    // A finished quest needs the long wait, 56 frames, for its stamp and button to come to rest
    // before the picture and the tap.
    openQuest(kBounceFrames);
    EXPECT_TRUE(shot("quest-done"));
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
    // The head slot now holds the item's own ID, 21, so the next opening shows it as worn.
    member()->setHeadID(21);
    item->openPopUp(head);
    frames(kOpeningFrames);
    EXPECT_TRUE(shot("questitem-worn"));
}
