/*
 * Turns a script's text into a list of checked commands, or into one error with its line.
 * parseFile reads the file and hands the text to parse, which cuts it into lines, checks and
 * splits each, and has parseLine fill a command. What spans several lines, the line number and
 * whether the touch is down, is kept in parse. The first error ends the work and empties the list,
 * so a failed script holds no commands.
 */
#include "engine/platform/Script.h"

#include "engine/event/KeyNames.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <string_view>

namespace engine {

namespace {

// Longer than any number a script needs ("-100000.000001" is 14); keeps from_chars away from huge inputs.
constexpr size_t kMaxNumberBytes = 24;

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// Strict UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF. Control characters other than the
// tab are refused too, so what reaches a hook or a message is printable text.
bool isCleanUtf8(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            if ((c < 0x20 && c != '\t') || c == 0x7f) return false;
            ++i;
            continue;
        }
        // extra is the number of bytes after the first, min the lowest code point that needs this
        // length, and cp the value gathered so far.
        size_t extra;
        unsigned min;
        unsigned cp;
        // 0xc0 and 0xc1 could only start overlong forms, and 0x80 to 0xbf never start a character;
        // both end in the refusal below.
        if (c >= 0xc2 && c <= 0xdf) {
            extra = 1, min = 0x80, cp = c & 0x1f;
        } else if (c >= 0xe0 && c <= 0xef) {
            extra = 2, min = 0x800, cp = c & 0x0f;
        } else if (c >= 0xf0 && c <= 0xf4) {
            extra = 3, min = 0x10000, cp = c & 0x07;
        } else {
            return false;
        }
        // The character is cut off by the end of the text. The rest still includes the first byte,
        // so it must be longer than extra.
        if (s.size() - i <= extra) return false;
        for (size_t k = 1; k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xc0) != 0x80) return false;
            // Each further byte adds six bits: E2 82 AC goes from 2 to 130 to 8364, which is
            // U+20AC.
            cp = (cp << 6) | (cc & 0x3f);
        }
        // The first byte alone does not rule these out: E0 80 80 comes to 0, below its minimum of
        // 0x800, and F4 90 80 80 lies past U+10FFFF.
        if (cp < min || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return false;
        i += extra + 1;
    }
    return true;
}

// A word as it appears in a message: quoted, and cut (on a character boundary) if it is long.
std::string quoted(std::string_view word) {
    constexpr size_t kShown = 32;
    if (word.size() > kShown) {
        // If a three-byte character fills bytes 31 to 33, byte 32 is inside it and the cut moves
        // back to 31.
        size_t cut = kShown;
        while (cut > 0 && (static_cast<unsigned char>(word[cut]) & 0xc0) == 0x80) --cut;
        return "'" + std::string(word.substr(0, cut)) + "...'";
    }
    return "'" + std::string(word) + "'";
}

// The words of a line, with where each starts so a command can take "the rest of the line".
struct Words {
    // The two lists run in step. The words are views into the line, so the line's text must
    // outlive them.
    std::vector<std::string_view> words;
    std::vector<size_t> starts;
};

// Runs of blanks count as one gap: "tap  10 20" gives three words, starting at 0, 5 and 8.
Words splitWords(std::string_view line) {
    Words w;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && isBlank(line[i])) ++i;
        if (i == line.size()) break;
        const size_t start = i;
        while (i < line.size() && !isBlank(line[i])) ++i;
        w.words.push_back(line.substr(start, i - start));
        w.starts.push_back(start);
    }
    return w;
}

// A plain decimal: optional '-', digits, optionally '.' and more digits. No exponents, no "inf" or "nan",
// no hex; the grammar keeps every value finite, the caller checks the range.
std::optional<double> parseDecimal(std::string_view word) {
    if (word.empty() || word.size() > kMaxNumberBytes) return std::nullopt;
    size_t i = word[0] == '-' ? 1 : 0;
    const size_t intStart = i;
    while (i < word.size() && word[i] >= '0' && word[i] <= '9') ++i;
    // A digit must come before the point, so "-" and ".5" are refused; the check after the point
    // refuses "5.".
    if (i == intStart) return std::nullopt;
    if (i < word.size() && word[i] == '.') {
        const size_t fracStart = ++i;
        while (i < word.size() && word[i] >= '0' && word[i] <= '9') ++i;
        if (i == fracStart) return std::nullopt;
    }
    if (i != word.size()) return std::nullopt;
    double value = 0;
    // from_chars ignores the locale, so the point is the decimal sign everywhere.
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (ec != std::errc() || end != word.data() + word.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

// Fills `command` from the words of one line, or says what is wrong with it.
std::optional<std::string> parseLine(std::string_view line, const Words& w, Script::Command& command) {
    using Type = Script::Command::Type;
    // Needs at least one word; parse skips blank lines before it calls this.
    const std::string_view verb = w.words[0];
    const size_t args = w.words.size() - 1;
    // Returns nothing when the count fits, so each caller can pass a result straight on as the
    // error. The command word itself is not counted.
    auto wantArgs = [&](size_t n, const char* shape) -> std::optional<std::string> {
        if (args == n) return std::nullopt;
        return std::string(verb) + " takes " + shape + ", got " + std::to_string(args) +
               (args == 1 ? " word" : " words");
    };

    if (verb == "wait") {
        command.type = Type::WAIT;
        if (auto e = wantArgs(1, "one number of seconds")) return e;
        auto seconds = parseDecimal(w.words[1]);
        if (!seconds) return "bad number " + quoted(w.words[1]);
        // Zero is allowed here, unlike for until.
        if (*seconds < 0 || *seconds > Script::kMaxWaitSeconds)
            return "wait takes 0 to " + std::to_string(static_cast<int>(Script::kMaxWaitSeconds)) + " seconds, got " +
                   quoted(w.words[1]);
        command.seconds = *seconds;
        return std::nullopt;
    }

    if (verb == "tap" || verb == "press" || verb == "move" || verb == "release") {
        command.type = verb == "tap"     ? Type::TAP
                       : verb == "press" ? Type::PRESS
                       : verb == "move"  ? Type::MOVE
                                         : Type::RELEASE;
        if (auto e = wantArgs(2, "a point X Y")) return e;
        float xy[2];
        for (int k = 0; k < 2; ++k) {
            auto v = parseDecimal(w.words[1 + k]);
            if (!v) return "bad number " + quoted(w.words[1 + k]);
            // Checked as a double, before the value is narrowed to float. The limit holds for
            // negative coordinates too.
            if (std::fabs(*v) > Script::kMaxCoordinate) return "coordinate out of range " + quoted(w.words[1 + k]);
            xy[k] = static_cast<float>(*v);
        }
        command.point = Vec2(xy[0], xy[1]);
        return std::nullopt;
    }

    if (verb == "key" || verb == "pad") {
        const bool pad = verb == "pad";
        command.type = Type::KEY;
        if (auto e = wantArgs(1, pad ? "one button name" : "one key name")) return e;
        const auto key = pad ? padButtonFromName(w.words[1]) : keyFromName(w.words[1]);
        if (!key)
            return pad ? "unknown button " + quoted(w.words[1]) +
                             " (a, b, x, y, leftshoulder, rightshoulder, start, dpup, dpdown, dpleft, dpright)"
                       : "unknown key " + quoted(w.words[1]) +
                             " (a letter, a digit, f1 to f12, space, enter, tab, back, menu, left, right, up, down)";
        command.key = *key;
        return std::nullopt;
    }

    if (verb == "text") {
        command.type = Type::TEXT;
        // Exactly one blank separates the command from the text, so the text keeps its own spaces.
        const size_t after = w.starts[0] + verb.size();
        // "text" alone is refused, but with one blank after it the command passes with an empty
        // text.
        if (after >= line.size()) return "text takes the text to type after one space";
        command.value = std::string(line.substr(after + 1));
        return std::nullopt;
    }

    if (verb == "shot") {
        command.type = Type::SHOT;
        if (auto e = wantArgs(1, "one name")) return e;
        const std::string name(w.words[1]);
        if (!Script::isValidName(name)) return "bad shot name " + quoted(name) + " (letters, digits, '-' and '_' only)";
        command.name = name;
        return std::nullopt;
    }

    if (verb == "expect" || verb == "until") {
        const bool until = verb == "until";
        command.type = until ? Type::UNTIL : Type::EXPECT;
        // The seconds of until push the name and the value one word along: name and value are
        // words 2 and 3 there, 1 and 2 for expect.
        const size_t first = until ? 2 : 1; // the value's name
        if (args < first + 1)
            return until ? "until takes seconds, a name and a value" : "expect takes a name and a value";
        if (until) {
            auto seconds = parseDecimal(w.words[1]);
            if (!seconds) return "bad number " + quoted(w.words[1]);
            // Zero is refused here, so until always has some time to wait.
            if (!(*seconds > 0) || *seconds > Script::kMaxUntilSeconds)
                return "until takes more than 0 and at most " +
                       std::to_string(static_cast<int>(Script::kMaxUntilSeconds)) + " seconds, got " +
                       quoted(w.words[1]);
            command.seconds = *seconds;
        }
        const std::string name(w.words[first]);
        if (!Script::isValidName(name))
            return "bad value name " + quoted(name) + " (letters, digits, '-' and '_' only)";
        // The value runs from its first word to the end of the line, so blanks inside it are kept:
        // "expect title Game  Over" compares with "Game  Over". Only the blanks at the end are
        // dropped.
        std::string_view value = line.substr(w.starts[first + 1]);
        while (!value.empty() && isBlank(value.back())) value.remove_suffix(1);
        command.name = name;
        command.value = std::string(value);
        return std::nullopt;
    }

    return "unknown command " + quoted(verb);
}

} // namespace

// The length counts bytes, which here equal characters, as only ASCII passes. Dots and slashes are
// refused, so a name cannot contain a path.
bool Script::isValidName(const std::string& name) {
    if (name.empty() || name.size() > kMaxNameBytes) return false;
    for (char c : name) {
        const bool ok =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
        if (!ok) return false;
    }
    return true;
}

Script Script::parse(const std::string& text) {
    Script script;
    std::string_view rest(text);
    if (rest.substr(0, 3) == "\xEF\xBB\xBF") rest.remove_prefix(3); // a byte-order mark some editors write
    int lineNumber = 0;
    bool touchDown = false;
    // Reads lineNumber at the moment of the call, so the error carries the line being parsed.
    // Commands from earlier lines are dropped.
    auto fail = [&](std::string message) {
        script._commands.clear();
        script._error = Error{lineNumber, std::move(message)};
        return script;
    };
    while (!rest.empty()) {
        // Blank lines and comments count too, so the number matches what an editor shows.
        ++lineNumber;
        const size_t newline = rest.find('\n');
        std::string_view line = rest.substr(0, newline);
        // A last line without a newline takes all that is left, which ends the loop.
        rest.remove_prefix(newline == std::string_view::npos ? rest.size() : newline + 1);
        // Lines ending in CR LF are accepted; a carriage return anywhere else fails the control
        // character check.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

        if (line.size() > kMaxLineBytes) return fail("line longer than " + std::to_string(kMaxLineBytes) + " bytes");
        if (!isCleanUtf8(line)) return fail("not UTF-8 text (or a control character)");
        const Words w = splitWords(line);
        // Comes after the length and encoding checks, so comments must pass them as well. A '#'
        // starts a comment only at the line's first word.
        if (w.words.empty() || w.words[0][0] == '#') continue;

        Command command;
        command.line = lineNumber;
        if (auto error = parseLine(line, w, command)) return fail(std::move(*error));
        // One finger: a touch must be down to move or lift it, and up to put it down again.
        using Type = Command::Type;
        if ((command.type == Type::PRESS || command.type == Type::TAP) && touchDown)
            return fail(std::string(command.type == Type::TAP ? "tap" : "press") +
                        " while a touch is down (release it first)");
        if ((command.type == Type::MOVE || command.type == Type::RELEASE) && !touchDown)
            return fail(std::string(command.type == Type::MOVE ? "move" : "release") +
                        " with no touch down (press first)");
        // A tap lifts its own touch, so it leaves the flag as it was.
        if (command.type == Type::PRESS) touchDown = true;
        if (command.type == Type::RELEASE) touchDown = false;
        script._commands.push_back(std::move(command));
    }
    return script;
}

Script Script::parseFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Script script;
        script._error = Error{0, "cannot read " + path};
        return script;
    }
    std::string text;
    char buffer[8192];
    // The last read usually comes up short and fails, yet its bytes count: 10000 bytes arrive as
    // 8192 and 1808, and the next read brings none.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        text.append(buffer, static_cast<size_t>(in.gcount()));
        // Checked after each block, so an oversized file is given up early instead of being read
        // whole. A file of exactly the limit passes.
        if (text.size() > kMaxFileBytes) {
            Script script;
            script._error = Error{0, path + " is larger than " + std::to_string(kMaxFileBytes) + " bytes"};
            return script;
        }
    }
    // The loop ends at the end of the file and on a read error alike; bad() picks out the error,
    // so a partly read script is not parsed.
    if (in.bad()) {
        Script script;
        script._error = Error{0, "cannot read " + path};
        return script;
    }
    return parse(text);
}

std::string Script::describeError() const {
    if (!_error) return {};
    if (_error->line <= 0) return _error->message;
    return "line " + std::to_string(_error->line) + ": " + _error->message;
}

} // namespace engine
