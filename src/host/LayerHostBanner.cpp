/*
 * Builds a fixed-size strip with a centred label and moves it to whichever scene is running; with
 * no scene, or when already there, nothing changes.
 */
#include "host/LayerHostBanner.h"

#include "host/LayerHostOverlay.h"

#include "engine/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {
constexpr Size kBanner(540, 84);
} // namespace

bool LayerHostBanner::init() {
    if (!Layer::init()) return false;
    setContentSize(kBanner);
    addChild(LayerColor::create(Color4B(40, 40, 48, 230), kBanner.width, kBanner.height));
    Label* label = Label::createWithTTF("광고 배너", "font/BM-HANNA.ttf", 26);
    label->setTextColor(Color4B(255, 230, 120, 255));
    label->setPosition(kBanner.width / 2, kBanner.height / 2);
    addChild(label);
    return true;
}

void LayerHostBanner::showOnRunningScene() {
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene || getParent() == scene) return;
    // Leaving the old parent drops that parent's reference, which may be the last one, so this
    // keeps the layer alive until the new scene holds it.
    retain();
    if (getParent()) removeFromParent();
    // Just under the host's own overlays.
    scene->addChild(this, LayerHostOverlay::kOverlayZOrder - 1);
    release();
}

void LayerHostBanner::hide() {
    if (getParent()) removeFromParent();
}
