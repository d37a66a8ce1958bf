#pragma once

#include "EngineTest.h"
#include "engine/ui/ListView.h"
#include "engine/ui/PageView.h"

// A running scene on the recording view, and touches handed to the director at once (one frame apart when
// the speed matters).
class UiTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        view = engine::HeadlessView::create("ui", engine::Size(540, 960));
        engine::Director::getInstance()->setOpenGLView(view);
        scene = runScene();
    }

    static void touch(engine::EventTouch::Code code, const engine::Vec2& point) {
        engine::Director::getInstance()->handleTouch(code, point);
    }
    static void press(const engine::Vec2& p) { touch(engine::EventTouch::Code::BEGAN, p); }
    static void moveTo(const engine::Vec2& p) { touch(engine::EventTouch::Code::MOVED, p); }
    static void release(const engine::Vec2& p) { touch(engine::EventTouch::Code::ENDED, p); }

    // A mouse wheel at a point: `notches` > 0 away from the user (up), < 0 toward him (down).
    static void wheel(const engine::Vec2& p, float notches) {
        engine::Director::getInstance()->handleScroll(p, engine::Vec2(0, notches));
    }

    // Presses at `from`, moves to `to` in `steps` equal moves one frame apart, keeps still for `hold` frames
    // (0: a throw) and lets go.
    static void drag(const engine::Vec2& from, const engine::Vec2& to, int steps, int hold) {
        press(from);
        frames(1);
        for (int i = 1; i <= steps; ++i) {
            moveTo(from + (to - from) * (static_cast<float>(i) / steps));
            frames(1);
        }
        frames(hold);
        release(to);
    }

    // A plain widget of the given size, for items and pages.
    static engine::ui::Widget* box(float width, float height) {
        auto* widget = engine::ui::Widget::create();
        widget->setContentSize(engine::Size(width, height));
        return widget;
    }

    static float worldLeft(const engine::Node* node) { return node->convertToWorldSpace(engine::Vec2::ZERO).x; }
    static float worldTop(const engine::Node* node) {
        return node->convertToWorldSpace(engine::Vec2(0, node->getContentSize().height)).y;
    }

    engine::HeadlessView* view = nullptr;
    engine::Scene* scene = nullptr;
};
