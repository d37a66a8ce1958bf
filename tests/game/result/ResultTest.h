#pragma once

#include "ui/UiGameTest.h"

#include "api/ApiTest.h"
#include "app/GameManager.h"
#include "data/DataBase.h"
#include "data/ObjectArenaDB.h"
#include "data/UserData.h"
#include "race/LayerPopUpResult.h"
#include "race/LayerPopUpRoulette.h"
#include "ui/LayerPopUpCommon.h"
#include "ui/LayerPopUpIndicator.h"
#include "ui/LayerToastMessage.h"

#include <rapidjson/document.h>

#include <string>
#include <vector>

// Both popups built and linked as the race layer does (kept, at the screen's centre), on a running scene,
// with the shared dialog, toast and indicator, arena 1 with an admission fee of 100, member 77, and requests
// going to a stub API peer that records them.
class ResultTest : public UiGameTest {
protected:
    // Each a frame past its time: the 0.1 s openings; the roulette's 0.2 s closing; a button's 0.06 s press;
    // the 1 s fade to the menu; the wheel's 3 s turn and 0.2 s rest.
    static constexpr int kOpeningFrames = 7;
    static constexpr int kClosingFrames = 13;
    static constexpr int kPressFrames = 5;
    static constexpr int kMenuFadeFrames = 61;
    static constexpr int kSpinFrames = 193;
    static constexpr int kFee = 100;
    static constexpr int64_t kOwnUID = 77;

    void SetUp() override {
        UiGameTest::SetUp();
        UserData::resetInstanceForTests();
        DataBase::resetInstanceForTests();
        GameManager::resetInstanceForTests();
        GameManager* game = GameManager::getInstance();
        auto* dialog = LayerPopUpCommon::create();
        dialog->setPosition(270, 480);
        dialog->retain(); // each of the three released by GameManager
        game->setLayerPopUpCommon(dialog);
        auto* toast = LayerToastMessage::create();
        toast->setPosition(270, 180);
        toast->retain();
        game->setLayerToastMessage(toast);
        auto* indicator = LayerPopUpIndicator::create();
        indicator->setPosition(270, 480);
        indicator->retain();
        game->setLayerPopUpIndicator(indicator);

        app()->setApiHost("127.0.0.1", server.getPort());
        user()->getObjectMemberData()->setMemberUID(kOwnUID);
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
    void TearDown() override {
        engine::HttpClient::destroyInstance();
        app()->setApiHost("127.0.0.1");
        engine::Director::getInstance()->reset();
        GameManager::resetInstanceForTests();
        UserData::resetInstanceForTests();
        DataBase::resetInstanceForTests();
        UiGameTest::TearDown();
    }

    static ApplicationManager* app() { return ApplicationManager::getInstance(); }
    static UserData* user() { return UserData::getInstance(); }
    static LayerPopUpCommon* dialog() { return GameManager::getInstance()->getLayerPopUpCommon(); }
    static LayerToastMessage* toast() { return GameManager::getInstance()->getLayerToastMessage(); }
    // The text of the toast on screen, or "(none)".
    static std::string toastShown() {
        return toast()->getParent() ? toast()->getLabelMessage()->getString() : std::string("(none)");
    }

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
    // Lets every request in flight be answered and its callback run.
    static void settle() {
        ASSERT_TRUE(engine::HttpClient::getInstance()->waitForIdle(std::chrono::seconds(10)));
        frames(1);
    }

    // The bodies the peer received for one operation.
    std::vector<rapidjson::Document> sent(const char* protocol) {
        std::vector<rapidjson::Document> found;
        for (const std::string& body : server.getBodies()) {
            rapidjson::Document doc;
            doc.Parse(body.c_str());
            if (!doc.HasParseError() && doc.HasMember("requestProtocol") &&
                std::string(doc["requestProtocol"].GetString()) == protocol)
                found.push_back(std::move(doc));
        }
        return found;
    }

    StubApiServer server;
    LayerPopUpRoulette* roulette = nullptr;
    LayerPopUpResult* result = nullptr;
};
