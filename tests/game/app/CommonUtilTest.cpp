/*
 * Pins down the exact results of the CommonUtil helpers: time and number texts, string
 * replacement, angles, random ranges, clock values, hit tests and the anchor computed from a
 * picture's opaque pixels. The plain helpers are checked by tables of inputs and expected results,
 * without a fixture. The hit test needs a running scene, and the anchor tests paint PNG files into
 * the writable folder and read them back by bare name.
 */
#include "util/CommonUtil.h"
#include "GameTest.h"

#include <SDL.h>
#include <SDL_image.h>

#include <functional>
#include <set>

using engine::Vec2;

TEST(CommonUtilFormat, RemainingTime) {
    struct Case {
        int64_t now, target;
        const char* text;
    };
    // Parts of a second are dropped: 1000 to 3661999 leaves 3660999 ms, which is 3660 s or
    // 01:01:00. A target already passed gives zeros, and hours run past 99 without wrapping into
    // days.
    for (auto c : {Case{1000, 3661999, "01:01:00"}, Case{3661999, 1000, "00:00:00"}, Case{0, 0, "00:00:00"},
                   Case{0, 999, "00:00:00"}, Case{0, 100LL * 3600 * 1000, "100:00:00"}})
        EXPECT_EQ(CommonUtil::getTimeRemainDigital(c.now, c.target), c.text) << c.now << " " << c.target;
}

TEST(CommonUtilFormat, RemainingMinutesAndSeconds) {
    struct Case {
        int64_t now, target;
        const char* text;
    };
    // Whole hours are dropped, not carried into the minutes: 3723000 ms is 1 h 2 min 3 s and shows
    // as 02:03.
    for (auto c : {Case{0, 59999, "00:59"}, Case{0, 3723000, "02:03"}, Case{5, 4, "00:00"}})
        EXPECT_EQ(CommonUtil::getTimeRemainDigitalMMSS(c.now, c.target), c.text) << c.target;
}

TEST(CommonUtilFormat, RecordsAndNumbers) {
    struct Time {
        int64_t ms;
        const char* text;
    };
    // Seconds are not split into minutes, so 83456 ms stays 83.456. A negative time gives the
    // fixed text 00.00, with one digit more in front and one fewer behind than a real zero.
    for (auto c : {Time{5, "0.005"}, Time{83456, "83.456"}, Time{0, "0.000"}, Time{-1, "00.00"}})
        EXPECT_EQ(CommonUtil::getMilliSecondsToTime(c.ms), c.text);
    struct Number {
        int value;
        const char* text;
    };
    // The minus sign does not count as a digit when grouping: -123 must not become -,123.
    for (auto c : {Number{0, "0"}, Number{999, "999"}, Number{1000, "1,000"}, Number{123456, "123,456"},
                   Number{1234567, "1,234,567"}, Number{2147483647, "2,147,483,647"}, Number{-1234, "-1,234"},
                   Number{-123, "-123"}})
        EXPECT_EQ(CommonUtil::numberFormatComma(c.value), c.text);
}

TEST(CommonUtilFormat, ReplaceAll) {
    struct Case {
        const char *text, *from, *to, *result;
    };
    // Inserted text is not searched again, or replacing a with aa would never end. An empty search
    // text leaves the input as it is, and matches do not overlap: aaaa holds aa twice.
    for (auto c : {Case{"a\\nb", "\\n", "\n", "a\nb"}, Case{"aaa", "a", "aa", "aaaaaa"}, Case{"abc", "", "x", "abc"},
                   Case{"aaaa", "aa", "b", "bb"}, Case{"", "a", "b", ""}, Case{"xyz", "q", "r", "xyz"}})
        EXPECT_EQ(CommonUtil::replaceAll(c.text, c.from, c.to), c.result) << c.text;
}

TEST(CommonUtilMath, AngleRunsCounterClockwiseFromTheRight) {
    struct Case {
        Vec2 to;
        float degrees;
    };
    // Angles stay positive: straight down is 270, not the -90 that atan2 would give.
    for (auto c : {Case{Vec2(1, 0), 0}, Case{Vec2(0, 1), 90}, Case{Vec2(-1, 0), 180}, Case{Vec2(0, -1), 270},
                   Case{Vec2(1, -1), 315}})
        EXPECT_NEAR(CommonUtil::getAngleBetweenTwoPoint(Vec2(0, 0), c.to), c.degrees, 1e-3);
}

TEST(CommonUtilMath, RandomStaysWithinItsEnds) {
    srand48(7);
    std::set<int> seen;
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(CommonUtil::getRandomMinAndMax(3, 3), 3);
        seen.insert(CommonUtil::getRandomMinAndMax(0, 1));
        const float f = CommonUtil::getRandomMinAndMax(2.0f, 2.5f);
        EXPECT_GE(f, 2.0f);
        EXPECT_LT(f, 2.5f);
    }
    // Both integer ends can be drawn, and nothing outside them was. The float range above differs:
    // its upper end is excluded.
    EXPECT_EQ(seen, (std::set<int>{0, 1}));
}

TEST(CommonUtilClock, DateAndMilliseconds) {
    // The date is one decimal number, year * 10000 + month * 100 + day, so 20161231 splits into
    // 2016, 12 and 31.
    const int32_t date = CommonUtil::getCurrentDate();
    EXPECT_GE(date / 10000, 2016);
    EXPECT_GE(date % 10000 / 100, 1);
    EXPECT_LE(date % 10000 / 100, 12);
    EXPECT_GE(date % 100, 1);
    EXPECT_LE(date % 100, 31);
    EXPECT_GT(CommonUtil::getCurrentMilliSeconds(), 1480000000000LL); // after the end of 2016
}

class CommonUtilNodeTest : public GameTest {};

TEST_F(CommonUtilNodeTest, ContainsCountsBothEdgesInside) {
    engine::Scene* scene = runScene();
    engine::Node* parent = engine::Node::create();
    parent->setPosition(Vec2(60, 40));
    scene->addChild(parent);
    engine::Node* node = engine::Node::create();
    node->setContentSize(engine::Size(40, 20));
    node->setAnchorPoint(Vec2(0.5f, 0.5f));
    node->setPosition(Vec2(40, 60)); // (100, 100) in the world
    parent->addChild(node);
    struct Case {
        Vec2 point;
        bool inside;
    };
    // The 40 × 20 box around (100, 100) covers x 80 to 120 and y 90 to 110. The first two points
    // are opposite corners, the last two lie one unit outside.
    for (auto c : {Case{Vec2(80, 90), true}, Case{Vec2(120, 110), true}, Case{Vec2(100, 100), true},
                   Case{Vec2(121, 100), false}, Case{Vec2(100, 89), false}})
        EXPECT_EQ(CommonUtil::contains(node, c.point), c.inside) << c.point.x << "," << c.point.y;
    // Scale widens the box around the anchor.
    node->setScale(2);
    // At scale 2 the box is 80 × 40, so its right edge moves from 120 to 140.
    EXPECT_TRUE(CommonUtil::contains(node, Vec2(140, 100)));
    EXPECT_FALSE(CommonUtil::contains(node, Vec2(141, 100)));
}

// Pictures painted by the test: a w × h PNG with or without alpha.
class AnchorCenterTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // The writable folder comes first, so a painted picture is found by its bare name.
        engine::FileUtils::getInstance()->setSearchPaths({writable.string() + "/", RUNNER_RESOURCE_DIR});
    }
    // Writes the value into every channel, alpha included when there is one, so the same painter
    // serves both pixel formats.
    void paint(const std::string& name, int w, int h, bool alpha, const std::function<uint8_t(int x, int y)>& value) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, alpha ? 32 : 24,
                                                        alpha ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_RGB24);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Rows are stepped by pitch, not by width times pixel size, because SDL may pad
                // them: 7 pixels of 3 bytes take 21 bytes, but a row can be longer.
                auto* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * (alpha ? 4 : 3);
                const uint8_t v = value(x, y);
                p[0] = p[1] = p[2] = v;
                if (alpha) p[3] = v;
            }
        ASSERT_EQ(IMG_SavePNG(s, file(name).c_str()), 0);
        SDL_FreeSurface(s);
    }
};

TEST_F(AnchorCenterTest, MiddleOfTheOpaqueArea) {
    // 30 × 20, opaque only in columns 0..5 of rows 0..3 (top left): sampled columns 0, 3; rows 0, 2.
    paint("corner.png", 30, 20, true, [](int x, int y) { return x < 6 && y < 4 ? 255 : 0; });
    // u runs 30, 27 → cu = 27 + 1 = 28; v runs 20, 18 → cv = 18 + 1 = 19.
    const Vec2 anchor = CommonUtil::getAnchorTextureCenter("corner.png");
    // Anchors count from the lower left, so a patch at the top left gives a small x, about 0.07,
    // and a large y, 0.95.
    EXPECT_FLOAT_EQ(anchor.x, 1 - 28.0f / 30);
    EXPECT_FLOAT_EQ(anchor.y, 19.0f / 20);
}

TEST_F(AnchorCenterTest, NothingOpaqueGivesAboutTheCentre) {
    paint("clear.png", 31, 21, true, [](int, int) { return 0; });
    const Vec2 anchor = CommonUtil::getAnchorTextureCenter("clear.png");
    // Odd sizes have no exact half in whole pixels: the result is 15/31, about 0.484, and 11/21,
    // about 0.524.
    EXPECT_FLOAT_EQ(anchor.x, 1 - 16.0f / 31);
    EXPECT_FLOAT_EQ(anchor.y, 11.0f / 21);
}

TEST_F(AnchorCenterTest, PicturesWithoutAlphaNeverReadPastTheirPixels) {
    // Three bytes a pixel: the tested byte is the next pixel's first. A white picture counts every sampled
    // pixel but the last, whose byte would lie past the data (the sanitizer pass would see such a read).
    paint("white.png", 7, 5, false, [](int, int) { return 255; });
    const Vec2 anchor = CommonUtil::getAnchorTextureCenter("white.png");
    // Columns 0, 3, 6 and rows 0, 2, 4 all count: u 7..1 → cu 4; v 5..1 → cv 3.
    EXPECT_FLOAT_EQ(anchor.x, 1 - 4.0f / 7);
    // Leaving out the last pixel, column 6 of row 4, does not move the result: other samples in
    // that column and that row still supply u = 1 and v = 1.
    EXPECT_FLOAT_EQ(anchor.y, 3.0f / 5);
}

TEST_F(AnchorCenterTest, MissingPictureDoesNotCrash) {
    const Vec2 anchor = CommonUtil::getAnchorTextureCenter("sprite/character/no-such-item.png");
    // Only finiteness is required here, not a certain value; a NaN anchor would spread into every
    // position computed from it.
    EXPECT_TRUE(std::isfinite(anchor.x));
    EXPECT_TRUE(std::isfinite(anchor.y));
}
