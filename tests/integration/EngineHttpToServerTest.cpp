// The engine's HTTP client and the reference server agree on the wire: the body the game posts is what the
// server reads, and its Korean answers arrive byte for byte on the main thread.
#include "ServerProcess.h"
#include "engine/Director.h"
#include "engine/io/HttpClient.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace engine;

namespace {

// Posts through the engine, then steps the director once, as the game's loop would.
std::string postThroughEngine(int port, const std::string& body) {
    // Stays in place unless a 200 response arrives. It is not JSON, so a failed request shows up
    // in the caller's IsObject check.
    std::string answer = "(no answer)";
    HttpRequest* request = HttpRequest::create();
    request->setUrl("http://127.0.0.1:" + std::to_string(port) + "/protocolTest.api");
    request->setRequestData(body.data(), body.size());
    // Writes to a local by reference, so the callback has to run before this function returns; the
    // wait and the step below see to that.
    request->setResponseCallback([&](HttpClient*, HttpResponse* response) {
        if (response->isSucceed() && response->getResponseCode() == 200)
            answer.assign(response->getResponseData().begin(), response->getResponseData().end());
    });
    HttpClient::getInstance()->send(request);
    EXPECT_TRUE(HttpClient::getInstance()->waitForIdle(std::chrono::seconds(10)));
    // waitForIdle covers the network side; the callback itself runs in this step, on the calling
    // thread.
    Director::getInstance()->step(1.0f / 60);
    return answer;
}

std::string fileText(const std::string& path) {
    std::stringstream s;
    // Binary mode keeps line endings as stored, which a byte-for-byte comparison needs. A file
    // that cannot be opened gives an empty string.
    s << std::ifstream(path, std::ios::binary).rdbuf();
    return s.str();
}

} // namespace

TEST(EngineHttpToServer, TermsAndALoginMakeTheRoundTrip) {
    Director::getInstance()->reset();
    // The process id keeps the databases of test runs going on at the same time apart.
    const auto folder = std::filesystem::temp_directory_path() / ("runner-engine-server-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    ServerProcess server;
    ASSERT_TRUE(server.start((folder / "runner.db").string()));

    rapidjson::Document terms;
    terms.Parse(postThroughEngine(server.port, R"({"requestProtocol":"protocolTermsR","apiVersion":"0.0.1"})").c_str());
    // Stops here on a bad answer, since the lookups below need an object.
    ASSERT_TRUE(terms.IsObject());
    EXPECT_EQ(terms["resultCode"].GetInt(), 1);
    // Built with the explicit length, so the whole text is compared and not just the part before a
    // zero byte.
    EXPECT_EQ(std::string(terms["tos"].GetString(), terms["tos"].GetStringLength()),
              fileText(std::string(RUNNER_TABLES_DIR) + "/terms/tos.txt"));

    rapidjson::Document login;
    // Version -1 for all six tables says that the client has none of them, which is why equipDB is
    // expected in the answer.
    login.Parse(postThroughEngine(server.port,
                                  R"({"requestProtocol":"protocolLogin","accountType":0,"accountID":"phone-1",)"
                                  R"("platformCode":1,"deviceCtn":0,"deviceModel":"m","osVersion":"1",)"
                                  R"("appVersion":"0.1.1","deviceID":"phone-1","apiVersion":"0.0.1","dataVersion":[)"
                                  R"({"dataNo":1,"dataVersion":-1},{"dataNo":2,"dataVersion":-1},)"
                                  R"({"dataNo":3,"dataVersion":-1},{"dataNo":4,"dataVersion":-1},)"
                                  R"({"dataNo":5,"dataVersion":-1},{"dataNo":6,"dataVersion":-1}]})")
                    .c_str());
    ASSERT_TRUE(login.IsObject());
    EXPECT_EQ(login["resultCode"].GetInt(), 1);
    EXPECT_GT(login["memberData"]["memberUID"].GetInt64(), 0);
    EXPECT_TRUE(login["equipDB"].IsArray());
    // The order matters: the client goes first, while its peer still runs, and the server is
    // stopped before the folder with its database is deleted.
    HttpClient::destroyInstance();
    server.kill();
    std::filesystem::remove_all(folder);
    Director::getInstance()->reset();
}
