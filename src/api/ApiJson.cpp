#include "api/ApiJson.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Whether a number written with a fraction part ("12.0") is a whole number within [low, high].
bool wholeWithin(const rapidjson::Value& value, double low, double high) {
    if (!value.IsDouble()) return false;
    const double d = value.GetDouble();
    return std::isfinite(d) && d == std::trunc(d) && d >= low && d <= high;
}

template <class Word> Word load(const char* at) {
    Word word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

// Keys are a few bytes long and nearly always equal when their lengths are: whole words, the last one
// overlapping the one before, inline, are quicker here than a call into the C library's memcmp.
bool sameBytes(const char* a, const char* b, size_t size) {
    if (size >= 8) {
        for (size_t i = 0; i + 8 < size; i += 8)
            if (load<uint64_t>(a + i) != load<uint64_t>(b + i)) return false;
        return load<uint64_t>(a + size - 8) == load<uint64_t>(b + size - 8);
    }
    if (size >= 4)
        return load<uint32_t>(a) == load<uint32_t>(b) && load<uint32_t>(a + size - 4) == load<uint32_t>(b + size - 4);
    for (size_t i = 0; i < size; ++i)
        if (a[i] != b[i]) return false;
    return true;
}

bool sameKey(const rapidjson::Value& name, std::string_view key) {
    return name.GetStringLength() == key.size() && sameBytes(name.GetString(), key.data(), key.size());
}

} // namespace

bool ApiJson::isInt(const Value& value) {
    return value.IsInt() ||
           wholeWithin(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
}

bool ApiJson::isInt64(const Value& value) {
    // 2^63 itself is the first double past the range; every whole double below it converts exactly.
    return value.IsInt64() || wholeWithin(value, -9223372036854775808.0, 9223372036854774784.0);
}

int32_t ApiJson::toInt(const Value* value) {
    if (!value || !isInt(*value)) return 0;
    // "12.0" is stored as a double, for which GetInt() must not be called. The cast is exact,
    // since isInt has let through only whole values in range.
    return value->IsInt() ? value->GetInt() : static_cast<int32_t>(value->GetDouble());
}

int64_t ApiJson::toInt64(const Value* value) {
    if (!value || !isInt64(*value)) return 0;
    return value->IsInt64() ? value->GetInt64() : static_cast<int64_t>(value->GetDouble());
}

float ApiJson::toFloat(const Value* value) {
    if (!value || !value->IsNumber()) return 0;
    const double d = value->GetDouble();
    // Casting a double beyond the range of float is undefined, so 1e39 becomes infinity here.
    if (d > FLT_MAX) return std::numeric_limits<float>::infinity();
    if (d < -FLT_MAX) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(d);
}

const char* ApiJson::toText(const Value* value) {
    return value && value->IsString() ? value->GetString() : "";
}

const ApiJson::Value* ApiJson::find(const Value& object, std::string_view key) {
    if (!object.IsObject()) return nullptr;
    for (auto it = object.MemberBegin(); it != object.MemberEnd(); ++it)
        if (sameKey(it->name, key)) return &it->value;
    return nullptr;
}

const ApiJson::Value* ApiJson::Cursor::next(std::string_view key) {
    if (at != object.MemberEnd() && sameKey(at->name, key)) return &(at++)->value;
    for (auto it = object.MemberBegin(); it != object.MemberEnd(); ++it) {
        if (sameKey(it->name, key)) {
            // The next lookup goes on behind the member found. A missing key leaves the position
            // alone: with keys a, b, c and members a, c, the search for b fails and c still
            // matches at once.
            at = it + 1;
            return &it->value;
        }
    }
    return nullptr;
}
