#pragma once

#include <rapidjson/document.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace server {

// How deep any JSON we read may nest arrays and objects: far more than a request or a table needs, and few
// enough that every later walk of a parsed document (writing it out, copying it) stays shallow.
constexpr int kMaxJsonDepth = 64;

// Whether the text opens more than `limit` arrays or objects inside one another (brackets inside strings do
// not count). Exact for well-formed JSON; anything else is refused by the parser anyway. Reads the text once,
// without recursion, so it can run before the parse.
bool nestsDeeperThan(std::string_view json, int limit);

// Reads the keys of one request object. A key that is missing or has the wrong JSON type marks the request
// as malformed (the first such key is remembered) and reads as 0 or "", so a handler reads everything it
// needs, then checks ok() once before acting.
class Request {
public:
    explicit Request(const rapidjson::Value& object) : _object(object) {}

    int32_t int32(const char* key);
    int64_t int64(const char* key);
    std::string string(const char* key);
    bool has(const char* key) const { return _object.IsObject() && _object.HasMember(key); }
    const rapidjson::Value* find(const char* key) const;

    bool ok() const { return _badKey.empty(); }
    const std::string& badKey() const { return _badKey; }

private:
    void bad(const char* key) {
        if (_badKey.empty()) _badKey = key;
    }
    const rapidjson::Value& _object;
    std::string _badKey;
};

} // namespace server
