// Files through the search paths and the writable folder; pictures decoded into plain bytes.
#include "../DrawingTest.h"

#include "engine/io/Image.h"
#include "engine/platform/SdlFiles.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <vector>

using namespace engine;

namespace {
// Creates missing parent folders first, as std::ofstream makes only the file. The stream is a
// temporary, closed at the end of its statement, so the text can be read back right away.
void writeText(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}
} // namespace

using FileTest = DrawingTest;

TEST_F(FileTest, SearchPathsAreTriedInOrderAndAbsoluteNamesAsTheyAre) {
    auto* files = FileUtils::getInstance();
    writeText(folder / "a/data.txt", "first");
    writeText(folder / "b/data.txt", "second");
    writeText(folder / "b/only-b.txt", "b");
    files->setSearchPaths({(folder / "a").string(), (folder / "b").string()});
    EXPECT_EQ(files->getStringFromFile("data.txt"), "first");
    EXPECT_EQ(files->getStringFromFile("only-b.txt"), "b");
    // The flag puts the path in front although b is already in the list, so data.txt now resolves
    // to b's copy.
    files->addSearchPath((folder / "b").string(), true);
    EXPECT_EQ(files->getStringFromFile("data.txt"), "second");
    EXPECT_EQ(files->getStringFromFile((folder / "a/data.txt").string()), "first");
    EXPECT_EQ(files->fullPathForFilename("nothing.txt"), "");
    EXPECT_FALSE(files->isFileExist("a")); // a folder is not a file
    Data* missing = files->getDataFromFile("nothing.txt");
    EXPECT_TRUE(missing->isNull());
}

// A phone's resources are packaged assets, not plain files: a reader reaches what no plain file holds.
TEST_F(FileTest, AResourceReaderReachesWhatIsNotAPlainFile) {
    auto* files = FileUtils::getInstance();
    writeText(folder / "disk/sprite/both.png", "from disk");
    // Keys carry the assets/ prefix because the reader is asked for the search path joined with
    // the requested name: sprite/packed.png becomes assets/sprite/packed.png.
    std::map<std::string, std::string> packed = {{"assets/sprite/both.png", "from the package"},
                                                 {"assets/sprite/packed.png", "packed"}};
    FileUtils::ResourceReader reader;
    // Both functions hold packed by reference, so the reader must be taken out again before this
    // test returns; the empty reader set below does that.
    reader.exists = [&](const std::string& path) { return packed.count(path) != 0; };
    reader.read = [&](const std::string& path, std::vector<uint8_t>& out) {
        auto it = packed.find(path);
        if (it == packed.end()) return false;
        out.assign(it->second.begin(), it->second.end());
        return true;
    };
    files->setResourceReader(reader);
    files->setSearchPaths({(folder / "disk").string(), "assets"});
    EXPECT_EQ(files->getStringFromFile("sprite/both.png"), "from disk"); // search paths keep their order
    EXPECT_EQ(files->fullPathForFilename("sprite/packed.png"), "assets/sprite/packed.png");
    EXPECT_EQ(files->getStringFromFile("sprite/packed.png"), "packed");
    EXPECT_FALSE(files->isFileExist("sprite/none.png"));
    files->setResourceReader({});
    EXPECT_FALSE(files->isFileExist("sprite/packed.png"));

    // SDL's own file access, as a phone reads its assets; here it reads plain files.
    const auto sdl = sdlResourceReader();
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(sdl.read((folder / "disk/sprite/both.png").string(), bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "from disk");
    EXPECT_FALSE(sdl.exists((folder / "disk/none.png").string()));
    // bytes still holds the text of the earlier read, so a failed read has to clear it, not merely
    // leave it untouched.
    EXPECT_FALSE(sdl.read((folder / "disk/none.png").string(), bytes));
    EXPECT_TRUE(bytes.empty());
}

TEST_F(FileTest, WritingReplacesTheWholeFileAndLeavesNoTemporary) {
    auto* files = FileUtils::getInstance();
    files->setWritablePath((folder / "save").string());
    const std::string dir = files->getWritablePath();
    EXPECT_EQ(dir.back(), '/');
    EXPECT_TRUE(std::filesystem::is_directory(dir));

    // The length is given because the text holds a NUL: a, NUL, b and 0xFF are four bytes, and
    // without it the string would end after the a.
    const std::string binary("a\0b\xff", 4);
    // The longer text goes first, so leftover bytes would show if the second write only overlaid
    // the 27 bytes already there.
    ASSERT_TRUE(files->writeStringToFile("a much longer first version", dir + "option.dat"));
    ASSERT_TRUE(files->writeStringToFile(binary, dir + "option.dat"));
    EXPECT_EQ(files->getStringFromFile(dir + "option.dat"), binary);
    EXPECT_FALSE(std::filesystem::exists(dir + "option.dat.tmp"));
    // Writing does not create missing folders; it reports failure instead.
    EXPECT_FALSE(files->writeStringToFile("x", dir + "no-such-folder/option.dat"));

    // Without a folder set by the program, the environment may name one; a set folder wins over it.
    setenv("ENGINE_WRITABLE_PATH", (folder / "from-env").c_str(), 1);
    EXPECT_EQ(files->getWritablePath(), dir);
    // An empty path withdraws the folder set by the program, which lets the environment variable
    // take effect; asking for the path also creates the folder.
    files->setWritablePath("");
    EXPECT_EQ(files->getWritablePath(), (folder / "from-env").string() + "/");
    EXPECT_TRUE(std::filesystem::is_directory(folder / "from-env"));
    unsetenv("ENGINE_WRITABLE_PATH");
}

// Puts the working directory, the environment and the writable folder back however the test ends.
class RestoredSurroundings {
public:
    RestoredSurroundings() : _cwd(std::filesystem::current_path()) {
        for (const char* name : kNames) {
            const char* value = std::getenv(name);
            // nullopt marks a variable that was not set, so the destructor can remove it again and
            // not leave it behind as an empty string.
            _saved.emplace_back(value ? std::optional<std::string>(value) : std::nullopt);
        }
    }
    ~RestoredSurroundings() {
        std::filesystem::current_path(_cwd);
        for (size_t i = 0; i < std::size(kNames); ++i) {
            if (_saved[i])
                setenv(kNames[i], _saved[i]->c_str(), 1);
            else
                unsetenv(kNames[i]);
        }
        // The file utilities are one shared instance, so a folder and name set by one test would
        // otherwise reach the next.
        FileUtils::getInstance()->setWritablePath("");
        FileUtils::getInstance()->setApplicationName("engine");
    }
    // Public because the test clears the same variables; a name cleared there but absent here
    // would not come back.
    static constexpr const char* kNames[] = {"ENGINE_WRITABLE_PATH", "XDG_DATA_HOME", "HOME"};

private:
    std::filesystem::path _cwd;
    std::vector<std::optional<std::string>> _saved;
};

TEST_F(FileTest, RelativeWritableFolderIsAnchoredSoSavesAreReadBack) {
    auto* files = FileUtils::getInstance();
    RestoredSurroundings restore;
    files->setApplicationName("files-test");
    const auto resources = folder / "resources";
    std::filesystem::create_directories(folder / "work");
    std::filesystem::create_directories(folder / "elsewhere");
    std::filesystem::current_path(folder / "work");
    // Read back from the system and not taken as folder / "work": symbolic links may be resolved,
    // and the paths are compared as strings below.
    const auto work = std::filesystem::current_path();

    // `via` names where the relative folder comes from; `folder` is where it must end up, under `work`.
    struct Case {
        const char* via;
        const char* given;
        const char* folder;
    };
    // A folder set by the program is normalised (./a/../save// becomes save/) and
    // ENGINE_WRITABLE_PATH is used as given. XDG_DATA_HOME gets the application name appended,
    // HOME gets .local/share/ and the name. With none of them the folder is files-test-data/ in
    // the working directory.
    for (auto c : {Case{"set", "d", "d/"}, Case{"set", "./a/../save//", "save/"},
                   Case{"ENGINE_WRITABLE_PATH", "env-dir", "env-dir/"}, Case{"XDG_DATA_HOME", "xdg", "xdg/files-test/"},
                   Case{"HOME", "home", "home/.local/share/files-test/"}, Case{"nothing", "", "files-test-data/"}}) {
        SCOPED_TRACE(std::string(c.via) + " " + c.given);
        // The previous case ended in elsewhere with its own source set; all are cleared so that
        // just one can decide the folder.
        std::filesystem::current_path(work);
        files->setWritablePath("");
        for (const char* name : RestoredSurroundings::kNames) unsetenv(name);
        if (std::string(c.via) == "set")
            files->setWritablePath(c.given);
        else if (*c.given)
            setenv(c.via, c.given, 1);

        const std::string dir = files->getWritablePath();
        EXPECT_TRUE(FileUtils::isAbsolutePath(dir)) << dir;
        EXPECT_EQ(dir, (work / c.folder).string());

        // A file of the same name in the resources must not stand in for the save.
        files->setSearchPaths({resources.string()});
        // Placed at the same relative path under the search path: a relative dir would be looked
        // up there and give "stale".
        writeText(resources / c.folder / "save.dat", "stale");
        ASSERT_TRUE(files->writeStringToFile("\x01", dir + "save.dat"));
        EXPECT_EQ(files->getStringFromFile(dir + "save.dat"), "\x01");
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(files->getContents(dir + "save.dat", bytes));
        EXPECT_EQ(bytes, std::vector<uint8_t>{1});
        EXPECT_EQ(std::filesystem::file_size(work / c.folder / "save.dat"), 1u);

        // A folder the program set stays where it was set when the working directory moves on.
        std::filesystem::current_path(folder / "elsewhere");
        if (std::string(c.via) == "set") {
            EXPECT_EQ(files->getWritablePath(), dir);
        }
    }
}

TEST_F(FileTest, ImagesKeepAlphaOrNotAndRejectBrokenBytes) {
    paint("clear.png", 3, 2, [](int x, int) { return Color4B(10, 20, 30, x == 0 ? 0 : 255); });
    Image withAlpha;
    ASSERT_TRUE(withAlpha.initWithImageFile("clear.png"));
    EXPECT_EQ(withAlpha.getWidth(), 3);
    EXPECT_EQ(withAlpha.getHeight(), 2);
    EXPECT_EQ(withAlpha.getBytesPerPixel(), 4);
    EXPECT_EQ(withAlpha.getDataLen(), 3u * 2 * 4);
    // Four bytes a pixel: index 3 is the alpha of pixel 0, painted transparent; 4 + 3 and 4 + 2
    // are the alpha and blue of pixel 1.
    EXPECT_EQ(withAlpha.getData()[3], 0);
    EXPECT_EQ(withAlpha.getData()[4 + 3], 255);
    EXPECT_EQ(withAlpha.getData()[4 + 2], 30);

    // A JPG has no alpha: three bytes a pixel, rows packed.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 5, 3, 24, SDL_PIXELFORMAT_RGB24);
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 200, 100, 50));
    ASSERT_EQ(IMG_SaveJPG(s, (folder / "photo.jpg").c_str(), 95), 0);
    SDL_FreeSurface(s);
    Image opaque;
    ASSERT_TRUE(opaque.initWithImageFile("photo.jpg"));
    EXPECT_EQ(opaque.getBytesPerPixel(), 3);
    EXPECT_FALSE(opaque.hasAlpha());
    // 5 pixels × 3 bytes × 3 rows = 45; an SDL surface may pad its 15-byte rows to 16, and that
    // padding must not be in the data.
    EXPECT_EQ(opaque.getDataLen(), 5u * 3 * 3);

    const std::string png = FileUtils::getInstance()->getStringFromFile("clear.png");
    // Nothing at all, the 8-byte PNG signature alone, and half a file: each must fail and leave
    // the image empty.
    for (size_t cut : {size_t{0}, size_t{8}, png.size() / 2}) {
        Image broken;
        EXPECT_FALSE(broken.initWithImageData(reinterpret_cast<const uint8_t*>(png.data()), cut)) << cut;
        EXPECT_TRUE(broken.isEmpty());
    }
    Image none;
    EXPECT_FALSE(none.initWithImageFile("no-such.png"));

    // A header claiming 65535 × 65535 pixels is refused before the decoder allocates them.
    std::string jpg = FileUtils::getInstance()->getStringFromFile("photo.jpg");
    const size_t frame = jpg.find("\xFF\xC0");
    ASSERT_NE(frame, std::string::npos);
    // In a JPEG frame header the marker is followed by two length bytes and one precision byte,
    // then the height at +5 and +6 and the width at +7 and +8. At three bytes a pixel the claimed
    // picture would need about 12.9 GB.
    jpg[frame + 5] = jpg[frame + 6] = jpg[frame + 7] = jpg[frame + 8] = '\xFF';
    Image huge;
    EXPECT_FALSE(huge.initWithImageData(reinterpret_cast<const uint8_t*>(jpg.data()), jpg.size()));
    // Only PNG and JPG: other formats SDL2_image knows are not even tried.
    const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\"></svg>";
    EXPECT_FALSE(none.initWithImageData(reinterpret_cast<const uint8_t*>(svg.data()), svg.size()));
}
