/*
 * Answers touch tests, random draws, clock readings and time or number texts directly from the
 * arguments, and measures pictures by decoding their files. The two picture measurements keep
 * their results in separate maps keyed by file name, which live until
 * clearAnchorTextureCenterCache() empties both. The cached getters look in their map first and
 * decode only on a miss, so a picture that changes on disk keeps its old result until that call.
 * Nothing here locks the maps.
 */
#include "util/CommonUtil.h"

#include "engine/io/Image.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <unordered_map>

using engine::Vec2;

namespace {

// The map is built on the first call, so it does not depend on the order in which other files'
// statics are constructed.
std::unordered_map<std::string, Vec2>& anchorCache() {
    static std::unordered_map<std::string, Vec2> cache;
    return cache;
}

std::unordered_map<std::string, engine::Size>& opaqueSizeCache() {
    static std::unordered_map<std::string, engine::Size> cache;
    return cache;
}

// Scans the alpha bytes for the outermost pixels that are not fully transparent. A file that does
// not load, or one without four bytes per pixel, gives a zero size, the same answer as a picture
// with nothing opaque.
engine::Size opaqueSize(const std::string& fileName) {
    engine::Image image;
    if (!image.initWithImageFile(fileName) || image.getBytesPerPixel() != 4) return engine::Size();
    const int w = image.getWidth(), h = image.getHeight();
    const uint8_t* pixels = image.getData();
    const size_t length = image.getDataLen();
    // The bounds start crossed, so the first opaque pixel sets all four; xMax still at -1 after
    // the scan means that none was found.
    int xMin = w, xMax = -1, yMin = h, yMax = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The fourth byte of a pixel is its alpha. The index is computed in size_t so that a
            // large picture cannot overflow int, and it is checked against the data length before
            // the read.
            const size_t at = (static_cast<size_t>(y) * w + x) * 4 + 3;
            if (at >= length || pixels[at] == 0) continue;
            xMin = std::min(xMin, x), xMax = std::max(xMax, x);
            yMin = std::min(yMin, y), yMax = std::max(yMax, y);
        }
    if (xMax < 0) return engine::Size();
    // Pixels to points as the sprite shows them.
    engine::Sprite* sprite = engine::Sprite::create(fileName);
    const engine::Size content = sprite ? sprite->getContentSize() : engine::Size(w, h);
    // Both bounds are inclusive, hence the + 1: opaque columns 10 to 19 are 10 pixels, and a
    // 100-pixel picture shown 50 points wide makes them 5 points.
    return engine::Size(static_cast<float>(xMax - xMin + 1) * content.width / static_cast<float>(w),
                        static_cast<float>(yMax - yMin + 1) * content.height / static_cast<float>(h));
}

} // namespace

// Takes the node's position, which is where its anchor sits, into world space through the parent
// and steps back by the anchor's share of the box. With anchor 0.5, width 100 and a world x of
// 200, the box runs from 150 to 250. A node without a parent is taken to be in world space
// already.
bool CommonUtil::contains(engine::Node* node, const Vec2& point) {
    const engine::Size size = node->getBoundingBox().size;
    const Vec2 world =
        node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition()) : node->getPosition();
    const float left = world.x - node->getAnchorPoint().x * size.width;
    const float bottom = world.y - node->getAnchorPoint().y * size.height;
    return left <= point.x && point.x <= left + size.width && bottom <= point.y && point.y <= bottom + size.height;
}

int CommonUtil::getRandomMinAndMax(int min, int max) {
    // For 3 to 5 the span is 3, the remainder is 0 to 2 and the result is 3 to 5. Reversed bounds
    // give a span of zero or less and return min, which also keeps the modulo from dividing by
    // zero.
    const long span = static_cast<long>(max) - min + 1;
    if (span <= 0) return min;
    return static_cast<int>(min + lrand48() % span);
}

float CommonUtil::getRandomMinAndMax(float min, float max) {
    // lrand48() stays below 2^31, so r lies in [0, 1).
    const double r = static_cast<double>(lrand48()) / 2147483648.0;
    const float value = static_cast<float>(min + r * (static_cast<double>(max) - min));
    // Rounding to float may land on max itself; the range is half-open.
    if (max > min && value >= max) return std::nextafter(max, min);
    return value;
}

int64_t CommonUtil::getCurrentMilliSeconds() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    // The seconds are widened to 64 bits before the multiplication, whose product is far beyond 32
    // bits.
    return (static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec) / 1000000;
}

int32_t CommonUtil::getCurrentDate() {
    const time_t now = time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    // tm_year counts from 1900 and tm_mon from 0, so 5 March 2024 arrives as 124, 2 and 5 and
    // becomes 20240305.
    return (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
}

std::string CommonUtil::getTimeRemainDigital(int64_t now, int64_t target) {
    if (target < now) return "00:00:00";
    // Part seconds are dropped: 3,725,999 ms left is 3725 s and reads "01:02:05".
    const long long s = (target - now) / 1000;
    char text[48];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", s / 3600, (s / 60) % 60, s % 60);
    return text;
}

std::string CommonUtil::getTimeRemainDigitalMMSS(int64_t now, int64_t target) {
    if (target < now) return "00:00";
    const long long s = (target - now) / 1000;
    char text[16];
    std::snprintf(text, sizeof text, "%02lld:%02lld", (s / 60) % 60, s % 60);
    return text;
}

std::string CommonUtil::getMilliSecondsToTime(int64_t milliseconds) {
    if (milliseconds < 0) return "00.00";
    char text[32];
    // The fraction is padded to three digits, so 5007 ms reads "5.007" and not "5.7".
    std::snprintf(text, sizeof text, "%lld.%03lld", static_cast<long long>(milliseconds / 1000),
                  static_cast<long long>(milliseconds % 1000));
    return text;
}

std::string CommonUtil::numberFormatComma(int64_t value) {
    char text[32];
    std::snprintf(text, sizeof text, "%lld", static_cast<long long>(value));
    std::string digits = text;
    // A sign is not a digit: group what follows it.
    std::string sign;
    if (!digits.empty() && digits[0] == '-') {
        sign = "-";
        digits.erase(0, 1);
    }
    const size_t length = digits.size();
    // The first group takes what is left over from groups of three: "1234567" starts with "1". A
    // length divisible by three takes a full group instead, or "123456" would begin with a comma.
    size_t first = length % 3;
    if (first == 0) first = 3;
    std::string result = digits.substr(0, first);
    for (size_t i = first; i < length; i += 3) result += "," + digits.substr(i, 3);
    return sign + result;
}

std::string CommonUtil::replaceAll(const std::string& text, const std::string& from, const std::string& to) {
    if (from.empty()) return text;
    std::string result;
    size_t start = 0;
    // The search resumes in the source text behind the last match, so inserted text is never
    // searched again and a `to` that contains `from` cannot loop. Replacing "aa" in "aaa" by "b"
    // gives "ba".
    for (size_t found = text.find(from); found != std::string::npos; found = text.find(from, start)) {
        result.append(text, start, found - start);
        result += to;
        start = found + from.size();
    }
    result.append(text, start, std::string::npos);
    return result;
}

float CommonUtil::getAngleBetweenTwoPoint(const Vec2& a, const Vec2& b) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    if (length == 0) return 0; // the same point has no direction
    const float angle = std::acos(dx / length) * 57.29578f;
    // acos covers only 0 to 180 degrees and cannot tell up from down. A target straight below
    // yields 90 and is turned into 270 here.
    return b.y < a.y ? 360 - angle : angle;
}

Vec2 CommonUtil::getAnchorTextureCenter(const std::string& fileName) {
    engine::Sprite* sprite = engine::Sprite::create(fileName);
    const engine::Size content = sprite ? sprite->getContentSize() : engine::Size();
    // A picture without a size has no middle to find; its anchor stays centred.
    if (content.width <= 0 || content.height <= 0) return Vec2(0.5f, 0.5f);

    engine::Image image;
    image.initWithImageFile(fileName);
    const int w = image.getWidth(), h = image.getHeight();
    const size_t bytesPerPixel = static_cast<size_t>(image.getBytesPerPixel());
    const uint8_t* pixels = image.getData();
    const size_t length = image.getDataLen();

    int uMin = w, uMax = 0, vMin = h, vMax = 0;
    // Reading every third column and second row costs about a sixth of a full scan; an edge found
    // this way may lie up to two columns or one row inside the real one.
    for (int x = 0; x < w; x += 3) {
        for (int y = 0; y < h; y += 2) {
            // The alpha byte of a 4-byte pixel. Without alpha the same offset is the next pixel's first byte,
            // and for the last pixel there is none: that pixel does not count.
            const size_t at = (static_cast<size_t>(y) * w + x) * bytesPerPixel + 3;
            if (at >= length || pixels[at] == 0) continue;
            // Both coordinates count from the far edge and are at least 1, so the maxima can start
            // at 0.
            const int u = w - x, v = h - y;
            if (u < uMin) uMin = u;
            if (u > uMax) uMax = u;
            if (v < vMin) vMin = v;
            if (v > vMax) vMax = v;
        }
    }
    // With nothing opaque the extremes stay crossed and this lands on about the middle of the picture.
    const int cu = uMin + (uMax - uMin) / 2;
    const int cv = vMin + (vMax - vMin) / 2;
    // The column is mirrored back here, while the row stays flipped. In a 100 by 100 picture of
    // the same content size, opaque samples in columns 30 to 60 and rows 20 to 40 give cu 55 and
    // cv 70, so the anchor is (0.45, 0.7).
    return Vec2(1 - cu / content.width, cv / content.height);
}

Vec2 CommonUtil::getAnchorTextureCenterCached(const std::string& fileName) {
    auto& cache = anchorCache();
    auto it = cache.find(fileName);
    if (it == cache.end()) it = cache.emplace(fileName, getAnchorTextureCenter(fileName)).first;
    return it->second;
}

void CommonUtil::clearAnchorTextureCenterCache() {
    anchorCache().clear();
    opaqueSizeCache().clear();
}

engine::Size CommonUtil::getOpaqueSizeCached(const std::string& fileName) {
    auto& cache = opaqueSizeCache();
    auto it = cache.find(fileName);
    // A zero size is stored like any other result, so a file that failed to load is not tried
    // again until the cache is cleared.
    if (it == cache.end()) it = cache.emplace(fileName, opaqueSize(fileName)).first;
    return it->second;
}
