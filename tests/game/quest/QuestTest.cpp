// The quest popup and the quest item popup in a real menu: the two states of a quest, claiming each kind of
// reward and coming back for the next quest, wearing a rewarded item, the card without a quest, and the
// tutorial's quest step.
#include "QuestTest.h"

#include "engine/event/EventListener.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"

using engine::Vec2;

// Drives the quest popup and the item popup with real taps and checks what they show and what they
// send to the stub server. The menu tests begin with arrive(), which fetches both popups, then set
// the member's quests as (questID, progress, state) and open the popup. In these lists state 1 is
// in progress, 2 is finished with its reward waiting and 3 is claimed. A server answer is set
// before the tap that asks for it, and frame counts carry the popups through their animations.
// Requests are counted over the whole test, not per case.
TEST_F(QuestTest, AQuestInProgressShowsItsCountAndItsButtonOnlyCloses) {
    struct Case {
        int progress, goal;
        const char* count;
        float percent;
    };
    arrive();
    // The gauge is progress over goal in percent: 3 of 10 gives 30, and 0 of 4 gives an empty
    // gauge.
    for (const Case c : {Case{3, 10, "3/10", 30}, Case{0, 4, "0/4", 0}, Case{9, 10, "9/10", 90}}) {
        SCOPED_TRACE(c.count);
        // The goal comes from the quest table and not from the member's entry, so it is changed
        // there before the popup opens.
        db()->getMapQuestDB()->at(10)->setQuestGoal(c.goal);
        quests({{10, c.progress, 1}});
        openQuest();
        ASSERT_EQ(popup->getState(), LayerPopUpBase::kStateOpen);
        EXPECT_EQ(popup->getLabelGauge()->getString(), c.count);
        EXPECT_FLOAT_EQ(popup->getProgressGauge()->getPercentage(), c.percent);
        EXPECT_EQ(popup->getLabelTitle()->getString(), "퀘스트 10");
        EXPECT_EQ(popup->getLabelGuide()->getString(), "경기장에서\n열 번 완주해보자!");
        EXPECT_EQ(faceOf(popup->getNodeButtonReward()), "sprite/btn_24.png");
        EXPECT_FALSE(popup->getSpriteRewardWord()->isVisible());
        EXPECT_FALSE(popup->getSpriteStamp()->isVisible());
        EXPECT_EQ(popup->getLabelReward()->getString(), "1000 골드");

        tapOn(popup->getNodeButtonReward());
        frames(kClosingFrames);
        EXPECT_EQ(popup->getState(), LayerPopUpBase::kStateClosed);
        // The count runs over the whole test, so zero here also covers the cases before.
        EXPECT_EQ(sentOf("protocolMemberQuestRewardU"), 0u);
    }
}

TEST_F(QuestTest, AFinishedQuestStampsAndBouncesBeforeItTakesATouch) {
    arrive();
    quests({{10, 10, 2}});
    // The default 8 frames cover the panel's opening only; a finished quest needs 48 more for its
    // bounce, so the popup is still animating below.
    openQuest();
    EXPECT_EQ(popup->getState(), LayerPopUpBase::kStateAnimating) << "the bounce is still under way";
    EXPECT_EQ(popup->getLabelGauge()->getString(), "10/10");
    EXPECT_FLOAT_EQ(popup->getProgressGauge()->getPercentage(), 100);
    EXPECT_EQ(popup->getLabelGuide()->getString(), "잘했어!\n보상을 받아가!");
    EXPECT_EQ(faceOf(popup->getNodeButtonReward()), "sprite/btn_12.png");
    EXPECT_TRUE(popup->getSpriteRewardWord()->isVisible());
    ASSERT_TRUE(popup->getSpriteStamp()->isVisible());
    // Mid-bounce a touch on the button presses nothing.
    tapOn(popup->getNodeButtonReward());
    EXPECT_EQ(sentOf("protocolMemberQuestRewardU"), 0u);

    // The full bounce wait starts after the 8 opening frames and the tap's 5, so the popup has
    // surely come to rest by the end of it.
    frames(kBounceFrames);
    EXPECT_EQ(popup->getState(), LayerPopUpBase::kStateOpen);
    EXPECT_FLOAT_EQ(popup->getNodeButtonReward()->getScale(), 1.0f);
    EXPECT_FLOAT_EQ(popup->getSpriteStamp()->getScale(), 1.0f);
    EXPECT_EQ(popup->getSpriteStamp()->getOpacity(), 255);
}

// Gold or gems: the claim, the message with the amount, and the quest popup back for the next quest only
// when there is one.
TEST_F(QuestTest, ClaimingGoldOrGemsTellsTheAmountAndComesBackForTheNextQuest) {
    struct Case {
        int questID;
        const char* message;
        const char* afterwards; // the quest list the answer brings
        bool reopens;
    };
    arrive();
    for (const Case c : {Case{11, "50보석을 획득하였습니다.",
                              R"({"questID":11,"progress":10,"state":3},{"questID":10,"progress":0,"state":1})", true},
                         Case{10, "1000골드를 획득하였습니다.", R"({"questID":10,"progress":10,"state":3})", false}}) {
        SCOPED_TRACE(c.message);
        // State 2 makes the quest claimable in both cases; quest 11 pays 50 gems and quest 10 pays
        // 1000 gold, as SetUp's table rows say.
        quests({{c.questID, 10, 2}});
        server.setAnswer(rewardAnswer(5000, 150, c.afterwards));
        openQuest(kBounceFrames);
        // Earlier cases have already sent claims, so the check below compares with the count
        // before this tap instead of with 1.
        const size_t before = sentOf("protocolMemberQuestRewardU");
        tapOn(popup->getNodeButtonReward());
        settle();
        EXPECT_EQ(sentOf("protocolMemberQuestRewardU"), before + 1);
        EXPECT_EQ(popup->getQuestID(), c.questID);
        // The menu shows the totals from the answer, 5000 and 150, while the message further down
        // names the reward alone, such as 50 gems.
        EXPECT_EQ(menu->getLabelGold()->getString(), "5000");
        EXPECT_EQ(menu->getLabelCash()->getString(), "150");
        frames(kOpeningFrames);
        ASSERT_EQ(dialog()->getState(), LayerPopUpBase::kStateOpen);
        EXPECT_EQ(dialog()->getLabelMessage()->getString(), c.message);

        // At once: the quest popup is still closing, and opens when it has.
        tapOn(dialog()->getNodeButton1());
        frames(kClosingFrames + kOpeningFrames);
        // After quest 11 the answer lists quest 10 in state 1, so the popup returns; after quest
        // 10 only a claimed quest is left and it stays closed.
        EXPECT_EQ(popup->getState() == LayerPopUpBase::kStateOpen, c.reopens);
        if (c.reopens) {
            EXPECT_EQ(popup->getLabelTitle()->getString(), "퀘스트 10");
            EXPECT_EQ(popup->getShownState(), 1);
            // The next case calls openQuest() on the same popup, so this one has to be closed
            // first.
            popup->closePopUp();
        }
        frames(kClosingFrames + 20);
    }
}

TEST_F(QuestTest, ARefusedClaimIsAToastAndThePopUpStays) {
    arrive();
    quests({{10, 10, 2}});
    // A resultCode of 0 refuses the claim, and the toast repeats the resultMessage sent with it.
    server.setAnswer(R"({"resultCode":0,"resultMessage":"받을 수 있는 퀘스트 보상이 없습니다."})");
    openQuest(kBounceFrames);
    tapOn(popup->getNodeButtonReward());
    settle();
    EXPECT_EQ(toastText(), "받을 수 있는 퀘스트 보상이 없습니다.");
    EXPECT_EQ(popup->getState(), LayerPopUpBase::kStateOpen);
}

TEST_F(QuestTest, AnItemRewardIsPresentedWornAndTheQuestComesBack) {
    arrive();
    quests({{12, 10, 2}});
    server.setAnswer(
        rewardAnswer(1000, 0, R"({"questID":12,"progress":10,"state":3},{"questID":10,"progress":0,"state":1})"));
    openQuest(kBounceFrames);
    // Quest 12 has the item's ID in its reserve field, so the reward's name and picture come from
    // item 20 and not from an amount.
    EXPECT_EQ(popup->getLabelReward()->getString(), "토끼 머리띠");
    EXPECT_EQ(popup->getSpriteReward()->getFileName(), "sprite/character/20.png");
    tapOn(popup->getNodeButtonReward());
    settle();
    // The wait for the quest popup to close is also long enough for the item popup to be open, and
    // no message dialog comes between them.
    frames(kClosingFrames);
    ASSERT_EQ(item->getState(), LayerPopUpBase::kStateOpen);
    EXPECT_EQ(popup->getState(), LayerPopUpBase::kStateClosed);
    EXPECT_EQ(dialog()->getState(), LayerPopUpBase::kStateClosed);
    EXPECT_EQ(item->getLabelTitle()->getString(), "토끼 머리띠");
    // SetUp adds this item with all four abilities at zero, which gives the no-effect text, drawn
    // larger at 1.3.
    EXPECT_EQ(item->getLabelOption()->getString(), "효과 없음");
    EXPECT_FLOAT_EQ(item->getLabelOption()->getScale(), 1.3f);
    EXPECT_EQ(faceOf(item->getNodeButtonEquip()), "sprite/btn_22.png");

    // Wearing it: the slot and the item go up, the answer says it is worn.
    server.setAnswer(R"({"resultCode":1,"resultMessage":"","memberData":{"memberUID":77,"memberGrade":2,"gender":1,)"
                     R"("nickname":"달리기왕","headID":20,"hairID":-1,"skinID":-1,"shirtsID":-1,"pantsID":-1,)"
                     R"("faceID":-1,"decoID":-1,"trainingFinishTime":-1,"attendanceReward":1}})");
    tapOn(item->getNodeButtonEquip());
    settle();
    // Collects the equip requests from all bodies sent so far. Each document is parsed in place
    // inside the vector because a rapidjson Document can be moved but not copied.
    const auto sentEquip = [this] {
        std::vector<rapidjson::Document> docs;
        for (const std::string& body : server.getBodies()) {
            if (body.find("\"protocolMemberDataEquipU\"") == std::string::npos) continue;
            docs.emplace_back();
            docs.back().Parse(body.c_str());
        }
        return docs;
    };
    auto sent = sentEquip();
    ASSERT_EQ(sent.size(), 1u);
    // Type 6 and ID 20 are the values addItem() gave the table row.
    EXPECT_EQ(sent[0]["equipType"].GetInt(), 6);
    EXPECT_EQ(sent[0]["equipID"].GetInt(), kItemID);
    EXPECT_EQ(toastText(), LayerPopUpQuestItem::kTextEquipped);
    // The answer's memberData has headID 20, the item's ID, and the button changes to its worn
    // face.
    EXPECT_EQ(faceOf(item->getNodeButtonEquip()), "sprite/btn_23.png");

    // Worn now: a second press sends nothing.
    tapOn(item->getNodeButtonEquip());
    settle();
    EXPECT_EQ(sentEquip().size(), 1u);

    // Closing it brings the next quest.
    tapOn(item->getNodeButtonClose());
    // The item popup closes first and the quest popup opens after it. Quest 10 is in progress and
    // has no bounce, so the short opening wait is enough.
    frames(kClosingFrames + kOpeningFrames);
    EXPECT_EQ(item->getState(), LayerPopUpBase::kStateClosed);
    EXPECT_EQ(popup->getState(), LayerPopUpBase::kStateOpen);
    EXPECT_EQ(popup->getLabelTitle()->getString(), "퀘스트 10");
}

TEST_F(QuestTest, AnItemAlreadyWornSendsNothing) {
    arrive();
    // The slot is filled before the popup opens, so the button has its worn face from the start,
    // without any request.
    member()->setHeadID(kItemID);
    item->openPopUp(db()->getMapEquipDB()->at(kItemID));
    frames(kOpeningFrames);
    EXPECT_EQ(faceOf(item->getNodeButtonEquip()), "sprite/btn_23.png");
    tapOn(item->getNodeButtonEquip());
    settle();
    EXPECT_EQ(sentOf("protocolMemberDataEquipU"), 0u);
}

// Needs no menu or server, because optionText() builds its text from the table row alone.
TEST(QuestItemOption, OneLinePerAbilityRaisedOrNoEffect) {
    struct Case {
        float acceleration, maxSpeed, booster, endurance;
        const char* text;
    };
    // Acceleration has three decimals and the others two, so 0.05 reads +0.050 and 1.5 reads
    // +1.50. Abilities at zero get no line, the order is fixed, and endurance appears as the gold
    // bonus.
    for (const Case c :
         {Case{0, 0, 0, 0, "효과 없음"}, Case{0.05f, 0, 0, 3, "가속도 +0.050\n골드보너스 +3.00"},
          Case{0, 1.5f, 0.25f, 0, "최고속도 +1.50\n부스터 +0.25"},
          Case{0.001f, 0.1f, 0.2f, 0.3f, "가속도 +0.001\n최고속도 +0.10\n부스터 +0.20\n골드보너스 +0.30"}}) {
        SCOPED_TRACE(c.text);
        auto* item = ObjectEquipDB::create();
        item->setEquipAcceleration(c.acceleration);
        item->setEquipMaxSpeed(c.maxSpeed);
        item->setEquipBoosterDuration(c.booster);
        item->setEquipEndurance(c.endurance);
        EXPECT_EQ(LayerPopUpQuestItem::optionText(item), c.text);
    }
}

TEST_F(QuestTest, WithoutAQuestItSaysSoAndCloses) {
    arrive();
    // Three ways to have no quest to show: an empty list, a list with only a claimed quest (state
    // 3) and one in state 0, and a quest in progress whose ID has no table row.
    for (auto list : {std::vector<std::array<int, 3>>{}, std::vector<std::array<int, 3>>{{10, 10, 3}, {11, 0, 0}},
                      std::vector<std::array<int, 3>>{{99, 1, 1}}}) { // the last: a quest the table lacks
        SCOPED_TRACE(list.size());
        // quests() takes an initializer list, which a vector chosen at run time cannot supply, so
        // the member's list is filled here by hand. The map beside it is left alone.
        user()->getListMemberQuest()->clear();
        for (const auto& q : list) {
            auto* quest = ObjectMemberQuest::create();
            quest->setQuestID(q[0]);
            quest->setProgress(q[1]);
            quest->setState(q[2]);
            user()->getListMemberQuest()->pushBack(quest);
        }
        openQuest();
        ASSERT_EQ(popup->getState(), LayerPopUpBase::kStateOpen);
        // Shown state 0 means no quest, even when the member's list has entries.
        EXPECT_EQ(popup->getShownState(), 0);
        EXPECT_EQ(popup->getLabelDesc()->getString(), LayerPopUpQuest::kTextNoQuest);
        EXPECT_FALSE(popup->getSpriteGaugeFrame()->isVisible());
        EXPECT_FALSE(popup->getSpriteStamp()->isVisible());
        // Without a quest the reward button only closes the popup, as it does for a quest in
        // progress.
        tapOn(popup->getNodeButtonReward());
        frames(kClosingFrames);
        EXPECT_EQ(popup->getState(), LayerPopUpBase::kStateClosed);
        EXPECT_EQ(sentOf("protocolMemberQuestRewardU"), 0u);
    }
}

TEST_F(QuestTest, AtTheTutorialsQuestStepThePopUpTakesNoTouches) {
    arrive();
    // This has to be set before the popup opens, since the checks below look at the popup as it
    // was opened in this step.
    user()->setTutorialState(2);
    quests({{10, 3, 1}});
    openQuest();
    ASSERT_EQ(popup->getState(), LayerPopUpBase::kStateOpen);
    EXPECT_FALSE(popup->getTouchListener()->isSwallowTouches());
    tapOn(popup->getNodeButtonReward());
    // Outside the tutorial this tap would close the popup within these frames, so finding it still
    // open shows that the touch did not get through.
    frames(kClosingFrames);
    EXPECT_EQ(popup->getState(), LayerPopUpBase::kStateOpen) << "a touch reached the popup";
    // The overlay presses the button itself: in progress, it closes.
    popup->callBackButtonReward();
    frames(kClosingFrames);
    EXPECT_EQ(popup->getState(), LayerPopUpBase::kStateClosed);
}
