/*
 * Turns the text of an atlas index into entries, one line at a time, without stopping at a bad
 * line. Each line is a view into the text that word() and number() eat from the front, so the
 * order of the calls is the order of the columns. Only accepted names are copied into strings.
 */
#include "engine/scene/AtlasIndex.h"

#include <charconv>

namespace engine {

namespace {
// The next word of a line, or empty.
std::string_view word(std::string_view& line) {
    size_t start = line.find_first_not_of(" \t\r");
    if (start == std::string_view::npos) {
        line = {};
        return {};
    }
    size_t end = line.find_first_of(" \t\r", start);
    if (end == std::string_view::npos) end = line.size();
    std::string_view w = line.substr(start, end - start);
    // The separator after the word stays in the line; the next call skips it.
    line.remove_prefix(end);
    return w;
}

bool number(std::string_view& line, int& out, int limit) {
    std::string_view w = word(line);
    const char* end = w.data() + w.size();
    auto [ptr, ec] = std::from_chars(w.data(), end, out);
    // The whole word must be digits in range: "12px" stops short of the end, and "-1" parses but
    // falls below 0.
    return !w.empty() && ec == std::errc() && ptr == end && out >= 0 && out <= limit;
}

// Larger than any picture a texture can hold, small enough that sums stay in range.
constexpr int kLimit = 1 << 16;
} // namespace

std::vector<AtlasEntry> parseAtlasIndex(std::string_view text) {
    std::vector<AtlasEntry> entries;
    while (!text.empty()) {
        size_t eol = text.find('\n');
        std::string_view line = text.substr(0, eol);
        text.remove_prefix(eol == std::string_view::npos ? text.size() : eol + 1);
        std::string_view name = word(line);
        if (name.empty() || name.front() == '#') continue;
        std::string_view atlas = word(line);
        int v[9];
        bool ok = !atlas.empty();
        for (int i = 0; i < 9 && ok; ++i) ok = number(line, v[i], kLimit);
        if (!ok || !word(line).empty()) continue;
        const int x = v[0], y = v[1], w = v[2], h = v[3], width = v[4], height = v[5], left = v[6], top = v[7];
        // A part must fit its picture: left 3 with w 60 needs a width of at least 63.
        if (w <= 0 || h <= 0 || left + w > width || top + h > height || v[8] > 1) continue;
        AtlasEntry e;
        e.name = std::string(name);
        e.atlas = std::string(atlas);
        e.part = Rect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h));
        e.size = Size(static_cast<float>(width), static_cast<float>(height));
        e.offset = Vec2(static_cast<float>(left), static_cast<float>(top));
        e.opaque = v[8] == 1;
        entries.push_back(std::move(e));
    }
    return entries;
}

} // namespace engine
