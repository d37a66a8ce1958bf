#pragma once

#include "GameTest.h"
#include "api/ApplicationManager.h"
#include "ui/NodeButton.h"

#include <string>
#include <vector>

// A running scene, touches handed to the director at once, and the class-wide button flag re-armed so one
// test cannot leave every button of the next one dead.
class UiGameTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        NodeButton::setButtonStateFlag(true);
        ApplicationManager::getInstance()->setIsShowIndicator(false);
        scene = runScene();
    }
    void TearDown() override {
        for (engine::Ref* object : kept) object->release();
        kept.clear();
        GameTest::TearDown();
    }

    // Kept for the whole test, as the game's owners keep their popups.
    template <class T> T* keep(T* object) {
        object->retain();
        kept.push_back(object);
        return object;
    }

    static void touch(engine::EventTouch::Code code, const engine::Vec2& point) {
        engine::Director::getInstance()->handleTouch(code, point);
    }
    static void press(const engine::Vec2& p) { touch(engine::EventTouch::Code::BEGAN, p); }
    static void moveTo(const engine::Vec2& p) { touch(engine::EventTouch::Code::MOVED, p); }
    static void release(const engine::Vec2& p) { touch(engine::EventTouch::Code::ENDED, p); }
    static void tap(const engine::Vec2& p) {
        press(p);
        release(p);
    }

    // The world point at the middle of a node's rectangle.
    static engine::Vec2 middleOf(const engine::Node* node) {
        const engine::Size& size = node->getContentSize();
        return node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
    }

    // A listener on the scene itself, under everything else, that counts the touches that reach it.
    void listenUnderEverything() {
        auto* listener = engine::EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [this](engine::Touch*, engine::Event*) {
            ++touchesBelow;
            return true;
        };
        engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, scene);
    }

    engine::Scene* scene = nullptr;
    int touchesBelow = 0;
    std::vector<engine::Ref*> kept;
};
