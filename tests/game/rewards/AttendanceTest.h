#pragma once

#include "ui/UiGameTest.h"

#include "api/ApiTest.h"
#include "app/GameManager.h"
#include "data/DataBase.h"
#include "data/UserData.h"
#include "engine/scene/Sprite.h"
#include "rewards/LayerPopUpAttendance.h"
#include "ui/LayerPopUpCommon.h"
#include "ui/LayerPopUpIndicator.h"
#include "ui/LayerToastMessage.h"

#include <rapidjson/document.h>

#include <string>

// The attendance card on a running scene, placed as the menu places it (at the screen's centre), with the
// shared dialog, toast and indicator placed as at start-up, fresh session state and tables, and requests
// going to a stub API peer that records them.
class AttendanceTest : public UiGameTest {
protected:
    // Each a frame past its time: the 0.1 s opening; 0.1 s of shrinking and 0.1 s more of closing; a button's
    // 0.03 s shrink and 0.03 s growth; the new stamp's 0.2 s fade; the toast's 2.2 s.
    static constexpr int kOpeningFrames = 7;
    static constexpr int kClosingFrames = 13;
    static constexpr int kPressFrames = 5;
    static constexpr int kStampFadeFrames = 13;
    static constexpr int kToastFrames = 133;

    static constexpr const char* kTextAlreadyTaken = "이미 출석선물을 받았습니다.";
    static constexpr const char* kTextRewarded = "출석 보상 지급 완료\n선물함을 확인하세요!";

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
        user()->getObjectMemberData()->setMemberUID(77);
        popup = keep(LayerPopUpAttendance::create());
        popup->setPosition(270, 480);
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

    // One character per stamp, day 1 first: '1' shown in full, '0' hidden, '~' still fading in.
    std::string stamps() const {
        std::string marks;
        for (engine::Sprite* stamp : *popup->getListStamp())
            marks += !stamp->isVisible() ? '0' : stamp->getOpacity() == 255 ? '1' : '~';
        return marks;
    }

    void openAndWait(int days, bool isReward) {
        popup->openPopUp(days, isReward);
        frames(kOpeningFrames);
    }
    // Lets every request in flight be answered and its callback run.
    static void settle() {
        ASSERT_TRUE(engine::HttpClient::getInstance()->waitForIdle(std::chrono::seconds(10)));
        frames(1);
    }
    // A tap on the claim button, its answer, and the new stamp's fade played out.
    void claim() {
        tap(middleOf(popup->getNodeButtonReward()));
        frames(kPressFrames);
        settle();
        frames(kStampFadeFrames);
    }

    // The claims the peer received.
    int claimsSent() {
        int sent = 0;
        for (const std::string& body : server.getBodies()) {
            rapidjson::Document doc;
            doc.Parse(body.c_str());
            if (!doc.HasParseError() && doc.HasMember("requestProtocol") &&
                std::string(doc["requestProtocol"].GetString()) == "protocolAttendanceRewardU" &&
                doc["memberUID"].GetInt64() == 77)
                ++sent;
        }
        return sent;
    }

    StubApiServer server;
    LayerPopUpAttendance* popup = nullptr;
};
