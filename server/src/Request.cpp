/*
 * Checks the nesting of raw JSON text and reads typed values from a parsed request object. The
 * typed readers look keys up through find and report a failure through bad, so one ok() check
 * after them covers them all.
 */
#include "Request.h"

namespace server {

bool nestsDeeperThan(std::string_view json, int limit) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : json) {
        // In a string only escapes and the closing quote matter: in "a\"[" the escaped quote does
        // not end it, so the bracket is not counted.
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

const rapidjson::Value* Request::find(const char* key) const {
    // FindMember needs an object; with any other value each key reads as missing.
    if (!_object.IsObject()) return nullptr;
    auto it = _object.FindMember(key);
    return it == _object.MemberEnd() ? nullptr : &it->value;
}

int32_t Request::int32(const char* key) {
    const rapidjson::Value* v = find(key);
    // IsInt also refuses 5.0 and integers beyond 32 bits.
    if (!v || !v->IsInt()) {
        bad(key);
        return 0;
    }
    return v->GetInt();
}

int64_t Request::int64(const char* key) {
    const rapidjson::Value* v = find(key);
    if (!v || !v->IsInt64()) {
        bad(key);
        return 0;
    }
    return v->GetInt64();
}

std::string Request::string(const char* key) {
    const rapidjson::Value* v = find(key);
    if (!v || !v->IsString()) {
        bad(key);
        return {};
    }
    return std::string(v->GetString(), v->GetStringLength());
}

} // namespace server
