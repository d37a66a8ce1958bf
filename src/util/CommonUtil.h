#pragma once

#include "engine/base/Geometry.h"

#include <cstdint>
#include <string>

namespace engine {
class Node;
}

// Small shared helpers of every screen: the touch hit test, random numbers, the wall clock, the texts of
// times and numbers, text replacement, an angle and the anchor of a picture's opaque area. No state but the
// cache of those anchors.
class CommonUtil {
public:
    // Whether a world point lies in the node's bounding box (edges inside). Visibility is not looked at.
    static bool contains(engine::Node* node, const engine::Vec2& worldPoint);

    // Both ends included; drawn from lrand48, which the start hook seeds.
    static int getRandomMinAndMax(int min, int max);
    // In [min, max).
    static float getRandomMinAndMax(float min, float max);

    // Wall clock, whole milliseconds since 1970-01-01 UTC.
    static int64_t getCurrentMilliSeconds();
    // Local date as yyyymmdd.
    static int32_t getCurrentDate();

    // "HH:MM:SS" of the time left until target (hours may run past two digits); "00:00:00" once passed.
    static std::string getTimeRemainDigital(int64_t now, int64_t target);
    // "MM:SS", whole hours dropped; "00:00" once passed.
    static std::string getTimeRemainDigitalMMSS(int64_t now, int64_t target);
    // A record in milliseconds as seconds with three decimals ("83.456"); "00.00" for a negative value.
    static std::string getMilliSecondsToTime(int64_t milliseconds);
    // 1234567 → "1,234,567".
    static std::string numberFormatComma(int64_t value);
    // Every occurrence of from, left to right without overlaps; an empty from changes nothing.
    static std::string replaceAll(const std::string& text, const std::string& from, const std::string& to);
    // Degrees from a to b, 0 pointing right, counter-clockwise, in [0, 360).
    static float getAngleBetweenTwoPoint(const engine::Vec2& a, const engine::Vec2& b);
    // The anchor point (0..1 in the picture) of the middle of the picture's opaque pixels.
    static engine::Vec2 getAnchorTextureCenter(const std::string& fileName);
    // The same, decoded once per picture path for the whole run: the equipment table names hundreds of
    // pictures and arrives again with every table update. Main thread only.
    static engine::Vec2 getAnchorTextureCenterCached(const std::string& fileName);
    // Forgets every cached anchor and size (for pictures that changed on disk, and for measuring the decoding).
    static void clearAnchorTextureCenterCache();
    // The size in points of the box round the picture's opaque pixels (0 × 0 when it has none), decoded once per
    // path: an item drawn small on its figure's canvas (a bow tie, a hair pin) is shown larger by it.
    static engine::Size getOpaqueSizeCached(const std::string& fileName);
};
