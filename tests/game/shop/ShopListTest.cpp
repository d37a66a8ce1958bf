// A wardrobe of 200 owned items: building the list decodes each item picture exactly once, and scrolling it
// or building it again decodes nothing. PNG decodes are counted where the engine hands the bytes to SDL_image.
#include "ShopTest.h"

#include "engine/scene/TextureCache.h"

#include <dlfcn.h>

#include <atomic>
#include <filesystem>

struct SDL_RWops;
struct SDL_Surface;

namespace {

std::atomic<int> pngDecodes{0};

} // namespace

// Counts, then decodes with SDL_image's own.
extern "C" SDL_Surface* IMG_LoadPNG_RW(SDL_RWops* source) {
    using Decode = SDL_Surface* (*)(SDL_RWops*);
    static const Decode real = reinterpret_cast<Decode>(dlsym(RTLD_NEXT, "IMG_LoadPNG_RW"));
    ++pngDecodes;
    return real ? real(source) : nullptr;
}

namespace {

constexpr int kItems = 200;
constexpr int kFirstID = 1000;
constexpr int kDrawnPictures = 65; // the item pictures the game ships, copied under the wardrobe's IDs

class ShopListTest : public ShopTest {
protected:
    void SetUp() override {
        ShopTest::SetUp();
        // Each item its own picture file, so every one is a separate load.
        const auto pictures = writable / "pictures";
        std::filesystem::create_directories(pictures / "sprite/character");
        for (int i = 0; i < kItems; ++i)
            std::filesystem::copy_file(std::filesystem::path(RUNNER_RESOURCE_DIR) /
                                           ("sprite/character/" + std::to_string(i % kDrawnPictures + 1) + ".png"),
                                       pictures / ("sprite/character/" + std::to_string(kFirstID + i) + ".png"));
        engine::FileUtils::getInstance()->setSearchPaths({pictures.string(), RUNNER_RESOURCE_DIR});
        for (int i = 0; i < kItems; ++i) {
            ObjectEquipDB* row = item(kFirstID + i, NodeShop::kTypeDeco, "장식");
            row->setEquipEndurance(1.0f);
            row->setAddEndurancePerLevel(0.1f);
            own(kFirstID + i, 1 + i % 5);
        }
        member()->setDecoID(kFirstID + 7);
    }
    void TearDown() override {
        engine::TextureCache::getInstance()->removeAllTextures();
        ShopTest::TearDown();
    }
    static std::string picture(int i) { return "sprite/character/" + std::to_string(kFirstID + i) + ".png"; }
};

} // namespace

TEST_F(ShopListTest, EachPictureIsLoadedOnceWhateverTheScrolling) {
    NodeShop* shop = open();
    shop->changeTap(NodeShop::kTypeHair, false); // an empty category: the 200 entries are gone
    frames(2);
    // Forget the wardrobe's pictures, so building the list again must load each of them.
    engine::TextureCache* cache = engine::TextureCache::getInstance();
    for (int i = 0; i < kItems; ++i) cache->removeTextureForKey(picture(i));

    const int before = pngDecodes;
    shop->changeTap(NodeShop::kTypeDeco, false);
    frames(2);
    ASSERT_EQ(shop->getScrollListView()->getVectorListItem().size(), static_cast<size_t>(kItems));
    EXPECT_EQ(pngDecodes - before, kItems);
    for (int i = 0; i < kItems; ++i) {
        engine::Texture2D* cached = cache->getTextureForKey(picture(i));
        ASSERT_NE(cached, nullptr);
        EXPECT_EQ(entry(shop, i)->getSpriteItem()->getTexture(), cached);
    }

    // Drags down the whole list and flings it back, frame by frame.
    const int loaded = pngDecodes;
    engine::Director* director = engine::Director::getInstance();
    for (int drag = 0; drag < 6; ++drag) {
        const float from = drag % 2 ? 200 : 700, to = drag % 2 ? 700 : 200;
        director->handleTouch(engine::EventTouch::Code::BEGAN, engine::Vec2(400, from));
        for (int step = 1; step <= 20; ++step) {
            director->handleTouch(engine::EventTouch::Code::MOVED, engine::Vec2(400, from + (to - from) * step / 20));
            frames(1);
        }
        director->handleTouch(engine::EventTouch::Code::ENDED, engine::Vec2(400, to));
        frames(30);
    }
    EXPECT_NE(shop->getScrollListView()->getInnerContainerPosition().y,
              shop->getScrollListView()->getContentSize().height -
                  shop->getScrollListView()->getInnerContainerSize().height);
    // Leaving the category (for one whose button pictures are loaded already) and coming back builds 200 entries
    // again, from the cache.
    shop->changeTap(NodeShop::kTypeHair, false);
    shop->changeTap(NodeShop::kTypeDeco, false);
    frames(10);
    EXPECT_EQ(pngDecodes - loaded, 0);
}
