// Any bytes as the desktop settings file: a placement read back keeps every bound, and writing it and reading
// that again gives the same placement.
#include "engine/platform/DesktopSettings.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

using engine::DesktopSettings;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto placement = DesktopSettings::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!placement) return 0;
    const auto& p = *placement;
    if (p.width < DesktopSettings::kMinSize || p.width > DesktopSettings::kMaxSize ||
        p.height < DesktopSettings::kMinSize || p.height > DesktopSettings::kMaxSize)
        std::abort();
    if (p.x < -DesktopSettings::kMaxCoordinate || p.x > DesktopSettings::kMaxCoordinate ||
        p.y < -DesktopSettings::kMaxCoordinate || p.y > DesktopSettings::kMaxCoordinate)
        std::abort();
    const auto again = DesktopSettings::parse(DesktopSettings::format(p));
    if (!again || again->x != p.x || again->y != p.y || again->width != p.width || again->height != p.height ||
        again->fullScreen != p.fullScreen || again->maximized != p.maximized)
        std::abort();
    return 0;
}
