/*
 * Turns program arguments into an Options value by way of a table of flags. The constructor fills
 * the table with the engine's own flags, and addOption and addSwitch append to it through the same
 * declare, so lookup, usage text and the duplicate check treat them alike. parse finds each
 * argument's flag, settles whether it has a value and hands both to take, which checks and stores.
 * Folders are made last, once the whole line was accepted. A refused argument ends the walk
 * through fail, which keeps the message for getError.
 */
#include "engine/platform/CommandLine.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <unistd.h>

namespace engine {

namespace {

constexpr uint64_t kMaxFrames = 1000000000;
constexpr int kMaxWindowSide = 16384;

// Names go without the leading dashes: "data-dir" passes, while "--data-dir", "data-" and "Data"
// do not. Leaving out '=' matters, since parse ends the name at the first one.
bool isFlagName(const std::string& name) {
    if (name.empty() || name.front() == '-' || name.back() == '-') return false;
    return std::all_of(name.begin(), name.end(),
                       [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'; });
}

// Digits only, so a sign, a space or a trailing unit gives nothing, as does a text over 12
// characters even when its leading zeros make the number small. Both bounds are included. For an
// int, "99999999999" passes the length test but overflows, which from_chars reports through ec.
template <typename T> std::optional<T> parseWhole(const std::string& text, T min, T max) {
    if (text.empty() || text.size() > 12 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    T value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < min || value > max) return std::nullopt;
    return value;
}

// "ko", "en_US", "ko-KR", "en_US.UTF-8": two letters, then letters, digits and a few separators.
bool isLanguageCode(const std::string& code) {
    // The length test comes first because the next check reads code[0] and code[1].
    if (code.size() < 2 || code.size() > 32) return false;
    auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (!letter(code[0]) || !letter(code[1])) return false;
    // Only the shape is checked: "zz" passes too, while "ko/en" or a code with a space does not.
    return std::all_of(code.begin(), code.end(), [&](char c) {
        return letter(c) || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' || c == '@';
    });
}

} // namespace

// The order here is the order getUsage prints. An empty value name is what makes a flag a switch.
CommandLine::CommandLine(std::string programName) : _programName(std::move(programName)) {
    declare("help", "", "print this help and exit", Kind::HELP);
    declare("headless", "", "draw offscreen, without a window", Kind::HEADLESS);
    declare("script", "FILE", "play the driver script FILE, then exit (1 if a line of it failed)", Kind::SCRIPT);
    declare("shots", "DIR", "write the script's shots into DIR (created if missing)", Kind::SHOTS);
    declare("frames", "N", "stop after N frames", Kind::FRAMES);
    declare("data-dir", "DIR", "keep saved data in DIR (created if missing)", Kind::DATA_DIR);
    declare("resources", "DIR", "read pictures, sounds and fonts from DIR", Kind::RESOURCES);
    declare("window", "WxH", "open the window W by H pixels (else as large as it was last closed)", Kind::WINDOW);
    declare("fullscreen", "", "open the window full screen (F11 or Alt+Enter toggles it)", Kind::FULLSCREEN);
    declare("lang", "CODE", "use language CODE instead of the system's (ko, en, ...)", Kind::LANG);
    declare("renderer", "software|gl",
            "draw the window with SDL's software renderer or with OpenGL (else OpenGL when it works)", Kind::RENDERER);
}

// Throws where parse would return false: a bad or repeated declaration is an error in the program,
// not in what its user typed. The engine's names are already in the table, so a program cannot
// redeclare "window".
void CommandLine::declare(const std::string& name, const std::string& valueName, const std::string& help, Kind kind) {
    if (!isFlagName(name)) throw std::invalid_argument("bad flag name --" + name);
    if (find(name)) throw std::invalid_argument("flag --" + name + " is declared twice");
    _flags.push_back(Flag{name, valueName, help, kind});
}

void CommandLine::addOption(const std::string& name, const std::string& valueName, const std::string& help) {
    // An empty value name would turn the option into a switch, since parse tells the two apart by
    // that alone.
    declare(name, valueName.empty() ? "VALUE" : valueName, help, Kind::EXTRA);
}

void CommandLine::addSwitch(const std::string& name, const std::string& help) {
    declare(name, "", help, Kind::EXTRA);
}

// The pointer leads into _flags, so it holds only until the next declaration, which may move the
// vector's elements.
const CommandLine::Flag* CommandLine::find(const std::string& name) const {
    for (const Flag& f : _flags)
        if (f.name == name) return &f;
    return nullptr;
}

// Returns false every time, so that a caller can record the message and leave in one statement.
bool CommandLine::fail(std::string message) {
    _error = std::move(message);
    return false;
}

bool CommandLine::parse(int argc, const char* const* argv) {
    std::vector<std::string> arguments;
    // Starts at 1 to pass over the program name. A null entry becomes "", as a std::string cannot
    // be built from null.
    for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i] ? argv[i] : "");
    return parse(arguments);
}

bool CommandLine::parse(const std::vector<std::string>& arguments) {
    // Starting afresh keeps a second parse from inheriting flags of the first. After a failure the
    // values taken before the bad flag are still in _options, so the result has to be looked at
    // first.
    _options = Options();
    _error.clear();
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& arg = arguments[i];
        // Help ends the parse at once: later arguments are not looked at and no folder is made,
        // but a bad argument before it has already failed.
        if (arg == "-h") {
            _options.help = true;
            return true;
        }
        // The length test refuses a bare "--" as well as empty and one-letter arguments.
        if (arg.size() < 3 || arg.compare(0, 2, "--") != 0) return fail("unexpected argument '" + arg + "'");
        const size_t equals = arg.find('=');
        // For "--shots=out" the '=' is at 7, so the name is the 5 characters from 2, "shots", and
        // the value starts at 8. Only the first '=' splits: "--script=a=b" names the file "a=b".
        const std::string name = arg.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
        const Flag* flag = find(name);
        if (!flag) return fail("unknown flag --" + name);
        // A switch refuses even an empty value, as in "--headless=".
        if (flag->valueName.empty()) {
            if (equals != std::string::npos) return fail("--" + name + " takes no value");
            if (flag->kind == Kind::HELP) {
                _options.help = true;
                return true;
            }
            if (!take(*flag, "")) return false;
            continue;
        }
        std::string value;
        if (equals != std::string::npos) {
            value = arg.substr(equals + 1);
        } else {
            // A following flag is not a value: "--script --headless" forgot the file.
            if (i + 1 >= arguments.size() || arguments[i + 1].compare(0, 2, "--") == 0)
                return fail("--" + name + " needs a " + flag->valueName);
            // Moves past the value so that the loop does not read it as a flag. A value that
            // itself begins with "--" can only be given in the '=' form.
            value = arguments[++i];
        }
        // Catches "--shots=" and an empty argument after the flag. An empty path in Options can
        // therefore stand for a flag that was not given.
        if (value.empty()) return fail("--" + name + " needs a " + flag->valueName);
        if (!take(*flag, value)) return false;
    }
    // Comes after the loop so that a bad flag late in the line leaves no new folders behind.
    return prepareFolders();
}

bool CommandLine::take(const Flag& flag, const std::string& value) {
    namespace fs = std::filesystem;
    // With an error code the file checks below answer false on trouble instead of throwing.
    std::error_code ec;
    switch (flag.kind) {
    case Kind::HELP:
        _options.help = true;
        return true;
    case Kind::HEADLESS:
        _options.headless = true;
        return true;
    case Kind::FULLSCREEN:
        _options.fullScreen = true;
        return true;
    case Kind::SCRIPT:
        if (!fs::is_regular_file(value, ec)) return fail("--script: no file " + value);
        _options.scriptPath = value;
        return true;
    // Stored unchecked, like the data folder: it may not exist yet, and prepareFolders deals with
    // both.
    case Kind::SHOTS:
        _options.shotsDir = value;
        return true;
    case Kind::FRAMES: {
        auto n = parseWhole<uint64_t>(value, 1, kMaxFrames);
        if (!n) return fail("--frames takes a whole number from 1 to " + std::to_string(kMaxFrames) + ", got " + value);
        _options.frames = *n;
        return true;
    }
    case Kind::DATA_DIR:
        _options.dataDir = value;
        return true;
    case Kind::RESOURCES:
        if (!fs::is_directory(value, ec)) return fail("--resources: no folder " + value);
        _options.resourcesDir = value;
        return true;
    case Kind::WINDOW: {
        // "540x960" splits at 3 into 540 and 960. "x960" fails on its empty width and "540x960x2"
        // on the 'x' left in its height.
        const size_t x = value.find('x');
        std::optional<int> w, h;
        if (x != std::string::npos) {
            w = parseWhole<int>(value.substr(0, x), 1, kMaxWindowSide);
            h = parseWhole<int>(value.substr(x + 1), 1, kMaxWindowSide);
        }
        if (!w || !h)
            return fail("--window takes WIDTHxHEIGHT in pixels (1 to " + std::to_string(kMaxWindowSide) +
                        " each), got " + value);
        _options.windowSize = Size(static_cast<float>(*w), static_cast<float>(*h));
        return true;
    }
    case Kind::LANG:
        if (!isLanguageCode(value)) return fail("--lang takes a language code such as ko or en_US, got " + value);
        _options.language = value;
        return true;
    case Kind::RENDERER: {
        const auto kind = rendererKindFromName(value);
        if (!kind) return fail("--renderer takes software or gl, got " + value);
        _options.renderer = *kind;
        return true;
    }
    case Kind::EXTRA:
        // A declared switch arrives with "" and still gets an entry, which is how has() can tell
        // that it was given.
        _options.extra[flag.name] = value;
        return true;
    }
    return true;
}

bool CommandLine::prepareFolders() {
    namespace fs = std::filesystem;
    struct Folder {
        const char* flag;
        const std::string& path;
    };
    for (const Folder& f : {Folder{"shots", _options.shotsDir}, Folder{"data-dir", _options.dataDir}}) {
        if (f.path.empty()) continue;
        std::error_code ec;
        // The return value is of no use here, being false for a folder that already existed; the
        // is_directory test below decides.
        fs::create_directories(f.path, ec);
        // A separate code, so that this test does not overwrite the reason create_directories
        // gave, which goes into the message.
        std::error_code statError;
        if (!fs::is_directory(f.path, statError)) {
            return fail(std::string("--") + f.flag + ": cannot make folder " + f.path +
                        (ec ? ": " + ec.message() : std::string()));
        }
        // A folder that was there before may still be closed to us. Making files in it takes both
        // write and search permission.
        if (::access(f.path.c_str(), W_OK | X_OK) != 0)
            return fail(std::string("--") + f.flag + ": cannot write into " + f.path);
    }
    return true;
}

// The first pass builds the left column and finds its widest entry, the second pads to it. With
// the engine's flags alone the widest is "--renderer software|gl" at 22, so "--help" gets 22 - 6 +
// 2 = 18 spaces.
std::string CommandLine::getUsage() const {
    std::vector<std::string> left;
    size_t width = 0;
    for (const Flag& f : _flags) {
        left.push_back("--" + f.name + (f.valueName.empty() ? "" : " " + f.valueName));
        width = std::max(width, left.back().size());
    }
    std::string usage = "usage: " + _programName + " [flags]\n";
    for (size_t i = 0; i < _flags.size(); ++i)
        usage += "  " + left[i] + std::string(width - left[i].size() + 2, ' ') + _flags[i].help + "\n";
    return usage;
}

} // namespace engine
