// Pictures for review: every open category of the character tab, the detail panel of an item for sale, the
// buy confirmation and the upgrade dialog, with the game's own tables, drawn offscreen into shots/shop under
// the build tree; each held to what it must show (ui/ShotChecks.h): the chosen category lit, the worn entry
// marked, the item in the panel, the dialogs over the page.
#include "ShopTest.h"

#include "ui/ShotChecks.h"

#include <filesystem>

#include "api/InProcessApiServer.h"
#include "engine/platform/OffscreenView.h"
#include "engine/scene/TextureCache.h"

using namespace engine;

namespace {

class ShopShots : public ShopTest {
protected:
    void SetUp() override {
        ShopTest::SetUp();
        view = OffscreenView::create("shop", Size(540, 960));
        ASSERT_NE(view, nullptr);
        view->setDesignResolutionSize(540, 960, ResolutionPolicy::EXACT_FIT);
        Director::getInstance()->setOpenGLView(view);
        std::string error;
        ASSERT_TRUE(reference.start(error)) << error;
        app()->setApiHost("127.0.0.1", reference.port());
        Outcome done;
        app()->login(done.life, done.success(), done.failure(), done.update(), false);
        settle();
        ASSERT_EQ(done.successes, 1);
        member()->setMemberGrade(2);
        member()->setAttendanceReward(1);
        member()->setNickName("옷장왕");
        user()->setIsShowAd(false);
        user()->setTutorialState(3);
    }
    void TearDown() override {
        HttpClient::destroyInstance();
        reference.stop();
        ShopTest::TearDown();
        TextureCache::getInstance()->removeAllTextures();
    }
    bool shot(const std::string& name) {
        bool saved = false;
        std::filesystem::create_directories(RUNNER_SHOP_SHOTS_DIR);
        view->requestCapture(std::string(RUNNER_SHOP_SHOTS_DIR) + "/" + name + ".png",
                             [&saved](bool ok) { saved = ok; });
        frames(1);
        return saved;
    }
    OffscreenView* view = nullptr;
    InProcessApiServer reference;
};

} // namespace

// A category without items says so in faint words that stand on a dark plate, not on the bright lockers: the
// points around and between the words are dark.
TEST_F(ShopShots, AnEmptyCategorysWordsStandOnADarkPlate) {
    own(2);
    member()->setHeadID(2);
    NodeShop* shop = open();
    frames(30);
    EXPECT_TRUE(shot("deco-empty"));
    engine::Label* words = shop->getLabelNoItem();
    ASSERT_TRUE(words->isVisible());
    const Size box = words->getContentSize();
    for (const Vec2 at :
         {Vec2(-8, -6), Vec2(box.width + 8, -6), Vec2(-8, box.height + 6), Vec2(box.width + 8, box.height + 6),
          Vec2(box.width / 2, box.height + 6), Vec2(box.width / 2, -6)}) {
        const Color4B pixel = view->getPixelAt(words->convertToWorldSpace(at));
        EXPECT_LT(pixel.r + pixel.g + pixel.b, 3 * 110) << at.x << ", " << at.y;
    }
}

// Every item's description stays clear of the sides of its box in the detail panel (drawn at (14, 68), 234 × 50
// in the panel): no ink within 6 points of them.
TEST_F(ShopShots, EveryDescriptionKeepsClearOfItsBoxsSides) {
    NodeShop* shop = open();
    frames(30);
    const Color4B fill(0xff, 0xf0, 0xd8, 255);
    int shown = 0;
    for (ObjectEquipDB* row : *db()->getListEquipDB()) {
        if (row->getEquipDesc().empty()) continue;
        shop->updateBuyItemInfo(row);
        frames(1);
        ++shown;
        int inked = 0;
        for (float y = 72; y <= 114; y += 1)
            for (float x : {20.5f, 22.5f, 24.5f, 237.5f, 239.5f, 241.5f})
                if (shots::difference(view->getPixelAt(shop->getSpriteBuyInfo()->convertToWorldSpace(Vec2(x, y))),
                                      fill) > 60)
                    ++inked;
        EXPECT_EQ(inked, 0) << row->getEquipID() << " " << row->getEquipDesc();
    }
    EXPECT_GT(shown, 10);
}

// The level-up dialog's description (326 points wide, left-aligned at (190, 125)) stands on its dark inset
// with room around it: the points beside and above and below the text's box are the inset's, neither the
// text's white nor the dialog's cream.
TEST_F(ShopShots, TheLevelUpDescriptionHasRoomOnItsInset) {
    own(1);
    open();
    frames(30);
    LayerPopUpItemUpgrade* dialog = menu->getLayerPopUpItemUpgrade();
    dialog->openPopUp(db()->getMapEquipDB()->at(1), 6);
    frames(15);
    ASSERT_EQ(dialog->getState(), LayerPopUpBase::kStateOpen);
    engine::Label* words = dialog->getLabelOptionItemDesc();
    ASSERT_FALSE(words->getString().empty());
    const float half = words->getContentSize().height * words->getScale() / 2;
    std::vector<Vec2> around;
    for (float y = 125 - half; y <= 125 + half; y += 2)
        for (float x : {20.5f, 24.5f, 355.5f, 359.5f}) around.emplace_back(x, y);
    for (float x = 40; x <= 340; x += 10)
        for (float y : {125 - half - 3, 125 + half + 3}) around.emplace_back(x, y);
    int light = 0;
    for (const Vec2& at : around) {
        const Color4B pixel = view->getPixelAt(dialog->getSpriteBackground()->convertToWorldSpace(at));
        if (pixel.r + pixel.g + pixel.b > 400) ++light;
    }
    EXPECT_EQ(light, 0) << "of " << around.size() << " points";
}

TEST_F(ShopShots, EachCategoryThePanelAndTheDialogs) {
    // A wardrobe: some of everything, one item levelled up, one with two abilities.
    for (int id : {2, 1, 12, 5, 7, 11, 14, 13, 15, 3, 24, 27, 33, 21}) own(id, id == 24 ? 12 : 1);
    member()->setHairID(12);
    member()->setFaceID(14);
    member()->setHeadID(2);
    member()->setDecoID(24);
    member()->setShirtsID(-4);
    member()->setPantsID(-7);
    member()->setCash(40);
    NodeShop* shop = open();
    frames(30);
    EXPECT_TRUE(shot("deco"));
    // The chosen category's button lit (its "on" face drawn where it stands) and no other; the worn item's entry
    // marked; the worn item in the detail panel.
    auto litAlone = [&](int chosen) {
        for (int type : {NodeShop::kTypeDeco, NodeShop::kTypeHead, NodeShop::kTypeHair, NodeShop::kTypeFace,
                         NodeShop::kTypeSkin, NodeShop::kTypeShirts, NodeShop::kTypePants}) {
            engine::Sprite* face = shop->getCategoryButton(type)->getSpriteButtonFrame();
            EXPECT_EQ(face->getFileName().find("_on.png") != std::string::npos, type == chosen) << type;
            EXPECT_GT(shots::shownShare(view, face), 0.8f) << type;
        }
    };
    litAlone(NodeShop::kTypeDeco);
    for (size_t i = 0; i < shop->getScrollListView()->getVectorListItem().size(); ++i)
        if (entry(shop, static_cast<int>(i))->getEquipID() == 24) {
            EXPECT_GT(shots::shownShare(view, entry(shop, static_cast<int>(i))->getSpriteMounting()), 0.8f);
        }
    EXPECT_GT(shots::shownShare(view, shop->getSpriteBuyItem(), 0), 0.7f); // a thin necklace
    for (int type : {NodeShop::kTypeHead, NodeShop::kTypeHair, NodeShop::kTypeFace, NodeShop::kTypeSkin,
                     NodeShop::kTypeShirts, NodeShop::kTypePants}) {
        shop->changeTap(type, false);
        frames(10);
        EXPECT_TRUE(shot("category-" + std::to_string(type)));
        SCOPED_TRACE(type);
        litAlone(type);
    }
    // A colour tried on.
    shop->changeTap(NodeShop::kTypeShirts, false);
    entry(shop, 8)->onSelect(nullptr, 8);
    frames(10);
    EXPECT_TRUE(shot("colour-tried"));

    // Items for sale in the panel: gold and gems together, then gems only.
    shop->changeTap(NodeShop::kTypeDeco, false);
    shop->updateBuyItemInfo(db()->getMapEquipDB()->at(37));
    frames(5);
    EXPECT_TRUE(shot("panel-both"));
    shop->updateBuyItemInfo(db()->getMapEquipDB()->at(25));
    frames(5);
    EXPECT_TRUE(shot("panel-gems"));
    press(shop->getNodeButtonBuyCash());
    frames(15);
    EXPECT_TRUE(shot("buy-confirm"));
    dialog()->closePopUp();
    frames(15);

    // The levelled-up necklace, its upgrade dialog.
    shop->changeTap(NodeShop::kTypeHair, false);
    shop->changeTap(NodeShop::kTypeDeco, false);
    frames(5);
    press(shop->getNodeButtonUpgrade());
    frames(15);
    ASSERT_EQ(menu->getLayerPopUpItemUpgrade()->getState(), LayerPopUpBase::kStateOpen);
    EXPECT_TRUE(shot("upgrade"));
    // The dialog over the page, the item on it; the page's own panel picture dimmed under the blind.
    EXPECT_GT(shots::shownShare(view, menu->getLayerPopUpItemUpgrade()->getSpriteBackground()), 0.6f);
    EXPECT_GT(shots::shownShare(view, menu->getLayerPopUpItemUpgrade()->getSpriteBuyItem(), 0), 0.7f);
    EXPECT_LT(shots::shownShare(view, shop->getCategoryButton(NodeShop::kTypeDeco)->getSpriteButtonFrame()), 0.2f);
    // And one without abilities.
    menu->getLayerPopUpItemUpgrade()->closePopUp();
    frames(15);
    menu->getLayerPopUpItemUpgrade()->openPopUp(db()->getMapEquipDB()->at(12), 6);
    frames(15);
    EXPECT_TRUE(shot("upgrade-no-effect"));
}
