/*
 * Turns the text of an XML property list into a map from keys to typed values and answers typed
 * lookups on it. A private recursive reader walks the bytes once with a single cursor: it steps
 * over the prolog, checks the outer elements and runs a loop over the top dict, which hands each
 * value's tag to one routine that converts it or recurses. A failure travels back up as false, and
 * the public parse then empties the map and keeps the message with its line number. Lookups
 * convert between number types where that makes sense and otherwise give the neutral value.
 */
#include "engine/io/PropertyList.h"

#include "engine/io/FileUtils.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>

namespace engine {

namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}
bool isNameStart(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':';
}
bool isNameChar(char c) {
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// Only numbers go through here; strings keep their outer blanks. Text that is all blanks comes
// back empty.
std::string_view trim(std::string_view s) {
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

// One pass over the bytes; every read checks what is left first. Containers recurse, at most MAX_DEPTH deep.
class Reader {
public:
    using Values = std::map<std::string, PropertyList::Value, std::less<>>;

    // Keeps the pointer and copies nothing, so the bytes must outlive the reader and the tag names
    // it hands out.
    Reader(const char* bytes, size_t size) : _bytes(bytes), _size(size) {}

    bool readDocument(Values& out);
    std::string error() const;

private:
    // EMPTY is the self-closing form, as in `<true/>`: no end tag follows it, so none may be
    // expected.
    enum class TagKind { OPEN, CLOSE, EMPTY };
    struct Tag {
        TagKind kind = TagKind::OPEN;
        std::string_view name;
    };

    bool atEnd() const { return _pos >= _size; }
    // Does not check for the end itself; call it only once atEnd() is known to be false.
    char peek() const { return _bytes[_pos]; }
    bool startsWith(std::string_view s) const {
        // The cursor never moves beyond _size, so the subtraction cannot wrap around.
        return _size - _pos >= s.size() && std::memcmp(_bytes + _pos, s.data(), s.size()) == 0;
    }
    // Keeps the first message only: the innermost routine knows best what went wrong, and the
    // callers that fail after it must not overwrite that. Returns false so that a caller can
    // report and leave in one statement.
    bool fail(const char* message) {
        if (!_message) _message = message;
        return false;
    }

    // Moves past `terminator`; false when the input ends first.
    bool skipPast(std::string_view terminator);
    // Whitespace and comments; processing instructions too where `prolog` allows them.
    bool skipMisc(bool prolog);
    bool skipDoctype();
    bool readTag(Tag& tag);
    bool readName(std::string_view& name);
    bool expectClose(std::string_view name);
    // Character data up to the next tag, entities decoded; comments and CDATA sections inside are allowed.
    bool readText(std::string& out);
    bool readEntity(std::string& out);

    // `out` null: check the container and drop it.
    bool readDict(Values* out, int depth);
    bool readArray(int depth);
    bool readValue(const Tag& tag, PropertyList::Value* out, int depth);
    bool readElementText(std::string_view name, std::string& text);

    const char* _bytes;
    size_t _size;
    size_t _pos = 0;
    const char* _message = nullptr;
};

// Counts the newlines before the place where reading stopped, so an unclosed comment is reported
// on the last line of the input, not on the one where it began.
std::string Reader::error() const {
    size_t line = 1;
    for (size_t i = 0; i < _pos && i < _size; ++i)
        if (_bytes[i] == '\n') ++line;
    return "line " + std::to_string(line) + ": " + (_message ? _message : "malformed");
}

// On failure the cursor is left at the end of the input.
bool Reader::skipPast(std::string_view terminator) {
    while (!atEnd()) {
        if (startsWith(terminator)) {
            _pos += terminator.size();
            return true;
        }
        ++_pos;
    }
    return false;
}

bool Reader::skipMisc(bool prolog) {
    // Blanks and comments may alternate in any number, so it starts over after each one skipped.
    for (;;) {
        while (!atEnd() && isSpace(peek())) ++_pos;
        if (startsWith("<!--")) {
            _pos += 4;
            if (!skipPast("-->")) return fail("unclosed comment");
        } else if (prolog && startsWith("<?")) {
            _pos += 2;
            if (!skipPast("?>")) return fail("unclosed processing instruction");
        } else if (prolog && startsWith("<!DOCTYPE")) {
            if (!skipDoctype()) return false;
        } else {
            return true;
        }
    }
}

bool Reader::skipDoctype() {
    // Quoted ids and one internal subset in brackets may hold '>'.
    _pos += 9;
    // In `<!DOCTYPE a [<!ELEMENT b (c)>]>` the first '>' falls inside the brackets and is passed
    // over; the last one ends the declaration.
    bool inSubset = false;
    while (!atEnd()) {
        const char c = peek();
        ++_pos;
        if (c == '"' || c == '\'') {
            while (!atEnd() && peek() != c) ++_pos;
            if (atEnd()) break;
            ++_pos;
        } else if (c == '[' && !inSubset) {
            inSubset = true;
        } else if (c == ']' && inSubset) {
            inSubset = false;
        } else if (c == '>' && !inSubset) {
            return true;
        }
    }
    return fail("unclosed DOCTYPE");
}

bool Reader::readName(std::string_view& name) {
    const size_t start = _pos;
    if (atEnd() || !isNameStart(peek())) return fail("expected a tag name");
    while (!atEnd() && isNameChar(peek())) ++_pos;
    name = std::string_view(_bytes + start, _pos - start);
    return true;
}

// Leaves the cursor just past the '>'. Blanks and comments before the tag are not accepted here,
// so callers that allow them run skipMisc first.
bool Reader::readTag(Tag& tag) {
    if (atEnd()) return fail("unexpected end of input");
    if (peek() != '<') return fail("expected a tag");
    ++_pos;
    if (!atEnd() && peek() == '/') {
        ++_pos;
        tag.kind = TagKind::CLOSE;
        if (!readName(tag.name)) return false;
        while (!atEnd() && isSpace(peek())) ++_pos;
        if (atEnd() || peek() != '>') return fail("unclosed end tag");
        ++_pos;
        return true;
    }
    if (!readName(tag.name)) return false;
    // Attributes are not needed by any value; they are only stepped over, quotes and all.
    while (!atEnd()) {
        const char c = peek();
        if (c == '>') {
            ++_pos;
            tag.kind = TagKind::OPEN;
            return true;
        }
        if (c == '/') {
            ++_pos;
            if (atEnd() || peek() != '>') return fail("stray '/' in a tag");
            ++_pos;
            tag.kind = TagKind::EMPTY;
            return true;
        }
        if (c == '<') return fail("'<' inside a tag");
        ++_pos;
        // The closing quote must be the same character as the opening one. In `<a b="x>y">` the
        // first '>' is therefore stepped over as part of the attribute.
        if (c == '"' || c == '\'') {
            while (!atEnd() && peek() != c) ++_pos;
            if (atEnd()) break;
            ++_pos;
        }
    }
    return fail("unclosed tag");
}

// The end tag must start right at the cursor, with no blanks before it.
bool Reader::expectClose(std::string_view name) {
    Tag tag;
    if (!readTag(tag)) return false;
    if (tag.kind != TagKind::CLOSE || tag.name != name) return fail("mismatched end tag");
    return true;
}

// Only the five named entities are known; a numeric one such as `&#65;` fails. Decoding happens
// once: `&amp;lt;` gives `&lt;`, because the cursor is already past the first semicolon.
bool Reader::readEntity(std::string& out) {
    struct Entity {
        std::string_view name;
        char value;
    };
    static constexpr Entity entities[] = {
        {"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&quot;", '"'}, {"&apos;", '\''}};
    for (const Entity& e : entities) {
        if (startsWith(e.name)) {
            _pos += e.name.size();
            out += e.value;
            return true;
        }
    }
    return fail("unknown entity");
}

bool Reader::readText(std::string& out) {
    while (!atEnd()) {
        const char c = peek();
        if (c == '<') {
            if (startsWith("<!--")) {
                _pos += 4;
                if (!skipPast("-->")) return fail("unclosed comment");
            } else if (startsWith("<![CDATA[")) {
                _pos += 9;
                const size_t start = _pos;
                if (!skipPast("]]>")) return fail("unclosed CDATA section");
                // The cursor is now past the 3-byte terminator. With `<![CDATA[a<b]]>` at offset
                // 0, start is 9 and the cursor 15, so 15 - 3 - 9 = 3 bytes are copied, with no
                // entity decoding.
                out.append(_bytes + start, _pos - 3 - start);
            } else {
                return true;
            }
        } else if (c == '&') {
            if (!readEntity(out)) return false;
        } else {
            out += c;
            ++_pos;
        }
    }
    return fail("unclosed element");
}

// Text stops at any tag, so a child element inside a number, string or key fails here as a
// mismatched end tag.
bool Reader::readElementText(std::string_view name, std::string& text) {
    return readText(text) && expectClose(name);
}

// Expects the value's opening tag to be read already and, on success, leaves the cursor after its
// end. `depth` is that of the container holding the value; `out` is written only for a scalar, and
// only on success.
bool Reader::readValue(const Tag& tag, PropertyList::Value* out, int depth) {
    using Type = PropertyList::Value::Type;
    if (tag.kind == TagKind::CLOSE) return fail("expected a value");
    PropertyList::Value value;
    const bool empty = tag.kind == TagKind::EMPTY;

    if (tag.name == "integer" || tag.name == "real") {
        std::string text;
        // If the text itself was malformed, its own message is already recorded and stays.
        if (empty || !readElementText(tag.name, text)) return fail("empty number");
        std::string_view digits = trim(text);
        // from_chars takes a '-' but no '+', so the plus is removed by hand. Without the second
        // check "+-5" would then read as -5.
        if (!digits.empty() && digits.front() == '+') {
            digits.remove_prefix(1);
            if (!digits.empty() && digits.front() == '-') return fail("not a number");
        }
        if (digits.empty()) return fail("empty number");
        const char* first = digits.data();
        const char* last = first + digits.size();
        if (tag.name == "integer") {
            value.type = Type::INTEGER;
            auto [end, ec] = std::from_chars(first, last, value.integer);
            if (ec == std::errc::result_out_of_range) return fail("integer out of range");
            // A number must use up the whole text: "12.5" stops at the '.' and is refused as an
            // integer.
            if (ec != std::errc() || end != last) return fail("not an integer");
        } else {
            value.type = Type::REAL;
            auto [end, ec] = std::from_chars(first, last, value.real, std::chars_format::general);
            if (ec == std::errc::result_out_of_range) return fail("real out of range");
            if (ec != std::errc() || end != last) return fail("not a real number");
            // from_chars also accepts "inf" and "nan"; refusing them here keeps stored reals
            // finite, which getInteger relies on before its cast.
            if (!std::isfinite(value.real)) return fail("real out of range");
        }
    } else if (tag.name == "true" || tag.name == "false") {
        // `<true></true>` is accepted as well, but with nothing between the tags.
        if (!empty && !expectClose(tag.name)) return false;
        value.type = Type::BOOLEAN;
        value.integer = tag.name == "true" ? 1 : 0;
    } else if (tag.name == "string") {
        value.type = Type::STRING;
        if (!empty && !readElementText(tag.name, value.text)) return false;
    } else if (tag.name == "dict" || tag.name == "array") {
        // Bounds the recursion, and with it the stack that hostile or broken input can use. The
        // top dict has depth 1, so a container directly inside one of depth 32 is refused, even an
        // empty one.
        if (depth >= PropertyList::MAX_DEPTH) return fail("containers nested too deeply");
        if (!empty) {
            const bool ok = tag.name == "dict" ? readDict(nullptr, depth + 1) : readArray(depth + 1);
            if (!ok) return false;
        }
        return true; // kept by nobody
    } else {
        return fail("unknown value type");
    }
    if (out) *out = std::move(value);
    return true;
}

// Starts after the opening `<dict>` and consumes its end tag. Each round takes one key and one
// value; a key with no value fails when readValue meets the closing tag.
bool Reader::readDict(Values* out, int depth) {
    for (;;) {
        if (!skipMisc(false)) return false;
        Tag tag;
        if (!readTag(tag)) return false;
        if (tag.kind == TagKind::CLOSE && tag.name == "dict") return true;
        if (tag.name != "key" || tag.kind == TagKind::CLOSE) return fail("expected <key>");
        std::string key;
        // `<key/>` is a valid key, the empty string.
        if (tag.kind == TagKind::OPEN && !readElementText("key", key)) return false;
        if (!skipMisc(false)) return false;
        if (!readTag(tag)) return false;
        PropertyList::Value value;
        const bool container = tag.name == "dict" || tag.name == "array";
        // Inside a skipped dict the values are still checked in full, but not kept.
        if (!readValue(tag, out ? &value : nullptr, depth)) return false;
        // The last of repeated keys wins, as in a map.
        if (out && !container) (*out)[key] = std::move(value);
    }
}

bool Reader::readArray(int depth) {
    for (;;) {
        if (!skipMisc(false)) return false;
        Tag tag;
        if (!readTag(tag)) return false;
        if (tag.kind == TagKind::CLOSE && tag.name == "array") return true;
        if (!readValue(tag, nullptr, depth)) return false;
    }
}

// The top dict must be the only child of `<plist>`, and only blanks, comments and whatever else
// the prolog allows may follow the end tag.
bool Reader::readDocument(Values& out) {
    // A UTF-8 byte order mark is not whitespace to isSpace, so it has to be stepped over first.
    if (startsWith("\xEF\xBB\xBF")) _pos += 3;
    if (!skipMisc(true)) return false;
    Tag tag;
    if (!readTag(tag)) return false;
    if (tag.name != "plist" || tag.kind != TagKind::OPEN) return fail("expected <plist>");
    if (!skipMisc(false)) return false;
    if (!readTag(tag)) return false;
    if (tag.name != "dict" || tag.kind == TagKind::CLOSE) return fail("expected the <dict> of the plist");
    // A self-closing `<dict/>` has no end tag to look for and gives a valid list with no entries.
    if (tag.kind == TagKind::OPEN && !readDict(&out, 1)) return false;
    if (!skipMisc(false)) return false;
    if (!expectClose("plist")) return false;
    if (!skipMisc(true)) return false;
    if (!atEnd()) return fail("text after </plist>");
    return true;
}

} // namespace

bool PropertyList::parse(const uint8_t* bytes, size_t size) {
    _values.clear();
    _error.clear();
    // A null pointer counts as empty input whatever the size says, and then fails as such.
    Reader reader(reinterpret_cast<const char*>(bytes), bytes ? size : 0);
    if (reader.readDocument(_values)) return true;
    // Entries read before the error are already in the map; dropping them keeps a failed parse
    // from looking like a short list.
    _values.clear();
    _error = reader.error();
    return false;
}

bool PropertyList::parse(std::string_view text) {
    return parse(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

// Both failures put the file name before the message, and both leave the list empty.
bool PropertyList::parseFile(const std::string& fileName) {
    std::vector<uint8_t> bytes;
    if (!FileUtils::getInstance()->getContents(fileName, bytes)) {
        _values.clear();
        _error = fileName + ": cannot be read";
        return false;
    }
    if (parse(bytes.data(), bytes.size())) return true;
    _error = fileName + ": " + _error;
    return false;
}

// The map's transparent comparison lets a string_view be looked up without building a string. The
// pointer holds until the next parse or the end of this object.
const PropertyList::Value* PropertyList::find(std::string_view key) const {
    auto it = _values.find(key);
    return it == _values.end() ? nullptr : &it->second;
}

// Integers beyond 2^53 may be rounded on the way to double. Booleans and strings give 0.
double PropertyList::getReal(std::string_view key) const {
    const Value* v = find(key);
    if (!v) return 0;
    if (v->type == Value::Type::REAL) return v->real;
    if (v->type == Value::Type::INTEGER) return static_cast<double>(v->integer);
    return 0;
}

// The range is checked before the cast, since casting a double that does not fit is undefined
// behaviour. Within range, -2.7 gives -2. A boolean gives 0 here, even `<true/>`.
int64_t PropertyList::getInteger(std::string_view key) const {
    const Value* v = find(key);
    if (!v) return 0;
    if (v->type == Value::Type::INTEGER) return v->integer;
    if (v->type == Value::Type::REAL) {
        // 2^63 is exact in a double; anything at or beyond it would not fit.
        constexpr double limit = 9223372036854775808.0;
        if (v->real >= limit) return INT64_MAX;
        if (v->real <= -limit) return INT64_MIN;
        return static_cast<int64_t>(v->real);
    }
    return 0;
}

bool PropertyList::getBool(std::string_view key) const {
    const Value* v = find(key);
    if (!v) return false;
    if (v->type == Value::Type::BOOLEAN || v->type == Value::Type::INTEGER) return v->integer != 0;
    if (v->type == Value::Type::REAL) return v->real != 0;
    return false;
}

// Numbers are not turned into text: anything but a `<string>` gives "".
std::string PropertyList::getString(std::string_view key) const {
    const Value* v = find(key);
    return v && v->type == Value::Type::STRING ? v->text : std::string();
}

} // namespace engine
