/*
 * Checks how command line arguments become options, which ones are refused, and with what message.
 * Each parser carries the engine's own flags plus two that the program adds, so both kinds go
 * through the same parsing. Parsing also touches the disk: it looks for the script and resource
 * folder and creates the output folders, which is why these tests work in a temporary folder.
 * Wrong arguments make parse() return false and leave a message in getError(), while wrong flag
 * declarations throw.
 */
#include "engine/platform/CommandLine.h"

#include "ScriptTestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

using namespace engine;

namespace {

// The engine's flags plus two of the program's own, as the game's entry point declares them.
CommandLine programLine() {
    CommandLine line("runner");
    line.addOption("api-host", "HOST", "talk to the API server at HOST");
    line.addSwitch("no-server", "do not start the built-in server");
    return line;
}

} // namespace

TEST(CommandLine, ReadsEveryFlag) {
    ScriptTestFolder folder;
    const std::string script = folder / "play.txt";
    // The file has to exist before parsing, because a --script path without a file is refused.
    std::ofstream(script) << "wait 1\n";
    // Neither "out" nor "shots" exists yet, so parsing has to create both levels.
    const std::string shots = folder / "out/shots";
    const std::string data = folder / "data";

    CommandLine line = programLine();
    // The first entry is the program's name, not an argument. Values come both as a separate
    // argument and after an equals sign, so both spellings are covered.
    const char* argv[] = {"runner",
                          "--headless",
                          "--script",
                          script.c_str(),
                          "--shots",
                          shots.c_str(),
                          "--frames=600",
                          "--data-dir",
                          data.c_str(),
                          "--resources",
                          folder.path().c_str(),
                          "--window",
                          "270x480",
                          "--lang",
                          "ko_KR.UTF-8",
                          "--renderer=software",
                          "--api-host=127.0.0.1:8743",
                          "--no-server"};
    ASSERT_TRUE(line.parse(static_cast<int>(std::size(argv)), argv)) << line.getError();
    const auto& o = line.getOptions();
    EXPECT_FALSE(o.help);
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.scriptPath, script);
    EXPECT_EQ(o.shotsDir, shots);
    EXPECT_EQ(o.frames, 600u);
    EXPECT_EQ(o.dataDir, data);
    EXPECT_EQ(o.resourcesDir, folder.path().string());
    EXPECT_EQ(o.windowSize, Size(270, 480));
    EXPECT_EQ(o.language, "ko_KR.UTF-8");
    EXPECT_EQ(o.renderer, RendererKind::SOFTWARE);
    // The second argument is the fallback for a flag that was not given; the last check of this
    // test gets it back.
    EXPECT_EQ(o.get("api-host", "default"), "127.0.0.1:8743");
    EXPECT_TRUE(o.has("no-server"));
    EXPECT_TRUE(std::filesystem::is_directory(shots)); // made, parents too
    EXPECT_TRUE(std::filesystem::is_directory(data));

    // Nothing given: every setting stays unset and the program's defaults apply.
    ASSERT_TRUE(line.parse(std::vector<std::string>{}));
    // The same object is parsed a second time, so this also shows that the earlier --headless and
    // --frames=600 do not survive into a new parse.
    EXPECT_FALSE(line.getOptions().headless);
    EXPECT_FALSE(line.getOptions().frames.has_value());
    EXPECT_EQ(line.getOptions().renderer, RendererKind::AUTOMATIC);
    // This overload takes the arguments alone, without a program name in front.
    ASSERT_TRUE(line.parse({"--renderer", "gl"}));
    EXPECT_EQ(line.getOptions().renderer, RendererKind::GL);
    EXPECT_FALSE(line.getOptions().has("no-server"));
    EXPECT_EQ(line.getOptions().get("api-host", "default"), "default");
}

TEST(CommandLine, RefusesBadFlagsAndSaysWhy) {
    ScriptTestFolder folder;
    // A regular file used where a folder is needed: no folder can be made at its path or below it.
    const std::string aFile = folder / "file";
    std::ofstream(aFile) << "x";
    struct Case {
        std::vector<std::string> args;
        const char* error; // a part of it
    };
    // A following "--headless" is not swallowed as the value of --script, and "--script=" counts
    // as no value. "-5", however, is taken as the value of --frames and refused as a number. The
    // twenty-digit value exceeds even an unsigned 64-bit integer, and "GL" fails because renderer
    // names are matched with their case.
    const Case cases[] = {
        {{"--bogus"}, "unknown flag --bogus"},
        {{"--headless", "stray"}, "unexpected argument 'stray'"},
        {{"-x"}, "unexpected argument '-x'"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--script"}, "--script needs a FILE"},
        {{"--script", "--headless"}, "--script needs a FILE"},
        {{"--script="}, "--script needs a FILE"},
        {{"--script", folder / "missing.txt"}, "--script: no file"},
        {{"--script", folder.path().string()}, "--script: no file"},
        {{"--frames", "0"}, "--frames takes a whole number"},
        {{"--frames", "-5"}, "--frames takes a whole number"},
        {{"--frames", "12abc"}, "--frames takes a whole number"},
        {{"--frames", "99999999999999999999"}, "--frames takes a whole number"},
        {{"--window", "540"}, "--window takes WIDTHxHEIGHT"},
        {{"--window", "0x960"}, "--window takes WIDTHxHEIGHT"},
        {{"--window", "540x960x2"}, "--window takes WIDTHxHEIGHT"},
        {{"--window", "99999x960"}, "--window takes WIDTHxHEIGHT"},
        {{"--lang", "k"}, "--lang takes a language code"},
        {{"--lang", "ko;rm"}, "--lang takes a language code"},
        {{"--renderer", "opengl"}, "--renderer takes software or gl"},
        {{"--renderer", "GL"}, "--renderer takes software or gl"},
        {{"--resources", folder / "none"}, "--resources: no folder"},
        {{"--shots", aFile + "/shots"}, "--shots: cannot make folder"},
        {{"--data-dir", aFile}, "--data-dir: cannot make folder"},
        {{"--api-host"}, "--api-host needs a HOST"},
        {{"--no-server=1"}, "--no-server takes no value"},
    };
    for (const Case& c : cases) {
        CommandLine line = programLine();
        EXPECT_FALSE(line.parse(c.args)) << c.args[0];
        // Only a part of the message is compared, so its remaining wording may change without
        // breaking the table.
        EXPECT_NE(line.getError().find(c.error), std::string::npos) << c.args[0] << " gave: " << line.getError();
    }
}

TEST(CommandLine, HelpStopsBeforeAnythingIsCheckedOrMade) {
    ScriptTestFolder folder;
    for (const char* help : {"--help", "-h"}) {
        CommandLine line = programLine();
        // The flags around the help flag matter: --bogus after it must not be refused, and the
        // folder for --shots before it must not be made. Folders therefore cannot be created while
        // the arguments are still being read.
        ASSERT_TRUE(line.parse({"--shots", folder / "shots", help, "--bogus"})) << line.getError();
        EXPECT_TRUE(line.getOptions().help);
        EXPECT_FALSE(std::filesystem::exists(folder / "shots"));
    }
    const std::string usage = programLine().getUsage();
    // The last three entries come from the program's own declarations, so the usage text has to
    // include added flags and their descriptions.
    for (const char* flag : {"--headless", "--script FILE", "--shots DIR", "--frames N", "--data-dir DIR",
                             "--resources DIR", "--window WxH", "--lang CODE", "--renderer software|gl",
                             "--api-host HOST", "--no-server", "talk to the API server at HOST"})
        EXPECT_NE(usage.find(flag), std::string::npos) << flag << " not in\n" << usage;
}

TEST(CommandLine, ProgramFlagsMustNotCollideOrBeMalformed) {
    CommandLine line("runner");
    // "shots" is already one of the engine's flags. The exception comes at declaration, before any
    // argument is parsed.
    EXPECT_THROW(line.addOption("shots", "DIR", "again"), std::invalid_argument);
    EXPECT_THROW(line.addSwitch("Race Host", "spaces"), std::invalid_argument);
    EXPECT_THROW(line.addSwitch("-x", "leading dash"), std::invalid_argument);
    line.addSwitch("race-host", "fine");
    // Switches and options share one set of names: "race-host" was accepted as a switch just
    // above, so it cannot be declared again as an option.
    EXPECT_THROW(line.addOption("race-host", "HOST", "twice"), std::invalid_argument);
}
