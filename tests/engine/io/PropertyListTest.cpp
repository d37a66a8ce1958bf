// The plist reader on our particle files and on the broken inputs it must turn down.
#include "engine/io/PropertyList.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

using engine::PropertyList;

namespace {

std::string particleFile(const std::string& name) {
    return std::string(RUNNER_RESOURCE_DIR) + "/particle/" + name;
}

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Moves on by one character after a match, so overlapping matches would count too; <key> cannot
// overlap itself.
size_t countOf(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// The body sits inside a complete plist, so a body that leaves something open is still followed by
// the closing tags.
std::string plistOf(const std::string& body) {
    return "<plist version=\"1.0\"><dict>" + body + "</dict></plist>";
}

} // namespace

TEST(PropertyList, ReadsEveryKeyOfOurParticleFiles) {
    for (const char* name : {"particle_touch.plist", "particle_booster.plist", "particle_firework1.plist",
                             "particle_firework2.plist", "particle_texture.plist"}) {
        SCOPED_TRACE(name);
        PropertyList plist;
        ASSERT_TRUE(plist.parse(readText(particleFile(name)))) << plist.getError();
        // Holds as long as these files have neither repeated keys, which count once, nor
        // containers as values, which are skipped together with the keys inside them.
        EXPECT_EQ(plist.size(), countOf(readText(particleFile(name)), "<key>"));
        EXPECT_TRUE(plist.getError().empty());
    }
}

TEST(PropertyList, ValuesOfOurParticleFilesAreReadExactly) {
    struct Case {
        const char* file;
        const char* key;
        double real;
    };
    for (auto c :
         {Case{"particle_texture.plist", "duration", -1.0}, Case{"particle_texture.plist", "emissionRate", 6.0},
          Case{"particle_texture.plist", "maxParticles", 50}, Case{"particle_touch.plist", "lifespan", 0.22},
          Case{"particle_touch.plist", "startColorGreen", 0.95},
          Case{"particle_touch.plist", "sourcePositionVarianceX", 6.0},
          Case{"particle_firework2.plist", "duration", 0.12}, Case{"particle_firework2.plist", "maxParticles", 150},
          Case{"particle_firework2.plist", "emissionRate", 1000.0}}) {
        SCOPED_TRACE(std::string(c.file) + " " + c.key);
        PropertyList plist;
        ASSERT_TRUE(plist.parseFile(particleFile(c.file))) << plist.getError();
        // Compared without tolerance: 0.22 in the file and 0.22 in this table must round to the
        // same double.
        EXPECT_EQ(plist.getReal(c.key), c.real);
    }
    PropertyList touch;
    ASSERT_TRUE(touch.parseFile(particleFile("particle_touch.plist")));
    EXPECT_EQ(touch.getInteger("maxParticles"), 40);
    EXPECT_EQ(touch.getInteger("positionType"), 0);
    EXPECT_TRUE(touch.getBool("blendAdditive"));
    EXPECT_EQ(touch.getString("textureFileName"), "particle_touch.png");
}

TEST(PropertyList, ReadingRules) {
    PropertyList plist;
    // One input for all the rules checked below: byte order mark, XML declaration, comments around
    // the root, either kind of quotes, blanks around numbers and inside tags. The DOCTYPE holds a
    // quoted > in its bracketed part, which must not be taken for its end.
    ASSERT_TRUE(plist.parse("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                            "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"x.dtd\" [ <!ENTITY e \">\"> ]>\n"
                            "<!-- made by hand -->\n"
                            "<plist version='1.0'>\n<dict>\n"
                            "  <key>rate</key> <integer> 12 </integer>\n"
                            "  <key>big</key><integer>-9223372036854775808</integer>\n"
                            "  <key>ratio</key><real>+2.5e-1</real>\n"
                            "  <key>cut</key><real>-3.75</real>\n"
                            "  <key>off</key><false/>\n"
                            "  <key>on</key><true />\n"
                            "  <!-- keys nobody knows, nested containers among them -->\n"
                            "  <key>nested</key><dict><key>a</key><array><integer>1</integer><dict/></array></dict>\n"
                            "  <key>list</key><array><string>x</string><true/></array>\n"
                            "  <key>name</key><string>a &lt;b&gt; &amp; &quot;c&quot; &apos;d&apos;<!-- no -->"
                            "<![CDATA[<raw>]]></string>\n"
                            "  <key>empty</key><string/>\n"
                            "  <key>rate</key><integer>13</integer>\n"
                            "</dict>\n</plist>\n<!-- done -->\n"))
        << plist.getError();
    EXPECT_EQ(plist.getInteger("rate"), 13); // the last of a repeated key
    EXPECT_EQ(plist.getReal("rate"), 13.0);  // an integer where a real is expected
    // INT64_MIN has no positive counterpart, so reading the digits into a positive int64 and
    // negating afterwards would overflow here.
    EXPECT_EQ(plist.getInteger("big"), INT64_MIN);
    EXPECT_EQ(plist.getReal("ratio"), 0.25);
    // Cut toward zero: -3.75 gives -3, where rounding down would give -4.
    EXPECT_EQ(plist.getInteger("cut"), -3);
    EXPECT_FALSE(plist.getBool("off"));
    EXPECT_TRUE(plist.getBool("on"));
    // The entities are decoded, the comment leaves nothing behind, and the CDATA part is joined on
    // as it stands, so <raw> stays text.
    EXPECT_EQ(plist.getString("name"), "a <b> & \"c\" 'd'<raw>");
    // getString also gives "" for a value of another type, so hasKey is needed to know that the
    // key is there.
    EXPECT_TRUE(plist.hasKey("empty"));
    EXPECT_EQ(plist.getString("empty"), "");
    // Skipped containers, missing keys and values of another type read as nothing.
    EXPECT_FALSE(plist.hasKey("nested"));
    EXPECT_FALSE(plist.hasKey("a"));
    // name is among them because it holds a string, which is not converted to a number or a
    // boolean.
    for (const char* key : {"nested", "list", "missing", "name"}) {
        EXPECT_EQ(plist.getReal(key), 0.0) << key;
        EXPECT_EQ(plist.getInteger(key), 0) << key;
        EXPECT_FALSE(plist.getBool(key)) << key;
    }
    EXPECT_EQ(plist.getString("rate"), "");
    // rate counts once, nested and list not at all: rate, big, ratio, cut, off, on, name and empty
    // make eight.
    EXPECT_EQ(plist.size(), 8u);
}

TEST(PropertyList, MalformedInputsFailWithAnErrorAndLeaveItEmpty) {
    const std::string touch = readText(particleFile("particle_touch.plist"));
    ASSERT_FALSE(touch.empty());
    // Opens depth arrays inside each other and closes them all, so the text is well formed and
    // only the depth can be the reason for a refusal.
    auto nested = [](int depth) {
        std::string s;
        for (int i = 0; i < depth; ++i) s += "<array>";
        for (int i = 0; i < depth; ++i) s += "</array>";
        return plistOf("<key>deep</key>" + s);
    };
    struct Case {
        const char* what;
        std::string text;
    };
    // "truncated in a tag" keeps three characters from the start of <real>, ending in <re. The
    // last case gives its length, 7 + 1 + 7 + 8 = 23, because a plain literal would stop at the
    // NUL. The huge integer is above INT64_MAX, about 9.2e18, and 1e999 is above the largest
    // double, about 1.8e308. inf and nan are refused although C's strtod reads them.
    const Case cases[] = {
        {"empty", ""},
        {"only whitespace", " \n\t"},
        {"truncated in the middle", touch.substr(0, touch.size() / 2)},
        {"truncated in a tag", touch.substr(0, touch.find("<real>") + 3)},
        {"truncated before </plist>", touch.substr(0, touch.rfind("</plist>"))},
        {"no plist root", "<dict><key>a</key><integer>1</integer></dict>"},
        {"empty plist", "<plist/>"},
        {"plist without a dict", "<plist><array/></plist>"},
        {"unclosed dict", "<plist><dict><key>a</key><integer>1</integer></plist>"},
        {"unclosed string", plistOf("<key>a</key><string>abc")},
        {"unclosed key", plistOf("<key>a")},
        {"unclosed comment", plistOf("<!-- <key>a</key>")},
        {"unclosed tag", "<plist><dict"},
        {"unclosed attribute", "<plist version=\"1.0><dict/></plist>"},
        {"mismatched end tag", plistOf("<key>a</key><integer>1</real>")},
        {"unknown value tag", plistOf("<key>a</key><float>1</float>")},
        {"date value", plistOf("<key>a</key><date>2024-01-01T00:00:00Z</date>")},
        {"key without a value", plistOf("<key>a</key>")},
        {"value without a key", plistOf("<integer>1</integer>")},
        {"two values for a key", plistOf("<key>a</key><integer>1</integer><integer>2</integer>")},
        {"text between entries", plistOf("hello<key>a</key><integer>1</integer>")},
        {"text in a boolean", plistOf("<key>a</key><true>yes</true>")},
        {"empty integer", plistOf("<key>a</key><integer></integer>")},
        {"self-closed real", plistOf("<key>a</key><real/>")},
        {"letters in an integer", plistOf("<key>a</key><integer>12x</integer>")},
        {"real in an integer", plistOf("<key>a</key><integer>1.5</integer>")},
        {"two signs", plistOf("<key>a</key><integer>+-1</integer>")},
        {"huge integer", plistOf("<key>a</key><integer>99999999999999999999</integer>")},
        {"huge real", plistOf("<key>a</key><real>1e999</real>")},
        {"infinite real", plistOf("<key>a</key><real>inf</real>")},
        {"not a number", plistOf("<key>a</key><real>nan</real>")},
        {"unknown entity", plistOf("<key>a</key><string>&nbsp;</string>")},
        {"unterminated entity", plistOf("<key>a</key><string>&amp</string>")},
        {"nested too deeply", nested(PropertyList::MAX_DEPTH)},
        {"nested far too deeply", nested(100000)},
        {"array left open", plistOf("<key>a</key><array><integer>1</integer>")},
        {"text after the plist", touch + "x"},
        {"second plist", touch + touch},
        {"NUL inside a tag", std::string("<plist>\0<dict/></plist>", 23)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PropertyList plist;
        // Fills the list first, so a size of 0 after the failure shows that the old keys were
        // dropped, not merely that nothing was added.
        ASSERT_TRUE(plist.parse(touch));
        EXPECT_FALSE(plist.parse(c.text));
        EXPECT_EQ(plist.size(), 0u);
        // rfind with position 0 can match only at the start, so this checks for the prefix "line
        // ".
        EXPECT_EQ(plist.getError().rfind("line ", 0), 0u) << plist.getError();
    }
    // One level less than the limit is fine.
    PropertyList plist;
    // MAX_DEPTH arrays inside the outer dict are refused above and one fewer passes here, which
    // pins the limit from both sides.
    EXPECT_TRUE(plist.parse(nested(PropertyList::MAX_DEPTH - 1))) << plist.getError();
}

TEST(PropertyList, ErrorNamesTheLineAndAMissingFileFails) {
    PropertyList plist;
    EXPECT_FALSE(plist.parse("<plist>\n<dict>\n<key>a</key>\n<integer>x</integer>\n</dict>\n</plist>\n"));
    EXPECT_EQ(plist.getError().rfind("line 4: ", 0), 0u) << plist.getError();
    // A file that cannot be read is reported the same way, by false and an error text, but no line
    // number is expected.
    EXPECT_FALSE(plist.parseFile(particleFile("no_such.plist")));
    EXPECT_FALSE(plist.getError().empty());
}
