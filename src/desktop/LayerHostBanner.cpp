#include "desktop/LayerHostBanner.h"

#include "desktop/LayerHostOverlay.h"

#include "engine/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {
// A slim strip along the top edge: the game keeps its bottom for buttons (the race result's close and
// roulette sit there), and a phone's banner takes space of its own rather than covering them.
constexpr Size kBanner(540, 32);
constexpr float kBannerY = 960 - 32;
} // namespace

bool LayerHostBanner::init() {
    if (!Layer::init()) return false;
    setContentSize(kBanner);
    setPosition(0, kBannerY);
    Sprite* strip = Sprite::create("sprite/host_banner.png");
    strip->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    addChild(strip);
    Label* label = Label::createWithTTF("광고 배너", "font/BM-HANNA.ttf", 20);
    label->setTextColor(Color4B(255, 230, 120, 255));
    label->setPosition(kBanner.width / 2, kBanner.height / 2);
    addChild(label);
    return true;
}

void LayerHostBanner::showOnRunningScene() {
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene || getParent() == scene) return;
    retain();
    if (getParent()) removeFromParent();
    // Just under the host's own overlays.
    scene->addChild(this, LayerHostOverlay::kOverlayZOrder - 1);
    release();
}

void LayerHostBanner::hide() {
    if (getParent()) removeFromParent();
}
