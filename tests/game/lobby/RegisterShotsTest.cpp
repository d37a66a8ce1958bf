// The registration screen drawn offscreen for review, with a gender chosen and a Korean nickname typed; saved
// under the build tree.
#include "lobby/RegisterTest.h"

#include "engine/platform/OffscreenView.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextureCache.h"

#include <filesystem>

using engine::Vec2;

class RegisterShots : public RegisterTest {
protected:
    void SetUp() override {
        RegisterTest::SetUp();
        view = engine::OffscreenView::create("register", engine::Size(540, 960));
        ASSERT_NE(view, nullptr);
        view->setDesignResolutionSize(540, 960, engine::ResolutionPolicy::EXACT_FIT);
        engine::Director::getInstance()->setOpenGLView(view);
        std::filesystem::create_directories(RUNNER_REGISTER_SHOTS_DIR);
    }
    void TearDown() override {
        RegisterTest::TearDown();
        engine::TextureCache::getInstance()->removeAllTextures();
    }
    // Draws one more frame and saves it.
    bool shot(const std::string& name) {
        bool saved = false;
        view->requestCapture(std::string(RUNNER_REGISTER_SHOTS_DIR) + "/" + name, [&saved](bool ok) { saved = ok; });
        frames(1);
        return saved;
    }
    engine::OffscreenView* view = nullptr;
};

TEST_F(RegisterShots, AGenderChosenAndAKoreanNickNameTyped) {
    tapAndWait(woman());
    tapAndWait(nickName());
    answer("달리기왕");
    ASSERT_TRUE(shot("register.png"));

    // The backdrop shows where nothing else is, and the typed name is drawn on the nickname field.
    const engine::Color4B backdrop = view->getPixelAt(Vec2(8, 8));
    EXPECT_EQ(backdrop, engine::Color4B(0, 21, 55, 255));
    int lit = 0;
    const engine::Label* label = layer->getLabelNickName();
    const engine::Size size = label->getContentSize();
    for (float x = 1; x < size.width; x += 1)
        for (float y = 1; y < size.height; y += 1) {
            const engine::Color4B pixel = view->getPixelAt(label->convertToWorldSpace(Vec2(x, y)));
            if (pixel.r > 240 && pixel.g > 240 && pixel.b > 240) ++lit;
        }
    EXPECT_GT(lit, 50) << "the nickname is not drawn";
}
