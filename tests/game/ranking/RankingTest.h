/*
 * Test fixture that fills the shared user data with invented rankings, drives the popup by touches
 * and reads its state back. The helpers that write rankings change only that data, so a test calls
 * them first and then either opens the popup or refreshes it with updateButtonAndList. Touches
 * need frames to take effect, and the helpers that open or tap run them before returning.
 */
#pragma once

// The ranking popup on a running scene, placed as the menu places it, with rankings written into UserData
// as the server's answer leaves them.
#include "ui/ScreenTest.h"

#include "api/ApiResponse.h"
#include "data/ObjectMemberData.h"
#include "data/ObjectPlayerInfo.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "race/NodeCharacter.h"
#include "rewards/LayerPopUpRanking.h"
#include "rewards/NodeListItemMedalRanking.h"
#include "rewards/NodeListItemRanking.h"
#include "ui/ScrollListView.h"

#include <string>

class RankingTest : public ScreenTest {
protected:
    static constexpr int kOpeningFrames = 8;
    static constexpr int kPressFrames = 5;

    // The base class goes first, since the lines below already use the member data. With its
    // anchor in the middle, the popup at (270, 480) is centred on a 540 by 960 design.
    void SetUp() override {
        ScreenTest::SetUp();
        user()->getObjectMemberData()->setNickName("달리기왕");
        popup = keep(LayerPopUpRanking::create());
        popup->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        popup->setPosition(270, 480);
    }

    // Merges as a successful answer would; false when the answer would be refused as unreadable.
    static bool mergeText(const std::string& json) {
        rapidjson::Document doc;
        // The document is examined only if it parsed, and both checks come before the merge, so a
        // refused answer changes nothing in the user data.
        if (!ApiResponse::parse(json.data(), json.size(), doc) || !ApiResponse::isMergeable(doc)) return false;
        ApiResponse::merge(doc);
        return true;
    }

    // Places are passed in as they are and not derived from the record, so the caller keeps the
    // two consistent.
    static ObjectPlayerInfo* player(int rank, const std::string& nickname, int64_t record) {
        auto* info = ObjectPlayerInfo::create();
        info->setRank(rank);
        info->setNickName(nickname);
        info->setRecord(record);
        info->setSkinID(-1);
        info->setShirtsID(-2);
        info->setPantsID(-3);
        info->setHairID(-1);
        info->setFaceID(-1);
        info->setHeadID(-1);
        info->setDecoID(-1);
        return info;
    }
    // Arena `arena`'s list: `count` players, place i + 1 in 20 + i seconds.
    static void arenaRanking(int arena, int count) {
        // Emptied first, so a test can fill the same arena several times; a count of 0 leaves an
        // empty list.
        auto& list = (*user()->getMapListMemberRank())[arena];
        list.clear();
        for (int i = 0; i < count; ++i)
            list.pushBack(player(i + 1, "선수" + std::to_string(i + 1), 20'000 + 1'000 * i + 123));
    }
    static void myRank(int arena, int rank, int64_t record) {
        user()->getMapListMyRank()->insert(arena, player(rank, "", record));
    }
    // Row i gets 10 - i gold, i silver, 2i bronze and 100 - 7i points: the third row has 8, 2, 4
    // and 86. Beyond 11 rows the gold count would turn negative.
    static void medalRanking(bool today, int count) {
        auto* list = today ? user()->getListMemberMedalRank() : user()->getListPreMemberMedalRank();
        list->clear();
        for (int i = 0; i < count; ++i) {
            ObjectPlayerInfo* info = player(i + 1, (today ? "오늘" : "어제") + std::to_string(i + 1), 0);
            info->setGoldMedalCount(10 - i);
            info->setSilverMedalCount(i);
            info->setBronzMedalCount(2 * i);
            info->setMedalPoint(100 - 7 * i);
            list->pushBack(info);
        }
    }
    void openAndWait() {
        popup->openPopUp();
        frames(kOpeningFrames);
    }
    // The target is the node's own position, taken from its parent's space to world space.
    // Visibility plays no part, so hidden nodes can be tapped too, but the node must have a
    // parent.
    static void tapOn(engine::Node* node) {
        tap(node->getParent()->convertToWorldSpace(node->getPosition()));
        frames(kPressFrames);
    }
    // The visible figures and names of the podium, silver, gold, bronze: 'x' shown, '.' hidden.
    std::string podium() {
        // A place counts as shown only if figure and name are both visible; one without the other
        // gives '.'.
        std::string marks;
        for (int i = 0; i < LayerPopUpRanking::kPodiumCount; ++i)
            marks += popup->getListPodium()->at(i)->isVisible() && popup->getListPodiumName()->at(i)->isVisible() ? 'x'
                                                                                                                  : '.';
        return marks;
    }

    LayerPopUpRanking* popup = nullptr;
};
