/*
 * Spins a wheel picture under a fixed pin so that it stops on a segment chosen beforehand.
 * playRoulette records the winner and locks the wheel through `state`; rotateRoulette turns only
 * the disc, and the end of its action reports the result and unlocks it.
 */
#include "race/NodeRoulette.h"

#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/scene/Sprite.h"
#include "race/LayerPopUpRoulette.h"
#include "ui/GameManager.h"
#include "ui/LayerToastMessage.h"

using namespace engine;

namespace {

constexpr const char* kPinPicture = "sprite/roulette_pin.png";
// The pin's point sits just inside the rim of the 360-point wheel.
constexpr float kPinY = 353;
constexpr int kZPin = 3;
// Has to stay a multiple of 360, or the spin would end away from the winner's rest angle.
constexpr float kSpinDegrees = 9 * 360;
constexpr float kSpinSeconds = 3;
constexpr float kSpinEaseRate = 3;
constexpr float kRestSeconds = 0.2f;

} // namespace

NodeRoulette* NodeRoulette::create(const char* image, int segments) {
    auto* node = new NodeRoulette();
    if (node->init(image, segments)) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

bool NodeRoulette::init(const char* image, int segments) {
    // At least one segment is needed because 360 is divided by the count; otherwise create returns
    // null.
    if (!Node::init() || segments < 1) return false;
    state = 0;
    rouletteIndex = 0;
    rouletteDevideNum = segments;

    spriteCircleBackground = Sprite::create(image);
    if (!spriteCircleBackground) return false;
    const Size size = spriteCircleBackground->getContentSize();
    setContentSize(size);
    spriteCircleBackground->setPosition(size.width / 2, size.height / 2);
    // Segment 0 lies just left of the top in the picture; half a segment brings its middle under the pin.
    spriteCircleBackground->setRotation(360.0f / segments / 2);
    addChild(spriteCircleBackground);

    spritePin = Sprite::create(kPinPicture);
    spritePin->setPosition(size.width / 2, kPinY);
    addChild(spritePin, kZPin);

    // Fading the wheel fades the disc and the pin with it.
    setCascadeOpacityEnabled(true);
    return true;
}

void NodeRoulette::playRoulette(int index) {
    if (state == 1) return;
    state = 1;
    rouletteIndex = index;
    rotateRoulette();
}

void NodeRoulette::rotateRoulette() {
    // With 6 segments and index 2 the disc starts at 30 - 120 = -90 degrees and ends at 3150,
    // which is the same angle.
    const float segment = 360.0f / rouletteDevideNum;
    // Whole turns from the winner's rest angle end on it again, whatever the wheel showed before.
    spriteCircleBackground->setRotation(segment / 2 - rouletteIndex * segment);
    spriteCircleBackground->runAction(
        Sequence::create(EaseOut::create(RotateBy::create(kSpinSeconds, kSpinDegrees), kSpinEaseRate),
                         DelayTime::create(kRestSeconds), CallFunc::create([this] {
                             // The state is still 1 during this call, so a playRoulette made from
                             // inside it is ignored.
                             callBackEnd();
                             state = 0;
                         })));
}

void NodeRoulette::callBackEnd() {
    auto* popup = dynamic_cast<LayerPopUpRoulette*>(getParent());
    if (!popup || popup->getRouletteType() != LayerPopUpRoulette::kTypeFinishFail) return;
    GameManager::getInstance()->getLayerToastMessage()->showMessage(LayerPopUpRoulette::getPrize(rouletteIndex).toast);
}
