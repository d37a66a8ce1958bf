#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Where a desktop window was and how large, in screen coordinates; the size is the windowed one even when
// the window was full screen or maximised as it closed, so it comes back to that size when it leaves them.
struct WindowPlacement {
    int x = 0, y = 0;
    int width = 0, height = 0;
    bool fullScreen = false;
    bool maximized = false;
};

// The desktop host's own settings, kept in a file of their own in the writable folder, apart from a program's
// save files: the window's placement. The file is text, one "name value" a line:
//
//   window.x 120          window.width 540      window.fullscreen 0
//   window.y 80           window.height 960     window.maximized 0
//
// Reading is forgiving, since the file is the user's to edit or break: unknown names, bad numbers and
// values out of range are skipped one line at a time; a placement needs at least a width and a height
// (WindowPlacement's bounds below), else there is none.
class DesktopSettings {
public:
    static constexpr const char* kFileName = "desktopSettings.txt";
    // Sizes and places past these are not a window anyone had.
    static constexpr int kMaxSize = 16384;
    static constexpr int kMinSize = 64;
    static constexpr int kMaxCoordinate = 65536;
    static constexpr size_t kMaxFileBytes = 64 * 1024;

    static std::optional<WindowPlacement> parse(std::string_view text);
    static std::string format(const WindowPlacement& placement);
    // Nothing when the file is missing, unreadable, over kMaxFileBytes, or holds no placement.
    static std::optional<WindowPlacement> load(const std::string& path);
    // Written whole through a temporary file, so a crash leaves the old file or the new one.
    static bool save(const WindowPlacement& placement, const std::string& path);
};

} // namespace engine
