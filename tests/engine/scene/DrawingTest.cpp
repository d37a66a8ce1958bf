// Pixels of the offscreen renderer at chosen points: what each drawing node must put on the screen.
#include "../DrawingTest.h"

#include "engine/scene/ClippingNode.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {
const Color4B kWhite(255, 255, 255, 255), kBlack(0, 0, 0, 255), kRed(255, 0, 0, 255), kBlue(0, 0, 255, 255),
    kGreen(0, 255, 0, 255);
}

TEST_F(DrawingTest, SpriteSitsOnItsAnchorWithTintAndCascadedOpacity) {
    paintSolid("white.png", 20, 20, kWhite);
    auto* tinted = Sprite::create("white.png");
    tinted->setPosition(Vec2(100, 100)); // centred: covers 90..110
    tinted->setColor(Color3B(255, 0, 0));
    scene->addChild(tinted);

    auto* fading = Node::create();
    fading->setCascadeOpacityEnabled(true);
    fading->setOpacity(128);
    scene->addChild(fading);
    auto* halfShown = Sprite::create("white.png");
    halfShown->setPosition(Vec2(200, 100));
    fading->addChild(halfShown);

    auto* notCascading = Node::create();
    notCascading->setOpacity(128);
    scene->addChild(notCascading);
    auto* fullyShown = Sprite::create("white.png");
    fullyShown->setPosition(Vec2(300, 100));
    notCascading->addChild(fullyShown);
    draw();

    EXPECT_TRUE(near(at(91, 91), kRed));
    EXPECT_TRUE(near(at(109, 109), kRed));
    EXPECT_TRUE(near(at(111, 100), kBlack));
    EXPECT_TRUE(near(at(200, 100), Color4B(128, 128, 128, 255)));
    EXPECT_TRUE(near(at(300, 100), kWhite));
}

TEST_F(DrawingTest, AnUnturnedSpriteIsAsWideAndTallAsItsPictureAtAnyFractionalPlace) {
    // Corners mapped on their own put the far edge a hair short at some places: a 31-pixel sprite of a
    // 32-pixel picture, drawn through SDL's scaling copy.
    paintSolid("white.png", 32, 32, kWhite);
    auto* sprite = Sprite::create("white.png");
    scene->addChild(sprite);
    int wrong = 0;
    for (int i = 0; i < 300; ++i) {
        const Vec2 place(100 + i * 1.37f, 200 + i * 1.91f);
        sprite->setPosition(place);
        draw();
        const std::vector<uint8_t> pixels = view->copyFramePixels();
        const int row = 960 - static_cast<int>(place.y), column = static_cast<int>(place.x);
        auto white = [&](int x, int y) {
            return pixels[(static_cast<size_t>(y) * 540 + static_cast<size_t>(x)) * 4] == 255;
        };
        int wide = 0, tall = 0;
        for (int x = 0; x < 540; ++x) wide += white(x, row);
        for (int y = 0; y < 960; ++y) tall += white(column, y);
        if (wide != 32 || tall != 32) {
            ++wrong;
            ADD_FAILURE() << "at (" << place.x << ", " << place.y << "): " << wide << " × " << tall;
        }
        if (wrong > 3) break;
    }
}

TEST_F(DrawingTest, PicturesWithoutTransparencyAreFoundAtLoadAndStillFadeWhenTranslucent) {
    paintSolid("opaque.png", 8, 8, kBlue);
    paint("corner.png", 8, 8, [](int x, int y) { return x == 7 && y == 7 ? Color4B(0, 0, 255, 254) : kBlue; });
    paintSolid("clear.png", 8, 8, Color4B(0, 0, 255, 0));
    struct Case {
        const char* file;
        bool opaque;
    };
    for (const Case& c : {Case{"opaque.png", true}, Case{"corner.png", false}, Case{"clear.png", false}}) {
        Texture2D* texture = TextureCache::getInstance()->addImage(c.file);
        ASSERT_NE(texture, nullptr) << c.file;
        EXPECT_EQ(texture->isOpaque(), c.opaque) << c.file;
    }
    // Copied over what is below at full opacity, blended at half.
    scene->addChild(LayerColor::create(Color4B(255, 0, 0, 255)));
    auto* full = Sprite::create("opaque.png");
    full->setPosition(Vec2(100, 100));
    scene->addChild(full);
    auto* half = Sprite::create("opaque.png");
    half->setPosition(Vec2(200, 100));
    half->setOpacity(128);
    scene->addChild(half);
    draw();
    EXPECT_TRUE(near(at(100, 100), kBlue));
    EXPECT_TRUE(near(at(200, 100), Color4B(127, 0, 128, 255)));
    EXPECT_TRUE(near(at(300, 100), kRed));
}

TEST_F(DrawingTest, LaterZOrderDrawsOnTopAndReorderingSwapsThem) {
    paintSolid("red.png", 40, 40, kRed);
    paintSolid("blue.png", 40, 40, kBlue);
    auto* red = Sprite::create("red.png");
    auto* blue = Sprite::create("blue.png");
    red->setPosition(Vec2(270, 480));
    blue->setPosition(Vec2(280, 480));
    scene->addChild(red, 1);
    scene->addChild(blue, 0);
    draw();
    EXPECT_TRUE(near(at(275, 480), kRed));
    scene->reorderChild(blue, 2);
    draw();
    EXPECT_TRUE(near(at(275, 480), kBlue));
}

TEST_F(DrawingTest, FlipAndRotationTurnThePicture) {
    // Left half red, right half blue; top half of the right side green, to tell up from down.
    paint("halves.png", 40, 20, [](int x, int y) { return x < 20 ? kRed : (y < 10 ? kGreen : kBlue); });
    struct Case {
        bool flipX, flipY;
        float rotation;
        Vec2 probe;
        Color4B want;
    } cases[] = {
        {false, false, 0, {260, 480}, kRed},
        {false, false, 0, {280, 485}, kGreen},
        {false, false, 0, {280, 475}, kBlue},
        {true, false, 0, {260, 485}, kGreen},
        {true, false, 0, {280, 480}, kRed},
        {false, true, 0, {280, 485}, kBlue},
        // A quarter turn clockwise: the left half ends on top, the picture's top on the right.
        {false, false, 90, {270, 490}, kRed},
        {false, false, 90, {275, 470}, kGreen},
        {false, false, 90, {265, 470}, kBlue},
    };
    auto* sprite = Sprite::create("halves.png");
    sprite->setPosition(Vec2(270, 480));
    scene->addChild(sprite);
    for (const Case& c : cases) {
        sprite->setFlippedX(c.flipX);
        sprite->setFlippedY(c.flipY);
        sprite->setRotation(c.rotation);
        draw();
        EXPECT_TRUE(near(at(c.probe.x, c.probe.y), c.want))
            << "flip " << c.flipX << c.flipY << " rotation " << c.rotation << " at " << c.probe.x << "," << c.probe.y;
    }
}

TEST_F(DrawingTest, NineSliceKeepsCornersAndStretchesTheRest) {
    // 30 × 30: 10-pixel red corners, green edges, blue centre.
    paint("panel.png", 30, 30, [](int x, int y) {
        const bool edgeX = x < 10 || x >= 20, edgeY = y < 10 || y >= 20;
        return edgeX && edgeY ? kRed : (edgeX || edgeY ? kGreen : kBlue);
    });
    auto* panel = Scale9Sprite::create("panel.png", Rect(10, 10, 10, 10));
    panel->setPreferredSize(Size(200, 100));
    panel->setPosition(Vec2(270, 480)); // covers x 170..370, y 430..530
    scene->addChild(panel);
    draw();
    EXPECT_TRUE(near(at(175, 435), kRed));   // bottom-left corner
    EXPECT_TRUE(near(at(365, 525), kRed));   // top-right corner
    EXPECT_TRUE(near(at(182, 435), kGreen)); // past the corner's 10 points: the bottom edge
    EXPECT_TRUE(near(at(175, 442), kGreen)); // the left edge
    EXPECT_TRUE(near(at(270, 480), kBlue));
    EXPECT_TRUE(near(at(168, 480), kBlack));

    // Smaller than its corners: the corners shrink and still meet.
    panel->setPreferredSize(Size(10, 10));
    draw();
    EXPECT_TRUE(near(at(267, 477), kRed));
    EXPECT_TRUE(near(at(273, 483), kRed));
}

TEST_F(DrawingTest, ClippingNodeShowsChildrenOnlyInsideItsStencil) {
    paintSolid("white.png", 200, 200, kWhite);
    auto* stencil = Node::create();
    stencil->setContentSize(Size(50, 50));
    stencil->setPosition(Vec2(26, 26));
    auto* clip = ClippingNode::create(stencil);
    clip->setPosition(Vec2(100, 100)); // the window is 126..176 in both axes
    scene->addChild(clip);
    auto* picture = Sprite::create("white.png");
    picture->setPosition(Vec2(50, 50));
    clip->addChild(picture);
    draw();
    EXPECT_TRUE(near(at(127, 127), kWhite));
    EXPECT_TRUE(near(at(175, 175), kWhite));
    EXPECT_TRUE(near(at(124, 150), kBlack));
    EXPECT_TRUE(near(at(150, 178), kBlack));
    EXPECT_TRUE(near(at(0.5f, 0.5f), kBlack));
}

TEST_F(DrawingTest, ProgressBarFillsFromTheLeft) {
    paintSolid("bar.png", 100, 10, kWhite);
    auto* bar = ProgressTimer::create(Sprite::create("bar.png"));
    bar->setPosition(Vec2(270, 480)); // x 220..320
    scene->addChild(bar);
    bar->setPercentage(50);
    draw();
    EXPECT_TRUE(near(at(222, 480), kWhite));
    EXPECT_TRUE(near(at(268, 480), kWhite));
    EXPECT_TRUE(near(at(272, 480), kBlack));
    bar->setPercentage(0);
    draw();
    EXPECT_TRUE(near(at(222, 480), kBlack));
    bar->setPercentage(150); // clamped to a full bar
    draw();
    EXPECT_FLOAT_EQ(bar->getPercentage(), 100);
    EXPECT_TRUE(near(at(318, 480), kWhite));

    // Driven by the progress action: halfway through 0.5 s from 100 % to 0 % the bar is half full.
    bar->runAction(ProgressTo::create(0.5f, 0));
    frames(15);
    EXPECT_NEAR(bar->getPercentage(), 50, 0.5);
    EXPECT_TRUE(near(at(268, 480), kWhite));
    EXPECT_TRUE(near(at(272, 480), kBlack));
}

TEST_F(DrawingTest, MissingPictureDrawsAMagentaFrameAndIsReportedOnce) {
    const size_t before = TextureCache::getInstance()->getMissingCount();
    auto* a = Sprite::create("nowhere/missing.png");
    auto* b = Sprite::create("nowhere/missing.png");
    EXPECT_TRUE(a->isMissing());
    EXPECT_EQ(a->getContentSize().width, 64);
    a->setPosition(Vec2(100, 100)); // frame from 68 to 132
    b->setPosition(Vec2(300, 300));
    scene->addChild(a);
    scene->addChild(b);
    draw();
    EXPECT_EQ(TextureCache::getInstance()->getMissingCount(), before + 1);
    EXPECT_TRUE(near(at(68.5f, 100), Color4B(255, 0, 255, 255)));
    EXPECT_TRUE(near(at(100, 131.5f), Color4B(255, 0, 255, 255)));
}

namespace {
// How many pixels inside the rectangle are close to the colour.
int countNear(OffscreenView* view, const Rect& r, const Color4B& c) {
    int n = 0;
    for (int y = static_cast<int>(r.origin.y); y < static_cast<int>(r.origin.y + r.size.height); ++y)
        for (int x = static_cast<int>(r.origin.x); x < static_cast<int>(r.origin.x + r.size.width); ++x)
            if (near(view->getPixelAt(Vec2(x + 0.5f, y + 0.5f)), c, 40)) ++n;
    return n;
}
} // namespace

TEST_F(DrawingTest, KoreanLabelWithOutlineAndShadow) {
    auto* background = LayerColor::create(Color4B(255, 0, 0, 255));
    scene->addChild(background, -1);
    auto* label = Label::createWithTTF("달리기 한판!", "font/BM-HANNA.ttf", 40);
    label->setPosition(Vec2(270, 480));
    scene->addChild(label);
    draw();
    const Rect box = label->getBoundingBox();
    ASSERT_GT(box.size.width, 100);
    const int glyphs = countNear(view, box, kWhite);
    EXPECT_GT(glyphs, 200) << "the Korean glyphs are drawn";
    EXPECT_EQ(countNear(view, box, kBlack), 0);

    label->enableOutline(Color4B(0, 0, 0, 255), 3);
    draw();
    const Rect outlined = label->getBoundingBox();
    EXPECT_FLOAT_EQ(outlined.size.width, box.size.width + 6);
    EXPECT_GT(countNear(view, outlined, kBlack), 200) << "an outline rings the glyphs";
    EXPECT_GT(countNear(view, outlined, kWhite), glyphs / 2) << "the glyphs stay on top of their outline";

    // A shadow instead: the box grows by its offset, and a dark copy shows below and to the right.
    label->disableEffect();
    label->enableShadow(Color4B(0, 0, 0, 255), Size(2, -2));
    draw();
    const Rect shadowed = label->getBoundingBox();
    EXPECT_FLOAT_EQ(shadowed.size.width, box.size.width + 2);
    EXPECT_FLOAT_EQ(shadowed.size.height, box.size.height + 2);
    EXPECT_GT(countNear(view, shadowed, kBlack), 100);
}

TEST_F(DrawingTest, LabelRendersOnlyWhenTextOrStyleChange) {
    auto* label = Label::createWithTTF("0", "font/BM-HANNA.ttf", 20);
    scene->addChild(label);
    draw();
    const unsigned rendered = label->getRenderCount();
    frames(5);
    label->setString("0");
    label->setTextColor(Color4B::WHITE);
    draw();
    EXPECT_EQ(label->getRenderCount(), rendered);
    label->setString("12");
    EXPECT_GT(label->getContentSize().width, 0); // measured at once, before any drawing
    EXPECT_EQ(label->getRenderCount(), rendered + 1);
    draw();
    EXPECT_EQ(label->getRenderCount(), rendered + 1);
}

// A centred label whose text grows stays centred in the very frame it is drawn with the new text: its size,
// and with it the kept transform, follows the text.
TEST_F(DrawingTest, ACentredLabelStaysCentredTheFrameItsTextGrows) {
    auto* label = Label::createWithTTF("1", "font/BM-HANNA.ttf", 30);
    label->setTextColor(Color4B(255, 255, 255, 255));
    label->setPosition(Vec2(270, 480));
    scene->addChild(label);
    draw();
    label->setString("1234567890");
    draw();
    const float half = label->getContentSize().width / 2;
    ASSERT_GT(half, 40);
    // Ink just inside both ends, nothing just outside them.
    auto inkIn = [&](float x0, float x1) {
        for (float x = x0; x <= x1; x += 1)
            for (float y = 470; y <= 490; y += 1)
                if (at(x, y).r > 128) return true;
        return false;
    };
    EXPECT_TRUE(inkIn(270 - half, 270 - half + 25));
    EXPECT_TRUE(inkIn(270 + half - 25, 270 + half));
    EXPECT_FALSE(inkIn(270 - half - 20, 270 - half - 2));
    EXPECT_FALSE(inkIn(270 + half + 2, 270 + half + 20));
}

TEST_F(DrawingTest, LabelBreaksLinesAtNewlinesAndAtItsWidth) {
    auto* label = Label::createWithTTF("첫 줄\n둘째 줄", "font/BMDOHYEON_ttf.ttf", 18);
    EXPECT_EQ(label->getLines(), (std::vector<std::string>{"첫 줄", "둘째 줄"}));

    label->setString("훈련을 하면 능력치가 오르고 경기장에서 더 빨리 달릴 수 있습니다");
    label->setDimensions(120, 0);
    ASSERT_GT(label->getLines().size(), 2u);
    for (const auto& line : label->getLines()) EXPECT_NE(line.back(), ' ');
    EXPECT_FLOAT_EQ(label->getContentSize().width, 120);

    // A word wider than the line breaks between letters instead of running over.
    label->setString("가나다라마바사아자차카타파하가나다라마바사");
    label->setDimensions(60, 0);
    EXPECT_GT(label->getLines().size(), 3u);

    // A fixed box keeps its size whatever the text.
    label->setDimensions(200, 50);
    EXPECT_EQ(label->getContentSize(), Size(200, 50));
}

TEST_F(DrawingTest, FrameAnimationShowsEachPictureForItsDelay) {
    paintSolid("frame1.png", 10, 10, kRed);
    paintSolid("frame2.png", 10, 10, kGreen);
    paintSolid("frame3.png", 10, 10, kBlue);
    auto* sprite = Sprite::create("frame1.png");
    sprite->setPosition(Vec2(50, 50));
    scene->addChild(sprite);
    sprite->runAction(Animate::create(Animation::create({"frame1.png", "frame2.png", "frame3.png"}, 0.1f)));
    std::vector<Color4B> seen;
    for (int i = 0; i < 20; ++i) {
        draw();
        seen.push_back(at(50, 50));
    }
    // 0.1 s is six frames of 1/60 s.
    EXPECT_TRUE(near(seen[2], kRed));
    EXPECT_TRUE(near(seen[8], kGreen));
    EXPECT_TRUE(near(seen[14], kBlue));
    EXPECT_TRUE(near(seen[19], kBlue));
    EXPECT_EQ(sprite->getFileName(), "frame3.png");
}

TEST_F(DrawingTest, ShowAllKeepsProportionsBetweenBarsAndInputMapsTheSameWay) {
    // A wider frame than the design: 30-pixel bars left and right.
    auto* wide = OffscreenView::create("wide", Size(600, 960));
    ASSERT_NE(wide, nullptr);
    wide->setDesignResolutionSize(540, 960, ResolutionPolicy::SHOW_ALL);
    Director::getInstance()->setOpenGLView(wide);
    auto* white = LayerColor::create(Color4B(255, 255, 255, 255));
    white->setContentSize(Size(740, 960));
    white->setPosition(Vec2(-100, 0)); // reaches past the design area on both sides
    scene->addChild(white);
    paintSolid("dot.png", 10, 10, kRed);
    auto* dot = Sprite::create("dot.png");
    dot->setPosition(Vec2(5, 5));
    scene->addChild(dot, 1);
    draw();
    EXPECT_TRUE(near(wide->getFramePixel(10, 480), kBlack)) << "the bar stays clear";
    EXPECT_TRUE(near(wide->getFramePixel(590, 480), kBlack));
    EXPECT_TRUE(near(wide->getFramePixel(40, 480), kWhite));
    EXPECT_TRUE(near(wide->getFramePixel(35, 955), kRed)) << "design (5, 5) is 30 pixels in";
    EXPECT_EQ(wide->convertFromFrame(Vec2(300, 480)), Vec2(270, 480));
    EXPECT_EQ(wide->convertToFrame(Vec2(270, 480)), Vec2(300, 480));
}

// A picture scaled far past the screen (the title's curtain as its iris opens) is cut to what shows before SDL
// scales it. Its texels land where SDL puts them when handed the whole picture (checked against SDL's own drawing
// of the uncut quad), to within a pixel: SDL rounds the cut rectangle to whole pixels, so a pixel on a texel's
// edge may take its neighbour's texel. A picture smaller than the screen is not cut, and is SDL's to the pixel.
TEST_F(DrawingTest, APictureScaledPastTheScreenShowsItsTexelsWhereTheWholeOneDoes) {
    paint("grid.png", 64, 64, [](int x, int y) {
        return Color4B(static_cast<uint8_t>(x * 4), static_cast<uint8_t>(y * 4), (x + y) % 2 ? 255 : 0, 255);
    });
    Sprite* sprite = Sprite::create("grid.png");
    scene->addChild(sprite);
    SDL_Renderer* sdl = view->getSdlRenderer()->getSdlRenderer();
    SDL_Surface* pixels = IMG_Load((folder / "grid.png").c_str());
    ASSERT_NE(pixels, nullptr);
    SDL_Texture* whole = SDL_CreateTextureFromSurface(sdl, pixels);
    SDL_FreeSurface(pixels);
    ASSERT_NE(whole, nullptr);
    struct Case {
        float scale, x, y;
        bool exact;
    };
    const Case cases[] = {{20, 270.4f, 480.7f, false},
                          {12.5f, 100.3f, 900.6f, false},
                          {13.3f, 400.6f, 100.2f, false},
                          {7.25f, -120.5f, 40.2f, true},
                          {3.1f, 530.2f, 10.9f, true}};
    const int w = 540, h = 960;
    for (const Case& c : cases) {
        SCOPED_TRACE("scale " + std::to_string(c.scale));
        sprite->setScale(c.scale);
        sprite->setPosition(Vec2(c.x, c.y));
        draw();
        std::vector<Color4B> drawn;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) drawn.push_back(view->getFramePixel(x, y));

        // SDL alone, on the same surface: the uncut quad (pixels with y down).
        const float half = 32 * c.scale, left = c.x - half, right = c.x + half;
        const float top = h - (c.y + half), bottom = h - (c.y - half);
        const SDL_Color white{255, 255, 255, 255};
        const SDL_Vertex quad[4] = {{{left, bottom}, white, {0, 1}},
                                    {{right, bottom}, white, {1, 1}},
                                    {{left, top}, white, {0, 0}},
                                    {{right, top}, white, {1, 0}}};
        const int indices[6] = {0, 1, 2, 1, 3, 2};
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
        SDL_RenderClear(sdl);
        SDL_RenderGeometry(sdl, whole, quad, 4, indices, 6);
        SDL_RenderFlush(sdl);
        int differing = 0, farOff = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const Color4B mine = drawn[static_cast<size_t>(y) * w + x];
                if (mine == view->getFramePixel(x, y)) continue;
                ++differing;
                bool beside = false;
                for (int dy = -1; dy <= 1 && !beside; ++dy)
                    for (int dx = -1; dx <= 1 && !beside; ++dx)
                        beside = x + dx >= 0 && x + dx < w && y + dy >= 0 && y + dy < h &&
                                 view->getFramePixel(x + dx, y + dy) == mine;
                if (!beside) ++farOff;
            }
        EXPECT_EQ(farOff, 0) << "a texel more than a pixel from where SDL puts it";
        if (c.exact) {
            EXPECT_EQ(differing, 0);
        }
        EXPECT_LT(differing, w * h / 50);
    }
    SDL_DestroyTexture(whole);
}
