#pragma once

#include "engine/base/Data.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {

// Where files are found and written. Relative names are looked up in the search paths in order (the
// resource tree first); absolute names are used as they are. The writable directory is the user's own
// (the program's folder under $XDG_DATA_HOME, or ~/.local/share) unless the program sets another
// (setWritablePath, the desktop flag --data-dir) or the environment names one (ENGINE_WRITABLE_PATH).
class FileUtils {
public:
    static FileUtils* getInstance();

    // Folders searched for relative names, in order; each ends with '/'.
    void setSearchPaths(const std::vector<std::string>& paths);
    void addSearchPath(const std::string& path, bool front = false);
    const std::vector<std::string>& getSearchPaths() const { return _searchPaths; }

    // How to reach resources that are not plain files (a phone's packaged assets, read through SDL's files):
    // asked about a search path's candidate when no plain file is there. Empty, the default: plain files only.
    struct ResourceReader {
        std::function<bool(const std::string& path)> exists;
        std::function<bool(const std::string& path, std::vector<uint8_t>& out)> read;
        explicit operator bool() const { return exists && read; }
    };
    void setResourceReader(ResourceReader reader) { _resourceReader = std::move(reader); }

    // The full path of an existing file, or "" when no search path has it.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const { return !fullPathForFilename(name).empty(); }
    static bool isAbsolutePath(const std::string& path) { return !path.empty() && path[0] == '/'; }

    // The whole file into `out`; false (and `out` empty) when it cannot be read.
    bool getContents(const std::string& name, std::vector<uint8_t>& out) const;
    // The whole file as an auto-released buffer, empty (isNull) when it cannot be read.
    Data* getDataFromFile(const std::string& name) const;
    std::string getStringFromFile(const std::string& name) const;

    // Writes the whole file at `fullPath` (a temporary file renamed over it, so a crash never leaves half a
    // file). False on any failure.
    bool writeDataToFile(const Data& data, const std::string& fullPath) const;
    bool writeBytesToFile(const uint8_t* bytes, size_t size, const std::string& fullPath) const;
    bool writeStringToFile(const std::string& text, const std::string& fullPath) const;

    // The folder the program may write: absolute, lexically normalised, ending with '/'; created on first use.
    std::string getWritablePath() const;
    // A relative folder is taken against the working directory of this call; "" goes back to the default.
    void setWritablePath(const std::string& path);
    // Names the per-user folder ("runner" gives ~/.local/share/runner/).
    void setApplicationName(const std::string& name) { _applicationName = name; }

    bool createDirectory(const std::string& path) const;
    bool removeFile(const std::string& fullPath) const;

private:
    FileUtils() = default;
    std::vector<std::string> _searchPaths;
    std::string _writablePath;
    std::string _applicationName = "engine";
    ResourceReader _resourceReader;
};

} // namespace engine
