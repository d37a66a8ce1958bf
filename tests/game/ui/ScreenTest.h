#pragma once

#include "ui/UiGameTest.h"

#include "api/ApiTest.h"
#include "data/DataBase.h"
#include "data/UserData.h"
#include "ui/GameManager.h"
#include "ui/LayerPopUpCommon.h"
#include "ui/LayerPopUpIndicator.h"
#include "ui/LayerToastMessage.h"

#include <rapidjson/document.h>

#include <string>
#include <vector>

// A screen under test: a running scene, fresh session state and tables, the shared dialog, toast and
// indicator placed as at start-up, member 77, and requests going to a stub API peer that records them.
class ScreenTest : public UiGameTest {
protected:
    static constexpr int64_t kMemberUID = 77;

    void SetUp() override {
        UiGameTest::SetUp();
        UserData::resetInstanceForTests();
        DataBase::resetInstanceForTests();
        GameManager::resetInstanceForTests();
        GameManager* game = GameManager::getInstance();
        // Each of the three is released by GameManager.
        auto* common = keepShared(LayerPopUpCommon::create(), engine::Vec2(270, 480));
        game->setLayerPopUpCommon(common);
        game->setLayerToastMessage(keepShared(LayerToastMessage::create(), engine::Vec2(270, 180)));
        game->setLayerPopUpIndicator(keepShared(LayerPopUpIndicator::create(), engine::Vec2(270, 480)));
        app()->setApiHost("127.0.0.1", server.getPort());
        user()->getObjectMemberData()->setMemberUID(kMemberUID);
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
    // Lets every request in flight be answered and its callback run.
    static void settle() {
        ASSERT_TRUE(engine::HttpClient::getInstance()->waitForIdle(std::chrono::seconds(10)));
        frames(1);
    }
    // The bodies the peer received for one operation, parsed, oldest first.
    std::vector<rapidjson::Document> sent(const char* protocol) {
        std::vector<rapidjson::Document> found;
        for (const std::string& body : server.getBodies()) {
            rapidjson::Document doc;
            doc.Parse(body.c_str());
            if (!doc.HasParseError() && doc.IsObject() && doc.HasMember("requestProtocol") &&
                doc["requestProtocol"].IsString() && std::string(doc["requestProtocol"].GetString()) == protocol)
                found.push_back(std::move(doc));
        }
        return found;
    }

    StubApiServer server;

private:
    template <class T> static T* keepShared(T* layer, const engine::Vec2& at) {
        layer->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        layer->setPosition(at);
        layer->retain();
        return layer;
    }
};
