#pragma once

#include "engine/base/Geometry.h"
#include "engine/platform/RendererKind.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// The desktop program's flags. The engine's own are always there (see getUsage()); a program declares its
// own with addOption / addSwitch before parse() and reads them from Options::extra. Values follow the flag
// ("--shots out") or an '=' ("--shots=out"); a flag given twice keeps the last value.
class CommandLine {
public:
    struct Options {
        bool help = false;                               // --help or -h: print getUsage() and stop
        bool headless = false;                           // --headless: draw offscreen, no window
        std::string scriptPath;                          // --script FILE
        std::string shotsDir;                            // --shots DIR, created if missing
        std::optional<uint64_t> frames;                  // --frames N, 1 or more
        std::string dataDir;                             // --data-dir DIR, created if missing, must be writable
        std::string resourcesDir;                        // --resources DIR, must exist
        std::optional<Size> windowSize;                  // --window WxH, in pixels (screen coordinates for a window)
        bool fullScreen = false;                         // --fullscreen: the window opens full screen
        std::string language;                            // --lang CODE ("ko", "en_US.UTF-8")
        RendererKind renderer = RendererKind::AUTOMATIC; // --renderer software|gl
        // The declared options that were given, by name without the dashes; "" for a switch.
        std::map<std::string, std::string> extra;

        bool has(const std::string& name) const { return extra.count(name) != 0; }
        std::string get(const std::string& name, const std::string& fallback = {}) const {
            auto it = extra.find(name);
            return it == extra.end() ? fallback : it->second;
        }
    };

    explicit CommandLine(std::string programName);

    // "--NAME VALUE". `valueName` is how the usage shows the value ("HOST"). Throws std::invalid_argument
    // for a name that is taken or not of lower-case letters, digits and '-'.
    void addOption(const std::string& name, const std::string& valueName, const std::string& help);
    // "--NAME" with no value.
    void addSwitch(const std::string& name, const std::string& help);

    // argv[0] is the program; false on the first bad flag, with getError() saying which and why. Creates the
    // shots and data folders when all flags are good (and --help was not asked for).
    bool parse(int argc, const char* const* argv);
    bool parse(const std::vector<std::string>& arguments); // without the program name

    const Options& getOptions() const { return _options; }
    const std::string& getError() const { return _error; }
    // Every flag with its help, one a line.
    std::string getUsage() const;

private:
    enum class Kind {
        HELP,
        HEADLESS,
        SCRIPT,
        SHOTS,
        FRAMES,
        DATA_DIR,
        RESOURCES,
        WINDOW,
        FULLSCREEN,
        LANG,
        RENDERER,
        EXTRA
    };
    struct Flag {
        std::string name;      // without the dashes
        std::string valueName; // empty for a switch
        std::string help;
        Kind kind;
    };

    void declare(const std::string& name, const std::string& valueName, const std::string& help, Kind kind);
    const Flag* find(const std::string& name) const;
    bool take(const Flag& flag, const std::string& value);
    bool prepareFolders();
    bool fail(std::string message);

    std::string _programName;
    std::vector<Flag> _flags;
    Options _options;
    std::string _error;
};

} // namespace engine
