/*
 * Finds, reads and writes whole files for the engine through one shared instance. Reads resolve a
 * name with fullPathForFilename, then take the bytes from disk or from the resource reader. The
 * data and string writers end in writeBytesToFile, which takes its path as given and never
 * consults the search paths, so callers build that path themselves, for instance on
 * getWritablePath. Search paths, reader and writable folder are state read anew on each call, so a
 * change shows from the next lookup on.
 */
#include "engine/io/FileUtils.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <unistd.h>

namespace engine {

namespace fs = std::filesystem;

namespace {
// "res" becomes "res/", while "" stays "": a slash there would turn a relative prefix into the
// filesystem root.
std::string withSlash(std::string path) {
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

// A relative folder would be looked up through the search paths when read but written beside the working
// directory, two different files under one name; anchoring it here makes reads take the absolute branch.
std::string absoluteFolder(const std::string& path) {
    // Empty means "no folder set" to getWritablePath; anchoring it would yield the working
    // directory and hide the default.
    if (path.empty()) return path;
    fs::path folder(path);
    if (folder.is_relative()) {
        std::error_code ec;
        const fs::path base = fs::current_path(ec);
        if (!ec) folder = base / folder;
    }
    // Normalising works on the text alone: "/a/b/../c" gives "/a/c/", with symbolic links left
    // unresolved.
    return withSlash(folder.lexically_normal().string());
}
} // namespace

FileUtils* FileUtils::getInstance() {
    static FileUtils instance;
    return &instance;
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    _searchPaths.clear();
    for (const auto& p : paths) _searchPaths.push_back(withSlash(p));
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    if (front)
        _searchPaths.insert(_searchPaths.begin(), withSlash(path));
    else
        _searchPaths.push_back(withSlash(path));
}

// Each folder is tried on disk and then in the reader before the next folder, so with "a/" and
// "b/" a packaged a/x.png wins over a plain b/x.png. Filesystem errors go to `ec` instead of
// throwing and count as not found.
std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) return {};
    std::error_code ec;
    if (isAbsolutePath(name)) return fs::is_regular_file(name, ec) ? name : std::string();
    for (const auto& dir : _searchPaths) {
        std::string candidate = dir + name;
        if (fs::is_regular_file(candidate, ec)) return candidate;
        if (_resourceReader && _resourceReader.exists(candidate)) return candidate;
    }
    // Relative to the working directory, when no search path is set at all.
    if (_searchPaths.empty() && fs::is_regular_file(name, ec)) return name;
    return {};
}

bool FileUtils::getContents(const std::string& name, std::vector<uint8_t>& out) const {
    out.clear();
    std::string path = fullPathForFilename(name);
    if (path.empty()) return false;
    std::error_code ec;
    // The resolved path does not tell which source matched, so the disk is asked again, in the
    // same order of preference as the lookup.
    if (_resourceReader && !fs::is_regular_file(path, ec)) {
        if (_resourceReader.read(path, out)) return true;
        // A failed reader may have left some bytes behind.
        out.clear();
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) {
        out.clear();
        return false;
    }
    return true;
}

Data* FileUtils::getDataFromFile(const std::string& name) const {
    Data* data = Data::create();
    // The result can be ignored: on failure getContents leaves the storage empty.
    getContents(name, data->storage());
    return data;
}

std::string FileUtils::getStringFromFile(const std::string& name) const {
    std::vector<uint8_t> bytes;
    if (!getContents(name, bytes)) return {};
    return std::string(bytes.begin(), bytes.end());
}

// The folder must already exist, since fopen does not create it. On failure an existing target
// keeps its old contents.
bool FileUtils::writeBytesToFile(const uint8_t* bytes, size_t size, const std::string& fullPath) const {
    if (fullPath.empty()) return false;
    std::string temporary = fullPath + ".tmp";
    FILE* f = std::fopen(temporary.c_str(), "wb");
    if (!f) return false;
    // With size 0 `bytes` is never touched, so it may be null; the result is an empty file.
    bool ok = size == 0 || std::fwrite(bytes, 1, size, f) == size;
    // `ok` stands last in these lines so that each call runs even after an earlier failure;
    // otherwise a short write would leak the handle. Syncing comes before the rename so the final
    // name never refers to data still waiting to reach the disk.
    ok = std::fflush(f) == 0 && ok;
    ok = fsync(fileno(f)) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    if (ok) ok = std::rename(temporary.c_str(), fullPath.c_str()) == 0;
    if (!ok) std::remove(temporary.c_str());
    return ok;
}

bool FileUtils::writeDataToFile(const Data& data, const std::string& fullPath) const {
    return writeBytesToFile(data.getBytes(), data.getSize(), fullPath);
}

bool FileUtils::writeStringToFile(const std::string& text, const std::string& fullPath) const {
    return writeBytesToFile(reinterpret_cast<const uint8_t*>(text.data()), text.size(), fullPath);
}

std::string FileUtils::getWritablePath() const {
    std::string path = _writablePath;
    // Tests and scripted runs point the program at a folder of their own without touching the user's.
    const char* overridden = std::getenv("ENGINE_WRITABLE_PATH");
    // A variable set to an empty string counts as unset, here and below.
    if (path.empty() && overridden && *overridden) path = withSlash(overridden);
    if (path.empty()) {
        const char* dataHome = std::getenv("XDG_DATA_HOME");
        const char* home = std::getenv("HOME");
        if (dataHome && *dataHome)
            path = withSlash(dataHome) + _applicationName + "/";
        else if (home && *home)
            path = withSlash(home) + ".local/share/" + _applicationName + "/";
        else
            path = _applicationName + "-data/";
    }
    // The folder set by the program is anchored when set; the others against today's working directory.
    path = absoluteFolder(path);
    createDirectory(path);
    return path;
}

void FileUtils::setWritablePath(const std::string& path) {
    _writablePath = absoluteFolder(path);
}

bool FileUtils::createDirectory(const std::string& path) const {
    std::error_code ec;
    fs::create_directories(path, ec);
    // create_directories returns false for a folder that already exists, so the answer comes from
    // looking at the path afterwards.
    return fs::is_directory(path, ec);
}

bool FileUtils::removeFile(const std::string& fullPath) const {
    std::error_code ec;
    // False also when nothing was there to remove; an empty directory is removed like a file.
    return fs::remove(fullPath, ec);
}

} // namespace engine
