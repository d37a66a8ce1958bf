// Pictures for review: the terms popup with long texts and the update popup with a server message, each open
// on a plain scene, drawn offscreen and saved under the build tree.
#include "SettingsTest.h"

#include "engine/io/Image.h"
#include "engine/platform/OffscreenView.h"
#include "engine/scene/Label.h"
#include "engine/scene/TextureCache.h"
#include "settings/NodePopUpPolicy.h"
#include "settings/NodePopUpUpdate.h"

#include <cstdlib>
#include <filesystem>

using namespace engine;

class SettingsShots : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        view = OffscreenView::create("settings", Size(540, 960));
        ASSERT_NE(view, nullptr);
        view->setDesignResolutionSize(540, 960, ResolutionPolicy::EXACT_FIT);
        Director::getInstance()->setOpenGLView(view);
        std::filesystem::create_directories(RUNNER_SETTINGS_SHOTS_DIR);
    }
    void TearDown() override {
        SettingsTest::TearDown();
        TextureCache::getInstance()->removeAllTextures();
    }
    // Draws one more frame and saves it.
    bool shot(const std::string& name) {
        bool saved = false;
        view->requestCapture(std::string(RUNNER_SETTINGS_SHOTS_DIR) + "/" + name, [&saved](bool ok) { saved = ok; });
        frames(1);
        return saved;
    }
    OffscreenView* view = nullptr;
};

// The panes clip their texts: off the panes and the buttons the shot shows the frame picture itself.
TEST_F(SettingsShots, TheTermsPopUpWithLongTexts) {
    std::string tos, top;
    for (int i = 1; i <= 12; ++i) {
        tos += "제" + std::to_string(i) +
               "조 (목적) 이 약관은 회사가 제공하는 모바일 게임 서비스의 이용 조건 및 절차, 회사와 회원의 권리와 "
               "의무를 정합니다.\n";
        top += std::to_string(i) +
               ". 회사는 회원 식별과 서비스 제공을 위하여 기기 식별자와 닉네임을 수집하며, 탈퇴 시 지체 없이 "
               "파기합니다.\n";
    }
    NodePopUpPolicy* popup = keep(NodePopUpPolicy::create(tos.c_str(), top.c_str()));
    popup->setPosition(NodePopUpPolicy::kCentredOrigin);
    title->addChild(popup, kTitleZOrder);
    popup->openPopUp(nullptr);
    frames(kOpeningFrames);
    popup->callBackButtonCheckBox(NodePopUpPolicy::kTos); // one tick shown, the popup stays
    ASSERT_TRUE(shot("terms.png"));

    // The frame is translucent outside its boxes; the scene behind it is black.
    Image frame;
    ASSERT_TRUE(frame.initWithImageFile("sprite/terms.png"));
    ASSERT_TRUE(frame.hasAlpha());
    auto framePixel = [&frame](const Vec2& p) {
        const int x = static_cast<int>(p.x), y = frame.getHeight() - 1 - static_cast<int>(p.y);
        const uint8_t* px = frame.getData() + (static_cast<size_t>(y) * frame.getWidth() + x) * 4;
        auto over = [px](int channel) { return static_cast<uint8_t>(px[channel] * px[3] / 255); };
        return Color4B(over(0), over(1), over(2), 255);
    };
    // Just past each pane's top and bottom edge, still inside the box the frame draws around it: where the
    // next line of an unclipped text would show.
    for (float y : {841.5f, 589.5f, 388.5f, 137.5f})
        for (float x = 60.5f; x <= 480; x += 15) {
            SCOPED_TRACE(testing::Message() << "at (" << x << ", " << y << ")");
            Color4B shown = view->getPixelAt(Vec2(x, y)), drawn = framePixel(Vec2(x, y));
            EXPECT_LE(std::abs(shown.r - drawn.r) + std::abs(shown.g - drawn.g) + std::abs(shown.b - drawn.b), 6);
        }
}

// Centred at (270, 480) the panel spans (30, 180) to (510, 780). Strips 10 to 18 points in from its left and
// right edges, from the button up to the title (short of the rounded corners), show nothing but the panel: no
// text runs onto the border.
TEST_F(SettingsShots, TheUpdatePopUpWithAServerMessage) {
    NodePopUpUpdate* popup = keep(NodePopUpUpdate::create());
    popup->setPosition(270, 480);
    title->addChild(popup, kTitleZOrder);
    popup->openPopUp("새로운 버전이 출시되었습니다. 더 나은 게임을 위해 스토어에서 최신 버전으로 업데이트한 뒤 "
                     "다시 시작해 주세요.",
                     "https://play.google.com/store/apps/details?id=com.example.runner");
    frames(kOpeningFrames);
    ASSERT_TRUE(shot("update.png"));
    EXPECT_GE(popup->getLabelText()->getLines().size(), 3u);

    const Color4B panel = view->getPixelAt(Vec2(40.5f, 480.5f));
    EXPECT_GT(panel.r + panel.g + panel.b, 600); // a light panel under black text
    for (float x : {40.5f, 44.5f, 48.5f, 491.5f, 495.5f, 499.5f})
        for (float y = 262.5f; y <= 750; y += 4) {
            SCOPED_TRACE(testing::Message() << "at (" << x << ", " << y << ")");
            Color4B shown = view->getPixelAt(Vec2(x, y));
            EXPECT_LE(std::abs(shown.r - panel.r) + std::abs(shown.g - panel.g) + std::abs(shown.b - panel.b), 6);
        }
}
