// Any body a client can post reaches ApiService::handle: it must answer with a JSON object and never crash,
// hang or read outside the body. One member exists (device "fuzz", memberUID 100001), so mutated requests
// also reach the operations' own checks.
#include "ApiService.h"
#include "Store.h"
#include "Tables.h"

#include <rapidjson/document.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

struct World {
    server::Tables tables;
    std::unique_ptr<server::Store> store;
    std::unique_ptr<server::ApiService> service;
    World() {
        std::string error;
        if (!tables.load(RUNNER_TABLES_DIR, error)) std::abort();
        store = server::openSqliteStore(":memory:", error);
        if (!store) std::abort();
        service = std::make_unique<server::ApiService>(*store, tables, server::ServiceOptions{},
                                                       [] { return int64_t{1798027200000}; });
        service->handle(R"({"requestProtocol":"protocolLogin","accountType":0,"accountID":"fuzz","platformCode":1,)"
                        R"("deviceCtn":0,"deviceModel":"m","osVersion":"1","appVersion":"0.1.1","deviceID":"fuzz",)"
                        R"("apiVersion":"0.0.1","dataVersion":[]})");
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static World world;
    const std::string answer = world.service->handle(std::string_view(reinterpret_cast<const char*>(data), size));
    rapidjson::Document doc;
    doc.Parse(answer.c_str());
    if (doc.HasParseError() || !doc.IsObject() || !doc.HasMember("resultCode")) std::abort();
    return 0;
}
