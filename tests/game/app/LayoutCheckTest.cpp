// The layout check of `expect layout` on small screens made for it: each kind of fault is found, the marks a
// screen sets take away only what they say, and what lies under a popup or scrolled out of a list is left alone.
#include "GameTest.h"

#include "app/LayoutCheck.h"
#include "ui/LayerPopUpCommon.h"
#include "ui/LayoutMarks.h"
#include "ui/NodeButton.h"

#include "engine/scene/ClippingNode.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"

using engine::Label;
using engine::Node;
using engine::Vec2;

namespace {

class LayoutCheckTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        scene = runScene();
        page = engine::Layer::create();
        scene->addChild(page);
    }
    Label* label(Node* parent, const char* text, const Vec2& at) {
        Label* made = Label::createWithTTF(text, "font/BM-HANNA.ttf", 24);
        made->setPosition(at);
        parent->addChild(made);
        return made;
    }
    std::vector<std::string> faults() const { return LayoutCheck::faults(scene); }
    // Whether one fault names `what`.
    bool found(const std::string& what) const {
        for (const std::string& fault : faults())
            if (fault.find(what) != std::string::npos) return true;
        return false;
    }

    engine::Scene* scene = nullptr;
    engine::Layer* page = nullptr;
};

TEST_F(LayoutCheckTest, AScreenWithNothingWrongHasNoFault) {
    engine::Sprite* panel = engine::Sprite::create("common/pop_up_0.png");
    panel->setScale(4);
    panel->setPosition(270, 480);
    page->addChild(panel);
    label(panel, "안녕", Vec2(30, 30));
    label(page, "첫째 줄", Vec2(270, 800));
    label(page, "둘째 줄", Vec2(270, 760));
    EXPECT_TRUE(faults().empty()) << faults().front();
}

TEST_F(LayoutCheckTest, ALabelOffTheScreenUnlessItRunsFree) {
    Label* ticker = label(page, "소식이 화면 끝을 넘어 흘러갑니다", Vec2(530, 900));
    EXPECT_TRUE(found("runs off the screen"));
    LayoutMarks::runsFree(ticker);
    EXPECT_TRUE(faults().empty());
    // Wholly off the screen it is not shown at all.
    label(page, "멀리", Vec2(900, 480));
    EXPECT_TRUE(faults().empty());
}

TEST_F(LayoutCheckTest, ALabelOffItsPanelUnlessItStandsBeside) {
    engine::Sprite* panel = engine::Sprite::create("common/pop_up_0.png"); // 60 × 60
    panel->setPosition(270, 480);
    page->addChild(panel);
    Label* tip = label(panel, "패널보다 긴 글", Vec2(30, -40));
    EXPECT_TRUE(found("runs off its panel"));
    LayoutMarks::standsBeside(tip);
    EXPECT_TRUE(faults().empty());
}

TEST_F(LayoutCheckTest, OverlappingLabelsUnlessOneSitsOnTheOther) {
    label(page, "겹친 글", Vec2(270, 480));
    Label* count = label(page, "99", Vec2(280, 485));
    EXPECT_TRUE(found("overlap"));
    LayoutMarks::sitsOn(count);
    EXPECT_TRUE(faults().empty());
    // Two lines one above the other only touch: no fault.
    label(page, "위", Vec2(100, 300));
    label(page, "아래", Vec2(100, 300 - count->getContentSize().height));
    EXPECT_TRUE(faults().empty()) << faults().front();
}

TEST_F(LayoutCheckTest, AMissingPicture) {
    engine::Sprite* sprite = engine::Sprite::create("sprite/no_such_picture.png");
    sprite->setPosition(270, 480);
    page->addChild(sprite);
    EXPECT_TRUE(found("missing picture \"sprite/no_such_picture.png\""));
    sprite->setVisible(false);
    EXPECT_TRUE(faults().empty());
}

TEST_F(LayoutCheckTest, AButtonUnderAnotherOrOffTheScreen) {
    auto button = [this](const Vec2& at) {
        NodeButton* made = NodeButton::create(
            "sprite/btn_1.png", [] {}, nullptr, 0);
        made->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
        made->setPosition(at);
        page->addChild(made);
        return made;
    };
    button(Vec2(270, 480));
    EXPECT_TRUE(faults().empty());
    NodeButton* over = button(Vec2(280, 485));
    EXPECT_TRUE(found("lies under the button"));
    over->setPosition(270, 300);
    EXPECT_TRUE(faults().empty());
    over->setPosition(560, 300);
    EXPECT_TRUE(found("middle lies off the screen"));
}

// An open popup is the screen the player deals with: the page dimmed under it is not held to the check, and its
// buttons are not reachable.
TEST_F(LayoutCheckTest, UnderAnOpenPopupThePageIsLeftAlone) {
    label(page, "겹친 글", Vec2(270, 700));
    label(page, "겹친 글", Vec2(275, 705));
    ASSERT_FALSE(faults().empty());
    LayerPopUpCommon* dialog = LayerPopUpCommon::create();
    dialog->retain();
    dialog->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    dialog->setPosition(270, 480);
    ASSERT_TRUE(dialog->openPopUp("알림", nullptr));
    frames(10);
    EXPECT_TRUE(faults().empty()) << faults().front();
    dialog->closePopUpNow();
    EXPECT_FALSE(faults().empty());
    dialog->release();
}

TEST_F(LayoutCheckTest, WhatAListCutsAwayIsNotShown) {
    Node* stencil = Node::create();
    stencil->setContentSize(engine::Size(200, 100));
    stencil->setPosition(100, 400);
    engine::ClippingNode* clip = engine::ClippingNode::create(stencil);
    page->addChild(clip);
    label(clip, "목록 밖으로 밀려난 줄", Vec2(200, 700)); // outside the window
    label(clip, "목록 안의 줄", Vec2(200, 450));
    EXPECT_TRUE(faults().empty()) << faults().front();
}

} // namespace
