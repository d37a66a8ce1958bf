// The requests the API benchmarks send, written as the game writes them, and a member of the benchmark's own made
// through the real login, registration and tutorial. Each benchmark passes its own `post` (which insists on
// resultCode 1 and stops the run its own way when it is not).
#pragma once

#include <rapidjson/document.h>

#include <cstdint>
#include <string>

namespace bench {

// The envelope the game adds to every request, with current table versions so no table is resent.
inline std::string envelope(const std::string& device) {
    std::string versions;
    for (int n = 1; n <= 6; ++n)
        versions += (n > 1 ? "," : "") + std::string("{\"dataNo\":") + std::to_string(n) + ",\"dataVersion\":1}";
    return "\"deviceID\":\"" + device + "\",\"apiVersion\":\"0.0.1\",\"dataVersion\":[" + versions + "]";
}

inline std::string memberCall(const std::string& protocol, int64_t uid, const std::string& device,
                              const std::string& keys = "") {
    return "{\"requestProtocol\":\"" + protocol + "\",\"memberUID\":" + std::to_string(uid) +
           (keys.empty() ? "" : "," + keys) + "," + envelope(device) + "}";
}

// The requests of one client: its own member, so purchases of different clients never wait on one row.
struct Member {
    int64_t uid = 0;
    std::string read, purchase;
};

// A grade-2 member: device `prefix-index`, nickname `nickPrefix` and the index. `post(body)` returns the answer.
template <class Post>
Member makeMember(Post&& post, const std::string& prefix, const std::string& nickPrefix, int index) {
    const std::string device = prefix + "-" + std::to_string(index);
    const std::string login =
        post("{\"requestProtocol\":\"protocolLogin\",\"accountType\":0,\"accountID\":\"" + device +
             "\",\"platformCode\":1,\"deviceCtn\":0,\"deviceModel\":\"bench\",\"osVersion\":\"1\",\"appVersion\":\"0.1."
             "1\"," +
             envelope(device) + "}");
    rapidjson::Document doc;
    doc.Parse(login.c_str());
    Member m;
    m.uid = doc["memberData"]["memberUID"].GetInt64();
    post(memberCall("protocolMemberDataNicknameGenderU", m.uid, device,
                    "\"gender\":0,\"shirtsID\":-1,\"pantsID\":-2,\"nickname\":\"" + nickPrefix + std::to_string(index) +
                        "\""));
    post(memberCall("protocolMemberDataTutorialClearU", m.uid, device));
    m.read = memberCall("protocolMemberDataR", m.uid, device);
    // Item 1 (a cap) for gold: buying it again raises its level, so the purchase can repeat for ever.
    m.purchase = memberCall("protocolMemberDataEquipBuyU", m.uid, device, "\"equipID\":1,\"priceType\":0");
    return m;
}

} // namespace bench
