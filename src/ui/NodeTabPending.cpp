/*
 * Builds a fixed-size page with two outlined labels and declines every touch offered to it.
 */
#include "ui/NodeTabPending.h"

#include "engine/scene/Label.h"

using namespace engine;

bool NodeTabPending::init(const std::string& title) {
    if (!Node::init()) return false;
    setContentSize(Size(540, 800));
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    Label* name = Label::createWithTTF(title, "font/BM-HANNA.ttf", 40);
    name->enableOutline(Color4B(4, 75, 137, 255), 3);
    // The two lines sit 30 points above and below the page's middle height, 800 / 2 = 400.
    name->setPosition(270, 430);
    addChild(name);
    Label* pending = Label::createWithTTF("준비 중", "font/BM-HANNA.ttf", 30);
    pending->enableOutline(Color4B(4, 75, 137, 255), 3);
    pending->setPosition(270, 370);
    addChild(pending);
    return true;
}

bool NodeTabPending::onTouchBegan(Touch*, Event*) { return false; }
