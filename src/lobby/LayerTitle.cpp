#include "lobby/LayerTitle.h"

#include "data/UserData.h"

#include "engine/scene/Label.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"

#include <cstdio>

using engine::Vec2;

bool LayerTitle::init() {
    if (!engine::Layer::init()) return false;
    setContentSize(engine::Size(540, 960));

    engine::Sprite* background = engine::Sprite::create("sprite/ui_intro_background.jpg");
    background->setPosition(Vec2(270, 480));
    addChild(background, 0);
    if (engine::ParticleSystem* drift = engine::ParticleSystem::create("particle/particle_texture.plist"))
        addChild(drift, 999);

    char version[32];
    std::snprintf(version, sizeof version, "v%s", UserData::getInstance()->getApplicationVersion().c_str());
    engine::Label* label = engine::Label::createWithTTF(version, "font/BM-HANNA.ttf", 18);
    label->setTextColor(engine::Color4B(255, 255, 255, 255));
    label->enableOutline(engine::Color4B(0, 0, 0, 255), 1);
    label->setAnchorPoint(Vec2(1, 0));
    label->setPosition(Vec2(528, 32));
    addChild(label, 3);
    return true;
}
