/*
 * Checks the script reader on its own, with no director or view: text goes in, and either a list
 * of commands or one error with its line comes out. Good scripts are compared command by command,
 * including the line each came from, which the driver later puts in its messages. Bad ones must
 * name the first faulty line and give no commands at all. The same rules are then tried on files,
 * where reading itself can fail.
 */
#include "engine/platform/Script.h"

#include "ScriptTestFolder.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace engine;
using Type = Script::Command::Type;

// The text mixes what editors leave behind: a byte order mark, CR LF and plain LF endings, indents
// and trailing blanks. Of its 13 lines the comment and the blank one give no command, which leaves
// 11, but both still count as lines.
TEST(Script, ReadsEveryCommandWithItsLine) {
    const Script s = Script::parse("\xEF\xBB\xBF# start on the title\r\n"
                                   "wait 0.5\r\n"
                                   "\n"
                                   "  tap 270 -12.25\n"
                                   "press 1 2\n"
                                   "\tmove 3.5 4\n"
                                   "release 3.5 4\n"
                                   "key back\n"
                                   "text  두 칸  띄움 \n"
                                   "shot title-screen_2\n"
                                   "expect scene   main menu  \r\n"
                                   "wait 0\n"
                                   "until 2.5 text 닉네임 입력 ");
    ASSERT_TRUE(s.ok()) << s.describeError();
    const auto& c = s.getCommands();
    ASSERT_EQ(c.size(), 11u);
    // An until takes its seconds as wait does and its name and value as expect does. The value is
    // the rest of the line without the blanks around it, so it may hold spaces itself.
    EXPECT_EQ(c[10].type, Type::UNTIL);
    EXPECT_DOUBLE_EQ(c[10].seconds, 2.5);
    EXPECT_EQ(c[10].name, "text");
    EXPECT_EQ(c[10].value, "닉네임 입력");
    EXPECT_EQ(c[0].type, Type::WAIT);
    EXPECT_EQ(c[0].line, 2);
    EXPECT_DOUBLE_EQ(c[0].seconds, 0.5);
    EXPECT_EQ(c[1].type, Type::TAP);
    EXPECT_EQ(c[1].line, 4);
    // Exact comparison works because -12.25 and 3.5 have exact binary forms.
    EXPECT_EQ(c[1].point, Vec2(270, -12.25f));
    EXPECT_EQ(c[2].type, Type::PRESS);
    EXPECT_EQ(c[3].type, Type::MOVE);
    EXPECT_EQ(c[3].point, Vec2(3.5f, 4));
    EXPECT_EQ(c[4].type, Type::RELEASE);
    EXPECT_EQ(c[5].type, Type::KEY);
    EXPECT_EQ(c[5].key, KeyCode::BACK);
    EXPECT_EQ(c[6].type, Type::TEXT);
    EXPECT_EQ(c[6].value, " 두 칸  띄움 "); // after exactly one space, kept as typed
    EXPECT_EQ(c[7].type, Type::SHOT);
    EXPECT_EQ(c[7].name, "title-screen_2");
    EXPECT_EQ(c[8].type, Type::EXPECT);
    EXPECT_EQ(c[8].name, "scene");
    EXPECT_EQ(c[8].value, "main menu");
    EXPECT_EQ(c[8].line, 11);
    EXPECT_EQ(c[9].line, 12);
    EXPECT_EQ(c[10].line, 13); // a last line without a newline still counts
    EXPECT_EQ(s.describeError(), "");
}

// The keys a player of the game uses by name, and the controller's buttons as the keys they send.
TEST(Script, KeysAndButtonsByName) {
    struct Case {
        const char* line;
        KeyCode key;
    };
    // A pad line becomes a key command, so whoever runs the script needs no separate case for
    // pads. Button b gives BACK and dpleft gives LEFT, the same keys a keyboard sends.
    for (const Case& c : {Case{"key space", KeyCode::SPACE}, Case{"key enter", KeyCode::ENTER},
                          Case{"key b", KeyCode::B}, Case{"key 1", KeyCode::NUM_1}, Case{"key 5", KeyCode::NUM_5},
                          Case{"key 0", KeyCode::NUM_0}, Case{"key f11", KeyCode::F11}, Case{"key f1", KeyCode::F1},
                          Case{"key back", KeyCode::BACK}, Case{"pad a", KeyCode::PAD_A}, Case{"pad b", KeyCode::BACK},
                          Case{"pad x", KeyCode::PAD_X}, Case{"pad leftshoulder", KeyCode::PAD_LEFT_SHOULDER},
                          Case{"pad rightshoulder", KeyCode::PAD_RIGHT_SHOULDER}, Case{"pad dpleft", KeyCode::LEFT}}) {
        const Script s = Script::parse(c.line);
        ASSERT_TRUE(s.ok()) << c.line << ": " << s.describeError();
        ASSERT_EQ(s.getCommands().size(), 1u);
        EXPECT_EQ(s.getCommands()[0].type, Type::KEY) << c.line;
        EXPECT_EQ(s.getCommands()[0].key, c.key) << c.line;
    }
}

TEST(Script, FirstBadLineStopsTheWholeScript) {
    struct Case {
        // A std::string and not a C string, because the last case has a zero byte inside it. Its
        // length of 14 is given by hand: 7 bytes for the first line, the zero, and 6 more.
        std::string text;
        int line;
        const char* message; // a part of the message
    };
    // Order is checked while parsing: a press must be released before the next press or tap, and
    // move and release need a touch that is down. Numbers are plain decimals with digits on both
    // sides of the point, so 1e3, .5 and 5. are refused. Shot names become file names, so slashes,
    // dots and letters beyond ASCII are refused too.
    const Case cases[] = {
        {"wait 1\njump 3 4\nfly", 2, "unknown command 'jump'"},
        {"Wait 1", 1, "unknown command 'Wait'"},
        {"wait", 1, "wait takes one number of seconds, got 0 words"},
        {"wait 1 2", 1, "got 2 words"},
        {"wait -1", 1, "wait takes 0 to 3600 seconds"},
        {"wait 3600.5", 1, "wait takes 0 to 3600 seconds"},
        {"wait nan", 1, "bad number 'nan'"},
        {"wait inf", 1, "bad number 'inf'"},
        {"wait 1e3", 1, "bad number '1e3'"},
        {"wait 0x10", 1, "bad number"},
        {"wait .5", 1, "bad number"},
        {"wait 5.", 1, "bad number"},
        {"wait 1,5", 1, "bad number"},
        {"wait 0000000000000000000000001", 1, "bad number"}, // overlong
        {"\n\n tap 10", 3, "tap takes a point X Y, got 1 word"},
        {"tap 10 20 30", 1, "got 3 words"},
        {"tap 10 y", 1, "bad number 'y'"},
        {"tap 100000.5 0", 1, "coordinate out of range"},
        {"tap 0 -200000", 1, "coordinate out of range"},
        {"press 1 1\npress 2 2", 2, "press while a touch is down"},
        {"press 1 1\ntap 2 2", 2, "tap while a touch is down"},
        {"move 1 1", 1, "move with no touch down"},
        {"press 1 1\nrelease 1 1\nrelease 1 1", 3, "release with no touch down"},
        {"key", 1, "key takes one key name"},
        {"key escape", 1, "unknown key 'escape' (a letter, a digit, f1 to f12"},
        {"key B", 1, "unknown key 'B'"},
        {"key f13", 1, "unknown key 'f13'"},
        {"key f01", 1, "unknown key 'f01'"},
        {"key 12", 1, "unknown key '12'"},
        {"key back back", 1, "got 2 words"},
        {"pad", 1, "pad takes one button name"},
        {"pad back", 1, "unknown button 'back' (a, b, x, y, leftshoulder"},
        {"pad space", 1, "unknown button 'space'"},
        {"text", 1, "text takes the text to type"},
        {"shot", 1, "shot takes one name"},
        {"shot ../../etc/passwd", 1, "bad shot name"},
        {"shot a/b", 1, "bad shot name"},
        {"shot title.png", 1, "bad shot name"},
        {"shot 화면", 1, "bad shot name"},
        {"shot a b", 1, "got 2 words"},
        {"expect scene", 1, "expect takes a name and a value"},
        {"expect sc/ene menu", 1, "bad value name"},
        {"until 5 scene", 1, "until takes seconds, a name and a value"},
        {"until 0 scene menu", 1, "until takes more than 0"},
        {"until 601 scene menu", 1, "until takes more than 0"},
        {"until soon scene menu", 1, "bad number"},
        {"# fine\nwait 1\ntext a\x01z", 3, "not UTF-8"},
        {"text \xff", 1, "not UTF-8"},
        {"text \xc0\xaf", 1, "not UTF-8"},     // an overlong '/'
        {"text \xed\xa0\x80", 1, "not UTF-8"}, // a surrogate
        {"text \xe4\xb8", 1, "not UTF-8"},     // cut short
        {std::string("wait 1\n\0wait 1", 14), 2, "not UTF-8"},
    };
    for (const Case& c : cases) {
        const Script s = Script::parse(c.text);
        // Stops here if the script was accepted, since the error is dereferenced below.
        ASSERT_FALSE(s.ok()) << c.text;
        // Commands read before the bad line are dropped as well, so half a script can never be
        // run.
        EXPECT_TRUE(s.getCommands().empty()) << c.text;
        EXPECT_EQ(s.getError()->line, c.line) << c.text;
        // Looks for a part only, so the hints that follow in a message can change without touching
        // the cases.
        EXPECT_NE(s.getError()->message.find(c.message), std::string::npos)
            << c.text << " gave: " << s.getError()->message;
        EXPECT_EQ(s.describeError(), "line " + std::to_string(c.line) + ": " + s.getError()->message);
    }
}

TEST(Script, LongLinesAndLongWordsAreRefusedAndShownShort) {
    // The two characters in front of the filler push the line just over the limit. It is a
    // comment, which shows that the length rule holds for ignored lines too.
    const Script longLine = Script::parse("wait 1\n# " + std::string(Script::kMaxLineBytes, 'x'));
    ASSERT_FALSE(longLine.ok());
    EXPECT_EQ(longLine.getError()->line, 2);

    // A long unknown word is shown cut on a character boundary, never mid-character.
    std::string word;
    // Each of these characters is 3 bytes in UTF-8, so the word has 120 bytes and cannot fit whole
    // into a message of under 80.
    for (int i = 0; i < 40; ++i) word += "가";
    const Script unknown = Script::parse(word);
    ASSERT_FALSE(unknown.ok());
    const std::string& m = unknown.getError()->message;
    EXPECT_LT(m.size(), 80u);
    // A whole character must stand right before the dots; a cut by bytes alone could leave one or
    // two bytes of it and make the message invalid UTF-8.
    EXPECT_NE(m.find("가...'"), std::string::npos) << m;
}

TEST(Script, ParseFileReadsAFileAndSaysWhenItCannot) {
    ScriptTestFolder dir;
    const auto path = dir / "play.txt";
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before it is read.
    std::ofstream(path) << "wait 1\nshot end\n";

    const Script s = Script::parseFile(path);
    ASSERT_TRUE(s.ok()) << s.describeError();
    EXPECT_EQ(s.getCommands().size(), 2u);

    const Script missing = Script::parseFile(dir / "nothing.txt");
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.getError()->line, 0);
    EXPECT_NE(missing.describeError().find("cannot read"), std::string::npos);

    // Replaces the earlier script with a text one byte over the size limit. The error has to speak
    // of the size, although the text is nothing but a comment.
    std::ofstream(path, std::ios::trunc) << std::string(Script::kMaxFileBytes + 1, '#');
    const Script huge = Script::parseFile(path);
    ASSERT_FALSE(huge.ok());
    EXPECT_NE(huge.describeError().find("larger than"), std::string::npos);
}
