#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace engine {

// An XML property list of the flat kind our data files are: `<plist>` holding one `<dict>` whose children
// alternate `<key>` and a value, `<integer>`, `<real>`, `<true/>`, `<false/>` or `<string>`. An XML
// declaration, a DOCTYPE and comments may surround it. Nested `<dict>` and `<array>` values are checked and
// skipped (their keys read as missing). Lookups of a missing key give 0, false or "".
class PropertyList {
public:
    struct Value {
        enum class Type { INTEGER, REAL, BOOLEAN, STRING };
        Type type = Type::INTEGER;
        int64_t integer = 0; // INTEGER, and BOOLEAN as 0 or 1
        double real = 0;     // REAL; always finite
        std::string text;    // STRING, entities decoded
    };

    // Containers nested deeper than this (the top dict counts as one) make the list malformed.
    static constexpr int MAX_DEPTH = 32;

    // Reads the whole input. False on anything that is not such a plist: the list is then empty and
    // getError() says what was wrong and on which line.
    bool parse(const uint8_t* bytes, size_t size);
    bool parse(std::string_view text);
    // The file through FileUtils' search paths.
    bool parseFile(const std::string& fileName);

    const std::string& getError() const { return _error; }
    size_t size() const { return _values.size(); }
    bool hasKey(std::string_view key) const { return find(key) != nullptr; }
    const Value* find(std::string_view key) const;

    // An <integer> or a <real>.
    double getReal(std::string_view key) const;
    // An <integer>; a <real> is cut towards zero (and held within the range of int64_t).
    int64_t getInteger(std::string_view key) const;
    // <true/>, or a number that is not zero.
    bool getBool(std::string_view key) const;
    // A <string>.
    std::string getString(std::string_view key) const;

private:
    std::map<std::string, Value, std::less<>> _values;
    std::string _error;
};

} // namespace engine
