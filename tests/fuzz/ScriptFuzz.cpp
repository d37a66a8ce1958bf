// The driver script parser: any bytes give either commands that keep every bound, or one error with a line.
#include "engine/platform/Script.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Built with an explicit length, so zero bytes inside the input reach the parser too.
    const std::string text(reinterpret_cast<const char*>(data), size);
    const engine::Script script = engine::Script::parse(text);
    if (!script.ok()) {
        const auto& error = *script.getError();
        // A failed parse must hand over no commands, not even those before the bad line.
        if (error.line < 1 || error.message.empty() || !script.getCommands().empty()) std::abort();
        return 0;
    }
    int lastLine = 0;
    for (const auto& c : script.getCommands()) {
        if (c.line <= lastLine) std::abort();
        lastLine = c.line;
        // Written as a negated range so that NaN, which fails every comparison, aborts as well.
        if (!(c.seconds >= 0 && c.seconds <= engine::Script::kMaxWaitSeconds)) std::abort();
        if (!std::isfinite(c.point.x) || !std::isfinite(c.point.y) ||
            std::fabs(c.point.x) > engine::Script::kMaxCoordinate ||
            std::fabs(c.point.y) > engine::Script::kMaxCoordinate)
            std::abort();
        using Type = engine::Script::Command::Type;
        if ((c.type == Type::SHOT || c.type == Type::EXPECT) && !engine::Script::isValidName(c.name)) std::abort();
    }
    return 0;
}
