#pragma once

#include <rapidjson/document.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

// Typed reading of the API server's JSON. Nothing is read before its JSON type has been checked: a reader
// is only handed values that passed the matching check, and an absent value (null pointer) reads as 0 or
// as the empty text.
//
// A record's fields are described once, as a table of keys and setters; the setter's parameter type says
// how the value is read (int: a 32-bit integer, int64_t: a 64-bit integer, float: any number narrowed to
// float, text: a string). The same table checks an object and then fills a record from it.
class ApiJson {
public:
    using Value = rapidjson::Value;

    // An integer in the range of the type. A number written with a fraction part of zero ("12.0") counts as
    // that integer; any other fraction, or a value out of range, does not.
    static bool isInt(const Value& value);
    static bool isInt64(const Value& value);
    // Any number.
    static bool isFloat(const Value& value) { return value.IsNumber(); }

    // Null, or a value that fails the check, reads as 0 or "" (never as the bytes of another type).
    static int32_t toInt(const Value* value);
    static int64_t toInt64(const Value* value);
    // Beyond the range of float: infinity of that sign.
    static float toFloat(const Value* value);
    static const char* toText(const Value* value);

    // The member under the key, or null (also when `object` is not an object).
    static const Value* find(const Value& object, std::string_view key);

    template <class Record> struct Field {
        using Setter = std::variant<void (Record::*)(int), void (Record::*)(int64_t), void (Record::*)(float),
                                    void (Record::*)(const char*), void (Record::*)(std::string)>;
        std::string_view key;
        Setter set;
    };

    // Whether every field that the object holds has the JSON type its setter reads. `object` must be an object.
    template <class Record, size_t N> static bool fits(const Value& object, const Field<Record> (&fields)[N]) {
        Cursor cursor(object);
        for (const Field<Record>& field : fields) {
            const Value* value = cursor.next(field.key);
            if (value && !std::visit([&](auto setter) { return holds(setter, *value); }, field.set)) return false;
        }
        return true;
    }

    // Sets every field on the record, in table order; absent fields read as 0 or "". Only after fits().
    template <class Record, size_t N>
    static void apply(const Value& object, Record& record, const Field<Record> (&fields)[N]) {
        Cursor cursor(object);
        for (const Field<Record>& field : fields) {
            const Value* value = cursor.next(field.key);
            std::visit([&](auto setter) { store(record, setter, value); }, field.set);
        }
    }

private:
    // Looks keys up in table order. The server writes an object's members in the same order as our tables,
    // so each lookup usually matches the member after the previous one; otherwise it searches the object.
    class Cursor {
    public:
        explicit Cursor(const Value& object) : object(object), at(object.MemberBegin()) {}
        const Value* next(std::string_view key);

    private:
        const Value& object;
        Value::ConstMemberIterator at;
    };

    template <class R> static bool holds(void (R::*)(int), const Value& v) { return isInt(v); }
    template <class R> static bool holds(void (R::*)(int64_t), const Value& v) { return isInt64(v); }
    template <class R> static bool holds(void (R::*)(float), const Value& v) { return isFloat(v); }
    template <class R> static bool holds(void (R::*)(const char*), const Value& v) { return v.IsString(); }
    template <class R> static bool holds(void (R::*)(std::string), const Value& v) { return v.IsString(); }

    template <class R> static void store(R& r, void (R::*set)(int), const Value* v) { (r.*set)(toInt(v)); }
    template <class R> static void store(R& r, void (R::*set)(int64_t), const Value* v) { (r.*set)(toInt64(v)); }
    template <class R> static void store(R& r, void (R::*set)(float), const Value* v) { (r.*set)(toFloat(v)); }
    template <class R> static void store(R& r, void (R::*set)(const char*), const Value* v) { (r.*set)(toText(v)); }
    template <class R> static void store(R& r, void (R::*set)(std::string), const Value* v) {
        (r.*set)(std::string(toText(v)));
    }
};
