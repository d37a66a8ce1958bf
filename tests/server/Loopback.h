#pragma once

// The game's side of a whole server on loopback ports (an embedded runtime, the real program): the API as a
// phone uses it, one connection per request, and race connections that wait for their frames with a deadline.
#include "RaceServerTest.h"

#include <httplib.h>
#include <poll.h>
#include <rapidjson/document.h>

#include <chrono>
#include <string>

namespace loopback {

// The answer parsed; not an object when nothing (or no JSON) came back.
inline rapidjson::Document post(int port, const std::string& body) {
    httplib::Client client("127.0.0.1", port);
    rapidjson::Document doc;
    if (auto result = client.Post("/protocolTest.api", body, "application/json")) doc.Parse(result->body.c_str());
    return doc;
}

// The game's login on `device` (its account is the device), with the current tables.
inline rapidjson::Document login(int port, const std::string& device) {
    std::string versions;
    for (int n = 1; n <= 6; ++n)
        versions += (n > 1 ? "," : "") + std::string("{\"dataNo\":") + std::to_string(n) + ",\"dataVersion\":1}";
    return post(port, "{\"requestProtocol\":\"protocolLogin\",\"accountType\":0,\"accountID\":\"" + device +
                          "\",\"platformCode\":1,\"deviceCtn\":0,\"deviceModel\":\"test\",\"osVersion\":\"1\","
                          "\"appVersion\":\"0.1.1\",\"deviceID\":\"" +
                          device + "\",\"apiVersion\":\"0.0.1\",\"dataVersion\":[" + versions + "]}");
}

// The member a login answered with; -1 for both when it was refused or never answered.
struct Member {
    int64_t uid = -1;
    int64_t gold = -1;
};
inline Member loggedIn(const rapidjson::Document& answer) {
    if (!answer.IsObject() || !answer.HasMember("resultCode") || answer["resultCode"].GetInt() != 1 ||
        !answer.HasMember("memberData"))
        return {};
    return {answer["memberData"]["memberUID"].GetInt64(), answer["memberData"]["gold"].GetInt64()};
}

// Reads until a frame of `opcode` has arrived; false when none did within `limit` (or the server closed).
inline bool awaitFrame(racetest::RaceClient& client, int16_t opcode,
                       std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        client.drain(0);
        if (client.has(opcode)) return true;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (client.fd() < 0 || left.count() <= 0) return false;
        pollfd p{client.fd(), POLLIN, 0};
        ::poll(&p, 1, static_cast<int>(left.count()));
    }
}

} // namespace loopback
