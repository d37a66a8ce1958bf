// Requests of one member arriving at the same moment on different connections: the gold is spent once.
#include "ServerTest.h"

#include <latch>
#include <thread>

using Concurrency = ServerTest;

TEST_F(Concurrency, TwoPurchasesAtOnceCannotSpendTheSameGoldTwice) {
    // Two items of 2,500 gold each; 4,000 gold pays for one of them, never both.
    std::vector<int32_t> items;
    // Items are picked by price from the loaded tables, so no item id is fixed here.
    for (const auto& row : tables.equipment())
        if (row.priceEachType == 0 && row.priceGold == 2500 && row.isShopAllow) items.push_back(row.equipID);
    // The assert ends the test before items[0] and items[1] are indexed below.
    ASSERT_GE(items.size(), 2u);

    for (int round = 0; round < 4; ++round) {
        // Each round registers a new member on its own device, so purchases and gold from an
        // earlier round cannot affect it.
        const std::string device = "device-rich-" + std::to_string(round);
        const int64_t uid = registeredMember(device, "동시구매" + std::to_string(round));
        editMember(uid, [](server::Member& m) { m.gold = 4000; });
        // Neither thread posts until both have built their client and body, which brings the two
        // requests as close together as possible.
        std::latch go(2);
        int codes[2] = {-1, -1};
        // Each thread writes only its own slot and the slots are read after both joins, so codes
        // needs no lock.
        auto buy = [&](int slot, int32_t item) {
            httplib::Client own("127.0.0.1", api->port());
            const std::string body =
                "{\"requestProtocol\":\"protocolMemberDataEquipBuyU\",\"memberUID\":" + std::to_string(uid) +
                ",\"equipID\":" + std::to_string(item) + ",\"priceType\":0," + envelope(device) + "}";
            go.arrive_and_wait();
            auto result = own.Post(server::ApiServer::kPath, body, "application/json");
            rapidjson::Document doc;
            if (result) doc.Parse(result->body.c_str());
            // -2 marks a missing or unreadable answer; like a refusal, it does not count as a
            // success.
            codes[slot] = doc.IsObject() && doc.HasMember("resultCode") ? doc["resultCode"].GetInt() : -2;
        };
        std::thread first(buy, 0, items[0]), second(buy, 1, items[1]);
        first.join();
        second.join();
        EXPECT_EQ((codes[0] == 1) + (codes[1] == 1), 1) << "round " << round << ": " << codes[0] << ", " << codes[1];
        // 4000 - 2500 = 1500. The balance alone is not enough: two successes that both wrote 1500
        // would pass here, but give 2 in the check above.
        EXPECT_EQ(memberRow(uid).gold, 1500) << "round " << round;
    }
}

TEST_F(Concurrency, ReadsRunBesideAWriteAndSeeItWholeOrNotAtAll) {
    const int64_t uid = registeredMember("device-reader", "읽기왕");
    editMember(uid, [](server::Member& m) { m.gold = 10000; });
    const std::string read = "{\"requestProtocol\":\"protocolMemberDataR\",\"memberUID\":" + std::to_string(uid) + "," +
                             envelope("device-reader") + "}";
    // Three readers plus this thread, which arrives just before it buys; without its arrival the
    // readers would wait forever.
    std::latch go(4);
    std::vector<int64_t> seen[3];
    auto reader = [&](int slot) {
        httplib::Client own("127.0.0.1", api->port());
        go.arrive_and_wait();
        for (int i = 0; i < 20; ++i) {
            auto result = own.Post(server::ApiServer::kPath, read, "application/json");
            rapidjson::Document doc;
            if (result) doc.Parse(result->body.c_str());
            // A failed read is stored as -1, so it fails the value check below instead of going
            // unnoticed.
            seen[slot].push_back(doc.IsObject() && doc.HasMember("memberData") ? doc["memberData"]["gold"].GetInt64()
                                                                               : -1);
        }
    };
    std::thread readers[3] = {std::thread(reader, 0), std::thread(reader, 1), std::thread(reader, 2)};
    go.arrive_and_wait();
    auto bought = call("protocolMemberDataEquipBuyU", uid, "\"equipID\":7,\"priceType\":0");
    // Joined before the assert, because returning with a joinable thread would terminate the
    // process.
    for (auto& t : readers) t.join();
    ASSERT_EQ(code(bought), 1) << message(bought);
    for (const auto& list : seen) {
        ASSERT_EQ(list.size(), 20u);
        for (int64_t gold : list) EXPECT_TRUE(gold == 10000 || gold == 7500) << gold;
    }
    EXPECT_EQ(call("protocolMemberDataR", uid)["memberData"]["gold"].GetInt64(), 7500);
}
