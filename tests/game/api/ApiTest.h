#pragma once

#include "GameTest.h"

#include "api/ApiResponse.h"
#include "api/ApplicationManager.h"
#include "data/DataBase.h"
#include "data/UserData.h"
#include "engine/io/HttpClient.h"
#include "ui/GameManager.h"
#include "ui/LayerPopUpIndicator.h"
#include "util/CommonUtil.h"

#include <rapidjson/document.h>

#include <httplib.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A stand-in for the API server on a loopback port: records every request body and answers each with the
// body set last (status 200), on the server's own threads.
class StubApiServer {
public:
    StubApiServer() {
        // One request per connection, so stop() never waits on an idle keep-alive.
        server.set_keep_alive_max_count(1);
        server.Post("/protocolTest.api", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard<std::mutex> lock(mutex);
            bodies.push_back(req.body);
            res.set_content(answer, "application/json");
        });
        server.Post("/warm", [](const httplib::Request&, httplib::Response&) {});
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!server.is_running()) {
            if (std::chrono::steady_clock::now() > deadline) {
                ADD_FAILURE() << "the stub API server did not start listening within 10 s";
                break;
            }
            std::this_thread::yield();
        }
        // One request alone first: the library sets up its parsers on first use, which the race checker
        // would report if two of its threads did it at once.
        httplib::Client("127.0.0.1", port).Post("/warm", "x", "text/plain");
    }
    ~StubApiServer() {
        server.stop();
        thread.join();
    }
    int getPort() const { return port; }
    void setAnswer(std::string body) {
        std::lock_guard<std::mutex> lock(mutex);
        answer = std::move(body);
    }
    std::vector<std::string> getBodies() {
        std::lock_guard<std::mutex> lock(mutex);
        return bodies;
    }

private:
    httplib::Server server;
    int port = -1;
    std::thread thread;
    std::mutex mutex;
    std::vector<std::string> bodies;
    std::string answer = R"({"resultCode":1})";
};

// What the callbacks of the calls in one test saw.
struct Outcome {
    // The callbacks below reach into this object, so it is their owner.
    LifeToken life;
    int successes = 0;
    std::vector<std::string> failures;
    std::vector<std::pair<std::string, std::string>> updates;

    ApplicationManager::SuccessCallback success() {
        return [this] { ++successes; };
    }
    ApplicationManager::FailureCallback failure() {
        return [this](const std::string& text) { failures.push_back(text); };
    }
    ApplicationManager::UpdateCallback update() {
        return [this](const std::string& message, const std::string& url) { updates.emplace_back(message, url); };
    }
};

// A game test with fresh session state and tables, the shared busy indicator, a running scene and no
// cached picture anchors; requests go to `server`.
class ApiTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        UserData::resetInstanceForTests();
        DataBase::resetInstanceForTests();
        GameManager::resetInstanceForTests();
        CommonUtil::clearAnchorTextureCenterCache();
        auto* indicator = LayerPopUpIndicator::create();
        indicator->retain(); // released by GameManager
        GameManager::getInstance()->setLayerPopUpIndicator(indicator);
        runScene();
        app()->setIsShowIndicator(true);
        app()->setApiHost("127.0.0.1", server.getPort());
    }
    void TearDown() override {
        engine::HttpClient::destroyInstance();
        app()->setApiHost("127.0.0.1");
        GameManager::resetInstanceForTests();
        UserData::resetInstanceForTests();
        DataBase::resetInstanceForTests();
        GameTest::TearDown();
    }

    static ApplicationManager* app() { return ApplicationManager::getInstance(); }
    static UserData* user() { return UserData::getInstance(); }
    static DataBase* db() { return DataBase::getInstance(); }
    static LayerPopUpIndicator* indicator() { return GameManager::getInstance()->getLayerPopUpIndicator(); }

    // Lets every request in flight be answered and its callback run.
    static void settle() {
        ASSERT_TRUE(engine::HttpClient::getInstance()->waitForIdle(std::chrono::seconds(10)));
        frames(1);
    }

    // Parses and merges as a successful answer would be; false when the answer would be refused as unreadable.
    static bool mergeText(const std::string& json) {
        rapidjson::Document doc;
        if (!ApiResponse::parse(json.data(), json.size(), doc) || !ApiResponse::isMergeable(doc)) return false;
        ApiResponse::merge(doc);
        return true;
    }

    StubApiServer server;
};
