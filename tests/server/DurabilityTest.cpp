// The real runner-server program: a committed purchase survives the process being killed outright, alone or
// among many answered at once (which share their syncs to the disk).
#include "ServerProcess.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <rapidjson/document.h>

#include <filesystem>
#include <latch>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// The closing part of each request body, without its last brace: callers put their own keys in
// front and add "}" behind.
const char* kEnvelope = R"("deviceID":"durable","apiVersion":"0.0.1","dataVersion":[{"dataNo":1,"dataVersion":1},)"
                        R"({"dataNo":2,"dataVersion":1},{"dataNo":3,"dataVersion":1},{"dataNo":4,"dataVersion":1},)"
                        R"({"dataNo":5,"dataVersion":1},{"dataNo":6,"dataVersion":1}])";

// Without an answer the document stays null, so callers check IsObject() before they read a key.
rapidjson::Document post(int port, const std::string& body) {
    httplib::Client client("127.0.0.1", port);
    rapidjson::Document doc;
    auto result = client.Post("/protocolTest.api", body, "application/json");
    if (result) doc.Parse(result->body.c_str());
    return doc;
}

// The account and the device share the name "durable", which lets as() change both in one go.
std::string login() {
    return std::string(R"({"requestProtocol":"protocolLogin","accountType":0,"accountID":"durable","platformCode":1,)"
                       R"("deviceCtn":0,"deviceModel":"m","osVersion":"1","appVersion":"0.1.1",)") +
           kEnvelope + "}";
}

// The same for a device of another name (the envelope's deviceID must be the account).
std::string as(const std::string& device, const std::string& body) {
    std::string out = body;
    const std::string from = "\"durable\"", to = "\"" + device + "\"";
    // The quotes are part of the search, so only whole values are replaced, such as "durable" by
    // "buyer3". The search goes on behind the inserted text; starting again at the same place
    // would never end for a device itself named "durable".
    for (size_t at = out.find(from); at != std::string::npos; at = out.find(from, at + to.size()))
        out.replace(at, from.size(), to);
    return out;
}

std::string buyCap(int64_t uid) {
    return R"({"requestProtocol":"protocolMemberDataEquipBuyU","memberUID":)" + std::to_string(uid) +
           R"(,"equipID":1,"priceType":0,)" + kEnvelope + "}";
}

} // namespace

// Two server processes run one after the other on the same database file. The first sells an item
// and is killed, and the second must know the member, the lower balance and the item from that
// file alone.
TEST(Durability, ACommittedPurchaseSurvivesSigkill) {
    // The process id keeps test runs at the same time apart, and the folder is emptied first in
    // case an earlier run with the same id left one behind.
    const auto folder = std::filesystem::temp_directory_path() / ("runner-durable-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string database = (folder / "runner.db").string();

    int64_t uid = 0;
    {
        ServerProcess first;
        ASSERT_TRUE(first.start(database));
        auto in = post(first.port, login());
        ASSERT_TRUE(in.IsObject() && in["resultCode"].GetInt() == 1);
        uid = in["memberData"]["memberUID"].GetInt64();
        // Item 1, a baseball cap for 800 of the new runner's 1,000 gold.
        auto bought = post(first.port, buyCap(uid));
        ASSERT_TRUE(bought.IsObject());
        ASSERT_EQ(bought["resultCode"].GetInt(), 1) << bought["resultMessage"].GetString();
        first.kill(); // no shutdown, no flush: the answer above is all the commit we had
    }
    ServerProcess second;
    ASSERT_TRUE(second.start(database));
    auto again = post(second.port, login());
    ASSERT_TRUE(again.IsObject() && again["resultCode"].GetInt() == 1);
    // The same account must lead back to the same member; a lost member row would make this login
    // register a new one.
    EXPECT_EQ(again["memberData"]["memberUID"].GetInt64(), uid);
    // 1,000 - 800 = 200; a lost purchase would show 1,000 again. The item is checked separately,
    // so a purchase saved only in part is noticed too.
    EXPECT_EQ(again["memberData"]["gold"].GetInt64(), 200);
    bool owned = false;
    for (const auto& e : again["listMemberEquip"].GetArray()) owned = owned || e["equipID"].GetInt() == 1;
    EXPECT_TRUE(owned);
    second.kill();
    std::filesystem::remove_all(folder);
}

// Sixteen members log in one by one, then buy at the same moment, each from a thread of his own.
// The server is killed once all the answers are in, and a second one on the same file must show
// every purchase paid.
TEST(Durability, PurchasesAnsweredTogetherAllSurviveSigkill) {
    const auto folder = std::filesystem::temp_directory_path() / ("runner-durable-group-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string database = (folder / "runner.db").string();

    constexpr int kBuyers = 16;
    std::vector<int64_t> uids(kBuyers);
    std::vector<int> codes(kBuyers, -1);
    {
        ServerProcess first;
        ASSERT_TRUE(first.start(database));
        for (int i = 0; i < kBuyers; ++i) {
            auto in = post(first.port, as("buyer" + std::to_string(i), login()));
            ASSERT_TRUE(in.IsObject() && in["resultCode"].GetInt() == 1);
            uids[i] = in["memberData"]["memberUID"].GetInt64();
        }
        // Every buyer on a connection of his own, all at once, so the writes queue up together.
        std::latch go(kBuyers);
        std::vector<std::thread> buyers;
        // The index is captured by value because the loop changes it while the threads run. Each
        // thread writes only its own element of codes, so no lock is needed.
        for (int i = 0; i < kBuyers; ++i)
            buyers.emplace_back([&, i] {
                httplib::Client own("127.0.0.1", first.port);
                const std::string body = as("buyer" + std::to_string(i), buyCap(uids[i]));
                go.arrive_and_wait();
                auto result = own.Post("/protocolTest.api", body, "application/json");
                rapidjson::Document doc;
                if (result) doc.Parse(result->body.c_str());
                codes[i] = doc.IsObject() && doc.HasMember("resultCode") ? doc["resultCode"].GetInt() : -2;
            });
        // Every answer has to be in before the kill, as only an answered purchase is promised to
        // survive.
        for (auto& t : buyers) t.join();
        first.kill(); // at once after the last answer
    }
    ServerProcess second;
    ASSERT_TRUE(second.start(database));
    for (int i = 0; i < kBuyers; ++i) {
        // A purchase that was refused or not answered is reported here by its code, which tells it
        // apart from one that was answered and then lost.
        EXPECT_EQ(codes[i], 1) << "buyer " << i;
        auto again = post(second.port, as("buyer" + std::to_string(i), login()));
        ASSERT_TRUE(again.IsObject() && again["resultCode"].GetInt() == 1);
        EXPECT_EQ(again["memberData"]["gold"].GetInt64(), 200) << "buyer " << i;
    }
    second.kill();
    std::filesystem::remove_all(folder);
}
