/*
 * Builds the scene in one pass: each piece is created, configured and handed to its parent, so the
 * scene graph keeps it alive after the function returns. The z order given to addChild, not the
 * order of the calls, decides what covers what, from -10 for the background to 100 for the
 * sparkles. The touch listener outlives the call and works on the scene and the list through the
 * pointers it captured.
 */
#include "DemoScene.h"

#include "engine/engine.h"
#include "engine/scene/Label.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ListView.h"

#include <cstdio>

namespace engine {

namespace {

Label* outlined(const std::string& text, float size) {
    Label* label = Label::createWithTTF(text, "font/BM-HANNA.ttf", size);
    label->enableOutline(Color4B(0, 0, 0, 255), 3);
    return label;
}

} // namespace

Scene* buildDemoScene(ui::ListView*& listOut) {
    Scene* scene = Scene::create();
    Sprite* background = Sprite::create("sprite/bg_0.jpg");
    background->setPosition(Vec2(kDemoWidth / 2, kDemoHeight / 2));
    scene->addChild(background, -10);

    Label* title = outlined("엔진 데모: 달리기 한판!", 44);
    title->setPosition(Vec2(kDemoWidth / 2, 900));
    scene->addChild(title, 5);

    // A dialog panel with its caption.
    Scale9Sprite* panel = Scale9Sprite::create("common/pop_up_0.png", Rect(25, 25, 10, 10));
    panel->setPreferredSize(Size(405, 240));
    panel->setPosition(Vec2(kDemoWidth / 2, 700));
    scene->addChild(panel, 1);
    Label* message = Label::createWithTTF("게임에 필요한 권한을 요청합니다\n모든 권한 요청을 허가 해 주세요.",
                                          "font/BMDOHYEON_ttf.ttf", 22, Size(360, 0), TextHAlignment::CENTER);
    message->setTextColor(Color4B(60, 60, 60, 255));
    message->setPosition(Vec2(405.0f / 2, 150));
    // The panel's children are placed in its own coordinates: x = 405 / 2 = 202.5 is the panel's
    // middle, not the screen's.
    panel->addChild(message);
    Sprite* button = Sprite::create("sprite/btn_8.png");
    button->setPosition(Vec2(405.0f / 2, 55));
    panel->addChild(button);

    // A runner's shadow and a spinning booster, to show rotation and fades.
    for (int i = 0; i < 3; ++i) {
        Sprite* glow = Sprite::create("sprite/character/base/booster.png");
        // The centres fall at x = 120, 270 and 420, evenly spaced around the middle of the
        // 540-wide scene.
        glow->setPosition(Vec2(120 + 150 * i, 500));
        // Both branches of the spawn last 2 seconds, one turn beside two fades of 1 second. A
        // round ends after a full circle and at opacity 255, so the next one starts without a
        // jump.
        glow->runAction(RepeatForever::create(
            Spawn::create(RotateBy::create(2, 360), Sequence::create(FadeTo::create(1, 90), FadeTo::create(1, 255)))));
        scene->addChild(glow, 2);
    }

    ParticleSystem* drift = ParticleSystem::create("particle/particle_texture.plist");
    if (drift) scene->addChild(drift, 50);

    // A list of twenty rows; drag it.
    ui::ListView* list = ui::ListView::create();
    list->setDirection(ui::ScrollView::Direction::VERTICAL);
    list->setBounceEnabled(true);
    list->setContentSize(Size(440, 300));
    list->setPosition(Vec2(50, 60));
    // Twenty rows of 52 with 19 gaps of 6 make 1154, well over the list's height of 300, so there
    // is something to scroll.
    list->setItemsMargin(6);
    for (int i = 1; i <= 20; ++i) {
        ui::Widget* row = ui::Widget::create();
        row->setContentSize(Size(440, 52));
        LayerColor* fill = LayerColor::create(i % 2 ? Color4B(40, 90, 170, 220) : Color4B(30, 60, 120, 220));
        fill->setContentSize(Size(440, 52));
        row->addChild(fill);
        // A Hangul syllable takes three bytes in UTF-8. The longest row, with a two-digit number,
        // needs 43 bytes and the terminator; a longer text would be cut at 63 bytes, perhaps
        // inside a character.
        char text[64];
        std::snprintf(text, sizeof text, "%d번째 줄 — 끌어서 넘겨 보세요", i);
        Label* caption = Label::createWithTTF(text, "font/BMDOHYEON_ttf.ttf", 22);
        caption->setAnchorPoint(Vec2(0, 0.5f));
        caption->setPosition(Vec2(16, 26));
        row->addChild(caption);
        list->pushBackCustomItem(row);
    }
    scene->addChild(list, 10);
    listOut = list;

    // Taps outside the list sparkle.
    auto* listener = EventListenerTouchOneByOne::create();
    // Returning false leaves a touch on the list unclaimed here. Both pointers are captured
    // without a reference, so the list must stay alive as long as this listener is registered.
    listener->onTouchBegan = [scene, list](Touch* touch, Event*) {
        if (list->getBoundingBox().containsPoint(touch->getLocation())) return false;
        if (ParticleSystem* sparkle = ParticleSystem::create("particle/particle_touch.plist")) {
            sparkle->setPosition(touch->getLocation());
            sparkle->setDuration(0.2f);
            // Without this, each tap would leave a spent particle node in the scene.
            sparkle->setAutoRemoveOnFinish(true);
            scene->addChild(sparkle, 100);
        }
        return true;
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, scene);
    return scene;
}

} // namespace engine
