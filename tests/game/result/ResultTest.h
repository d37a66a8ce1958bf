#pragma once

#include "ui/ScreenTest.h"

#include "api/ApiTest.h"
#include "data/DataBase.h"
#include "data/ObjectArenaDB.h"
#include "data/UserData.h"
#include "race/LayerPopUpResult.h"
#include "race/LayerPopUpRoulette.h"
#include "ui/GameManager.h"
#include "ui/LayerPopUpCommon.h"
#include "ui/LayerPopUpIndicator.h"
#include "ui/LayerToastMessage.h"

#include <rapidjson/document.h>

#include <string>
#include <vector>

// Both popups built and linked as the race layer does (kept, at the screen's centre), on a running scene,
// with the shared dialog, toast and indicator, arena 1 with an admission fee of 100, member 77, and requests
// going to a stub API peer that records them.
class ResultTest : public ScreenTest {
protected:
    // Each a frame past its time: the 0.1 s openings; the roulette's 0.2 s closing; a button's 0.06 s press;
    // the 1 s fade to the menu; the wheel's 3 s turn and 0.2 s rest.
    static constexpr int kOpeningFrames = 7;
    static constexpr int kClosingFrames = 13;
    static constexpr int kPressFrames = 5;
    static constexpr int kMenuFadeFrames = 61;
    static constexpr int kSpinFrames = 193;
    static constexpr int kFee = 100;
    static constexpr int64_t kOwnUID = kMemberUID;

    void SetUp() override {
        ScreenTest::SetUp();
        auto* arena = ObjectArenaDB::create();
        arena->setAdmissionFee(kFee);
        DataBase::getInstance()->getMapArenaDB()->insert(1, arena);
        user()->setArenaID(1);
        user()->setIsReview(true); // the prompt has its own test

        roulette = keep(LayerPopUpRoulette::create());
        roulette->setPosition(270, 480);
        result = keep(LayerPopUpResult::create());
        result->setPosition(270, 480);
        result->setLayerPopUpRoulette(roulette);
    }
    void TearDown() override { ScreenTest::TearDown(); }

    // A runner of the room with the results the race server sent for him.
    struct Runner {
        int64_t uid;
        const char* nickName;
        int rank;
        int64_t record;
        int gold;
        int addGold;
    };
    static void seatRoom(std::initializer_list<Runner> runners) {
        for (const Runner& r : runners) {
            ObjectPlayerInfo* player = ObjectPlayerInfo::create();
            player->setMemberUID(r.uid);
            player->setNickName(r.nickName);
            player->setRank(r.rank);
            player->setRecord(r.record);
            player->setRewardGold(r.gold);
            player->setRewardAddGold(r.addGold);
            player->setSkinID(-1);
            player->setShirtsID(-1);
            player->setPantsID(-2);
            player->setHairID(1);
            player->setFaceID(1);
            player->setHeadID(-1);
            player->setDecoID(-1);
            user()->getMapRoomPlayerInfo()->insert(r.uid, player);
            user()->getListRoomPlayerInfo()->pushBack(player);
        }
    }

    void openResult() {
        result->openPopUp();
        frames(kOpeningFrames);
    }

    LayerPopUpRoulette* roulette = nullptr;
    LayerPopUpResult* result = nullptr;
};
