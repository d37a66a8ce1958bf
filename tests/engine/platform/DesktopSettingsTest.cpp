// The desktop settings file: a window's place and size, read forgivingly since the file is the user's.
#include "engine/platform/DesktopSettings.h"

#include <gtest/gtest.h>

using namespace engine;

// Parses each text and compares the result field by field. Where a placement comes out, it is also
// formatted and parsed again, which ties what is written to what can be read.
TEST(DesktopSettings, ReadsWhatItWroteAndSkipsWhatItCannotUse) {
    struct Case {
        const char* what;
        const char* text;
        // Empty when parse should give no placement at all, as when width or height is missing,
        // unreadable or out of range. A position or flag that cannot be read costs only itself and
        // stays 0 or false: both 1e3 and +5 leave their coordinate at 0.
        std::optional<WindowPlacement> expected;
    };
    const Case cases[] = {
        {"written", "window.x 120\nwindow.y 80\nwindow.width 540\nwindow.height 960\nwindow.fullscreen 1\n",
         WindowPlacement{120, 80, 540, 960, true, false}},
        {"edited: blanks, tabs, CR LF, a comment, an unknown name, a second monitor to the left",
         "# mine\r\n  window.width\t1200 \r\nwindow.height 700\r\nwindow.colour blue\nwindow.x -1920\nwindow.maximized "
         "1\n",
         WindowPlacement{-1920, 0, 1200, 700, false, true}},
        {"a bad value is skipped, not the file", "window.width 600\nwindow.height 400\nwindow.x 1e3\nwindow.y +5\n",
         WindowPlacement{0, 0, 600, 400, false, false}},
        {"the last of two wins", "window.width 600\nwindow.width 700\nwindow.height 400\n",
         WindowPlacement{0, 0, 700, 400, false, false}},
        {"no size, no placement", "window.x 10\nwindow.y 10\n", std::nullopt},
        {"too small", "window.width 63\nwindow.height 400\n", std::nullopt},
        {"too large", "window.width 600\nwindow.height 16385\n", std::nullopt},
        {"not a number", "window.width wide\nwindow.height 400\n", std::nullopt},
        {"a flag is 0 or 1", "window.width 600\nwindow.height 400\nwindow.fullscreen 2\n",
         WindowPlacement{0, 0, 600, 400, false, false}},
        {"empty", "", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto got = DesktopSettings::parse(c.text);
        // Has to stop the test on a mismatch, because the comparisons below dereference both
        // optionals.
        ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.what;
        // Both sides are empty here, so there is nothing to compare or to write back.
        if (!got) continue;
        EXPECT_EQ(got->x, c.expected->x) << c.what;
        EXPECT_EQ(got->y, c.expected->y) << c.what;
        EXPECT_EQ(got->width, c.expected->width) << c.what;
        EXPECT_EQ(got->height, c.expected->height) << c.what;
        EXPECT_EQ(got->fullScreen, c.expected->fullScreen) << c.what;
        EXPECT_EQ(got->maximized, c.expected->maximized) << c.what;
        // Parses the formatted text instead of comparing it with c.text, since an edited file
        // holds comments and blanks that a placement does not carry.
        const auto again = DesktopSettings::parse(DesktopSettings::format(*got));
        ASSERT_TRUE(again) << c.what;
        EXPECT_EQ(again->x, got->x) << c.what;
        EXPECT_EQ(again->width, got->width) << c.what;
    }
}
