#pragma once

// Which store a server test runs on. The server suites run twice: on SQLite, and (registered again as
// "pg.…" with RUNNER_TEST_STORE=postgresql) on PostgreSQL, the private server scripts/test starts for the
// run and names in RUNNER_TEST_POSTGRES (its password in the file PGPASSFILE names). Each test gets a schema
// of its own there, dropped at its end, so tests never see each other's members.
#include "Store.h"

#include <libpq-fe.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>

class TestDatabase {
public:
    static bool wantsPostgres() {
        const char* store = std::getenv("RUNNER_TEST_STORE");
        return store && std::strcmp(store, "postgresql") == 0;
    }
    // The private server's URL, or null when this run has none (the PostgreSQL tests then skip).
    static const char* postgresServer() {
        const char* url = std::getenv("RUNNER_TEST_POSTGRES");
        return url && *url ? url : nullptr;
    }

    ~TestDatabase() { drop(); }

    // A fresh, empty schema; the URL that makes a store use it. Empty (with `error`) when it cannot be made.
    std::string createSchema(const std::string& server, std::string& error) {
        static int counter = 0;
        _server = server;
        _schema = "test_" + std::to_string(::getpid()) + "_" + std::to_string(++counter);
        if (!admin("DROP SCHEMA IF EXISTS " + _schema + " CASCADE; CREATE SCHEMA " + _schema, error)) {
            _schema.clear();
            return {};
        }
        _url = withSchema(server, _schema);
        return _url;
    }
    const std::string& url() const { return _url; }

    // A store on the test's database: PostgreSQL when the run asks for it, else a SQLite file.
    static std::unique_ptr<server::Store> open(const std::string& sqliteFile, const std::string& postgresUrl,
                                               std::string& error) {
        return postgresUrl.empty() ? server::openSqliteStore(sqliteFile, error, false)
                                   : server::openPostgresStore(postgresUrl, error);
    }

    void drop() {
        if (_schema.empty()) return;
        std::string ignored;
        admin("DROP SCHEMA IF EXISTS " + _schema + " CASCADE", ignored);
        _schema.clear();
    }

    static std::string withSchema(const std::string& server, const std::string& schema) {
        return server + (server.find('?') == std::string::npos ? "?" : "&") + "options=-csearch_path%3D" + schema;
    }

private:
    bool admin(const std::string& sql, std::string& error) {
        PGconn* c = PQconnectdb(_server.c_str());
        bool ok = PQstatus(c) == CONNECTION_OK;
        if (ok) {
            PQsetNoticeProcessor(
                c, [](void*, const char*) {}, nullptr);
            PGresult* r = PQexec(c, sql.c_str());
            ok = PQresultStatus(r) == PGRES_COMMAND_OK;
            PQclear(r);
        }
        if (!ok) error = PQerrorMessage(c);
        PQfinish(c);
        return ok;
    }

    std::string _server, _schema, _url;
};
