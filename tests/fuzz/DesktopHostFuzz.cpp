// Any bytes as the desktop host's notification file: every entry read back is one the writer could have
// written, and reading what was read gives the same entries.
#include "desktop/DesktopHost.h"

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// The process id in the name keeps fuzz processes that run side by side off each other's file. The
// error_code overload answers false, without throwing, when /dev/shm does not exist.
std::string scratchFile() {
    std::error_code error;
    const std::filesystem::path root =
        std::filesystem::is_directory("/dev/shm", error) ? "/dev/shm" : std::filesystem::temp_directory_path();
    return (root / ("runner-fuzz-notifications-" + std::to_string(::getpid()))).string();
}

// The stream closes on return, so the bytes are in the file before the caller reads it; trunc
// drops the tail of a longer earlier input.
void write(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = scratchFile();
    write(path, std::string(reinterpret_cast<const char*>(data), size));
    const auto first = DesktopHost::readNotifications(path);

    std::string again;
    // Entries are written back as id, tab, delay, tab, text and newline. A newline within a text
    // would split its entry in two, so that aborts first.
    for (const auto& n : first) {
        if (n.text.find('\n') != std::string::npos) std::abort();
        again += std::to_string(n.id) + '\t' + std::to_string(n.delay) + '\t' + n.text + '\n';
    }
    write(path, again);
    const auto second = DesktopHost::readNotifications(path);
    if (second.size() != first.size()) std::abort();
    for (size_t i = 0; i < first.size(); ++i)
        if (second[i].id != first[i].id || second[i].delay != first[i].delay || second[i].text != first[i].text)
            std::abort();
    std::filesystem::remove(path);
    return 0;
}
