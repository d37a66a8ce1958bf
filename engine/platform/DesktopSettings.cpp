/*
 * Converts a window placement to and from text and moves that text through FileUtils. load checks
 * the file's size and passes its bytes to parse; save writes what format makes. parse starts from
 * the defaults and lets each good line replace one field, so lines may come in any order and the
 * last good one for a name wins.
 */
#include "engine/platform/DesktopSettings.h"

#include "engine/io/FileUtils.h"

#include <charconv>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace engine {

namespace {

// The carriage return counts as blank so that files with Windows line ends read the same.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

// A decimal integer within [low, high], the whole word; nothing else.
std::optional<int> integer(std::string_view word, int low, int high) {
    // Eight characters at most keeps the number far inside an int. A leading '-' is allowed;
    // "120px" fails because from_chars stops before the end.
    if (word.empty() || word.size() > 8) return std::nullopt;
    int value = 0;
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (ec != std::errc() || end != word.data() + word.size() || value < low || value > high) return std::nullopt;
    return value;
}

} // namespace

std::optional<WindowPlacement> DesktopSettings::parse(std::string_view text) {
    WindowPlacement placement;
    bool haveWidth = false, haveHeight = false;
    while (!text.empty()) {
        const size_t newline = text.find('\n');
        const std::string_view line = trim(text.substr(0, newline));
        // Done before anything can skip the line, otherwise a comment or blank line would loop for
        // ever. `line` stays valid, as it views the characters and not `text`.
        text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
        // In "window.width 540" the gap is at 12, leaving "540" after trimming. "window.width=540"
        // has no gap and is skipped.
        const size_t gap = line.find_first_of(" \t");
        if (line.empty() || line[0] == '#' || gap == std::string_view::npos) continue;
        const std::string_view name = line.substr(0, gap);
        const std::string_view value = trim(line.substr(gap));
        if (name == "window.x" || name == "window.y") {
            if (auto v = integer(value, -kMaxCoordinate, kMaxCoordinate))
                (name == "window.x" ? placement.x : placement.y) = *v;
        } else if (name == "window.width") {
            if (auto v = integer(value, kMinSize, kMaxSize)) placement.width = *v, haveWidth = true;
        } else if (name == "window.height") {
            if (auto v = integer(value, kMinSize, kMaxSize)) placement.height = *v, haveHeight = true;
        } else if (name == "window.fullscreen") {
            if (auto v = integer(value, 0, 1)) placement.fullScreen = *v == 1;
        } else if (name == "window.maximized") {
            if (auto v = integer(value, 0, 1)) placement.maximized = *v == 1;
        }
    }
    // A missing position is no obstacle: x and y stay 0.
    if (!haveWidth || !haveHeight) return std::nullopt;
    return placement;
}

std::string DesktopSettings::format(const WindowPlacement& p) {
    return "window.x " + std::to_string(p.x) + "\nwindow.y " + std::to_string(p.y) + "\nwindow.width " +
           std::to_string(p.width) + "\nwindow.height " + std::to_string(p.height) + "\nwindow.fullscreen " +
           (p.fullScreen ? "1" : "0") + "\nwindow.maximized " + (p.maximized ? "1" : "0") + "\n";
}

std::optional<WindowPlacement> DesktopSettings::load(const std::string& path) {
    // A file grown out of all proportion is not read at all.
    std::error_code ec;
    // Asked before reading, so an oversized file never reaches memory. The test after reading
    // covers a file that grew in between.
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || size > kMaxFileBytes) return std::nullopt;
    std::vector<uint8_t> bytes;
    if (!FileUtils::getInstance()->getContents(path, bytes) || bytes.size() > kMaxFileBytes) return std::nullopt;
    return parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

bool DesktopSettings::save(const WindowPlacement& placement, const std::string& path) {
    return FileUtils::getInstance()->writeStringToFile(format(placement), path);
}

} // namespace engine
