// Pictures from atlases: a name the atlas index holds draws from its part of the atlas exactly as its own file
// would, a name it does not hold loads its own file, and a bad index line is left out.
#include "../DrawingTest.h"

#include "engine/scene/AtlasIndex.h"
#include "engine/scene/Sprite.h"

#include <fstream>

using namespace engine;

namespace {

// The picture's pixels: a pattern inside a transparent border of 3 left, 2 top, 1 right, 4 bottom.
Color4B picturePixel(int x, int y) {
    if (x < 3 || y < 2 || x >= 19 || y >= 10) return Color4B(0, 0, 0, 0);
    return Color4B(static_cast<uint8_t>(x * 12), static_cast<uint8_t>(y * 20), static_cast<uint8_t>((x + y) % 2 * 200),
                   static_cast<uint8_t>(x % 3 == 0 ? 128 : 255));
}
constexpr int kW = 20, kH = 14;

} // namespace

class Atlas : public DrawingTest {
protected:
    void SetUp() override {
        DrawingTest::SetUp();
        std::filesystem::create_directories(folder / "sprite");
        std::filesystem::create_directories(folder / "atlas");
        paint("sprite/p.png", kW, kH, picturePixel);
        paintSolid("sprite/loose.png", 8, 8, Color4B(10, 200, 30, 255));
        // The trimmed part (16 × 8 from (3, 2)) at (9, 5) of the atlas; an opaque 6 × 6 block at (40, 40).
        paint("atlas/a.png", 64, 64, [](int x, int y) {
            if (x >= 9 && x < 25 && y >= 5 && y < 13) return picturePixel(x - 9 + 3, y - 5 + 2);
            if (x >= 40 && x < 46 && y >= 40 && y < 46) return Color4B(50, 60, 70, 255);
            return Color4B(255, 0, 0, 255); // never shows
        });
        writeIndex("sprite/p.png atlas/a.png 9 5 16 8 20 14 3 2 0\n"
                   "sprite/block.png atlas/a.png 40 40 6 6 6 6 0 0 1\n");
    }
    void writeIndex(const std::string& text) {
        std::ofstream(folder / "atlas" / "index.txt") << text;
        TextureCache::getInstance()->removeAllTextures();
    }
    // The frame with one sprite of `name` at (100, 200), as given.
    std::vector<uint8_t> drawn(const std::string& name, bool flipX, bool flipY, float scale) {
        scene->removeAllChildren();
        Sprite* sprite = Sprite::create(name);
        sprite->setPosition(100.5f, 200.25f);
        sprite->setFlippedX(flipX);
        sprite->setFlippedY(flipY);
        sprite->setScale(scale);
        scene->addChild(sprite);
        draw();
        return view->copyFramePixels();
    }
};

TEST_F(Atlas, APictureDrawsFromItsAtlasAsFromItsOwnFile) {
    struct Case {
        bool flipX, flipY;
        float scale;
    } const cases[] = {{false, false, 1}, {true, false, 1}, {false, true, 1}, {true, true, 2}};
    for (const Case& c : cases) {
        writeIndex("sprite/p.png atlas/a.png 9 5 16 8 20 14 3 2 0\n");
        Sprite* probe = Sprite::create("sprite/p.png");
        EXPECT_EQ(probe->getTexture()->getPath(), "atlas/a.png");
        EXPECT_TRUE(probe->isTrimmed());
        EXPECT_EQ(probe->getContentSize(), Size(kW, kH)); // the picture's size, not the part's
        const std::vector<uint8_t> fromAtlas = drawn("sprite/p.png", c.flipX, c.flipY, c.scale);
        writeIndex("");
        EXPECT_EQ(Sprite::create("sprite/p.png")->getTexture()->getPath(), "sprite/p.png");
        const std::vector<uint8_t> fromFile = drawn("sprite/p.png", c.flipX, c.flipY, c.scale);
        // What shows: the colours. (A flipped picture's blending may round the frame's own alpha differently.)
        ASSERT_EQ(fromAtlas.size(), fromFile.size());
        size_t differing = 0;
        for (size_t i = 0; i < fromAtlas.size(); ++i) differing += i % 4 != 3 && fromAtlas[i] != fromFile[i];
        EXPECT_EQ(differing, 0u) << "flipped " << c.flipX << ", " << c.flipY << ", scale " << c.scale;
    }
}

TEST_F(Atlas, ANameTheAtlasesDoNotHoldLoadsItsOwnFile) {
    Sprite* sprite = Sprite::create("sprite/loose.png");
    ASSERT_NE(sprite->getTexture(), nullptr);
    EXPECT_EQ(sprite->getTexture()->getPath(), "sprite/loose.png");
    EXPECT_FALSE(sprite->isTrimmed());
    EXPECT_EQ(sprite->getTextureRect(), Rect(0, 0, 8, 8));
    EXPECT_FALSE(TextureCache::getInstance()->isInAtlas("sprite/loose.png"));
    EXPECT_TRUE(TextureCache::getInstance()->isInAtlas("sprite/p.png"));
}

TEST_F(Atlas, AnAtlasThatCannotBeLoadedLeavesThePictureToItsOwnFile) {
    writeIndex("sprite/p.png atlas/gone.png 9 5 16 8 20 14 3 2 0\n");
    Sprite* sprite = Sprite::create("sprite/p.png");
    ASSERT_NE(sprite->getTexture(), nullptr);
    EXPECT_EQ(sprite->getTexture()->getPath(), "sprite/p.png");
    EXPECT_FALSE(sprite->isMissing());
}

TEST_F(Atlas, AnOpaquePictureOfAnAtlasIsKnownOpaqueThere) {
    Sprite* block = Sprite::create("sprite/block.png");
    Sprite* picture = Sprite::create("sprite/p.png");
    ASSERT_EQ(block->getTexture(), picture->getTexture());
    EXPECT_FALSE(block->getTexture()->isOpaque());
    EXPECT_TRUE(block->getTexture()->isOpaqueIn(block->getTextureRect()));
    EXPECT_FALSE(block->getTexture()->isOpaqueIn(picture->getTextureRect()));
}

TEST(AtlasIndex, LinesThatAreNotWholeSensibleEntriesAreLeftOut) {
    struct Case {
        const char* line;
        bool kept;
    } const cases[] = {
        {"sprite/a.png atlas/x.png 1 2 3 4 5 6 1 1 0", true},
        {"sprite/a.png atlas/x.png 1 2 3 4 3 4 0 0 1", true},
        {"# sprite/a.png atlas/x.png 1 2 3 4 3 4 0 0 1", false},
        {"sprite/a.png atlas/x.png 1 2 3 4 5 6 3 1 0", false},  // the part runs out of the picture
        {"sprite/a.png atlas/x.png 1 2 0 4 5 6 0 0 0", false},  // no pixels
        {"sprite/a.png atlas/x.png -1 2 3 4 5 6 0 0 0", false}, // before the atlas
        {"sprite/a.png atlas/x.png 1 2 3 4 5 6 0 0", false},    // a field short
        {"sprite/a.png atlas/x.png 1 2 3 4 5 6 0 0 0 9", false},
        {"sprite/a.png atlas/x.png 1 2 3 4 5 6 0 0 2", false},
        {"sprite/a.png atlas/x.png 1 2 3x 4 5 6 0 0 0", false},
        {"sprite/a.png atlas/x.png 1 2 3 4 99999999999 6 0 0 0", false},
    };
    for (const Case& c : cases) EXPECT_EQ(parseAtlasIndex(c.line).size(), c.kept ? 1u : 0u) << c.line;
    const auto entries = parseAtlasIndex("a b 1 2 3 4 5 6 1 1 0\r\n\nbad\nc d 0 0 1 1 1 1 0 0 1");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].part, Rect(1, 2, 3, 4));
    EXPECT_EQ(entries[0].offset, Vec2(1, 1));
    EXPECT_TRUE(entries[0].isTrimmed());
    EXPECT_EQ(entries[1].atlas, "d");
    EXPECT_TRUE(entries[1].opaque);
    EXPECT_FALSE(entries[1].isTrimmed());
}
