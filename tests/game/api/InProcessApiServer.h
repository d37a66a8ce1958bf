#pragma once

// The reference API server in the test's own process, on a free loopback port, over an in-memory database.
// Needs the compile definition RUNNER_TABLES_DIR.
#include "ApiServer.h"
#include "ApiService.h"
#include "Store.h"
#include "Tables.h"
#include "util/CommonUtil.h"

#include <memory>
#include <string>

struct InProcessApiServer {
    // False with the reason in `error`.
    bool start(std::string& error) {
        if (!tables.load(RUNNER_TABLES_DIR, error)) return false;
        store = server::openSqliteStore(":memory:", error, false);
        if (!store) return false;
        service = std::make_unique<server::ApiService>(*store, tables, server::ServiceOptions{},
                                                       [] { return CommonUtil::getCurrentMilliSeconds(); });
        api = std::make_unique<server::ApiServer>(*service);
        if (api->start("127.0.0.1", 0)) return true;
        error = "cannot listen on a loopback port";
        return false;
    }
    int port() const { return api ? api->port() : -1; }
    void stop() {
        if (api) api->stop();
    }
    ~InProcessApiServer() { stop(); }

    server::Tables tables;
    std::unique_ptr<server::Store> store;
    std::unique_ptr<server::ApiService> service;
    std::unique_ptr<server::ApiServer> api;
};
