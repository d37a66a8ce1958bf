/*
 * Builds a runner from stacked sprites that follow the look in its player info, and animates it
 * both outside races and on the track. In a race, frameLoopMove() turns reported distances into
 * timed moves, frameLoop() steps the legs and spots the finish, and after a glide to y 480
 * frameLoopEnd() slows the runner down. The player's own figure also scrolls the track the
 * opposite way, by the same amount or over the same time. The crouch of readyToRun() must come
 * before startRunningAnimation(), which lifts the figure by the 7 points the crouch took away.
 */
#include "race/NodeCharacter.h"

#include "data/DataBase.h"
#include "data/UserData.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/scene/Label.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "race/NodeBackground.h"
#include "ui/GameManager.h"
#include "util/CommonUtil.h"

#include <algorithm>

using engine::Vec2;

namespace {
// Keys under which the loops are scheduled and the particle is added; stopping or replacing one
// needs the same string.
const char* const kFrameLoop = "frameLoop";
const char* const kFrameLoopMove = "frameLoopMove";
const char* const kFrameLoopEnd = "frameLoopEnd";
const char* const kBoosterParticle = "boosterParticle";

const char* const kShadow = "sprite/character/base/shadow.png";
const char* const kBooster = "sprite/character/base/booster.png";
const char* const kMonitor = "sprite/character/ai/monitor.png";
// A negative id that still shows a picture, unlike other negative decoration ids, which mean an
// empty slot.
constexpr int kAiDecoID = -1000;

// Hidden pictures kept in the slots that hold nothing, so equipping later only swaps the picture.
const char* const kHairPlaceholder = "sprite/character/12.png";
// A look whose face is not known yet (-1, as a new figure's is until its look is copied in) shows no face.
const char* const kFacePlaceholder = "sprite/character/14.png";
const char* const kHeadPlaceholder = "sprite/character/1.png";
const char* const kDecoPlaceholder = "sprite/character/4.png";
// Draw order of an empty slot, and of an item that the equipment table does not know.
constexpr int kHairZ = 2, kHeadZ = 3, kDecoZ = 4;

// For example, part "pants" and number 1 give "sprite/character/base/pants_1.png".
std::string basePicture(const char* part, int number) {
    return "sprite/character/base/" + std::string(part) + "_" + std::to_string(number) + ".png";
}
std::string itemPicture(int id) {
    return "sprite/character/" + std::to_string(id) + ".png";
}

// An unknown code gives white, which leaves the picture's own colours unchanged. The lookup uses
// find() so that a missing code does not add an entry to the shared table.
engine::Color3B colourOf(std::map<int, engine::Color3B>* table, int code) {
    auto it = table->find(code);
    return it == table->end() ? engine::Color3B::WHITE : it->second;
}

int itemZOrder(int equipID, int fallback) {
    ObjectEquipDB* item = DataBase::getInstance()->getMapEquipDB()->at(equipID);
    return item ? item->getEquipZOrder() : fallback;
}

// Seconds of booster every figure shows: this device's member's duration, items included.
float localBoosterDuration() {
    ObjectMemberData* member = UserData::getInstance()->getObjectMemberData();
    return member ? member->getBoosterDurationPlusItem() : 0;
}

// Time between two leg swaps of a server-driven runner, by running speed (points per 1/60 s).
float legSwapThreshold(float v) {
    // frameLoopMove() compares this limit with running speed times elapsed time, not with seconds
    // alone. At speed 0.3 a 0.2 s tick adds 0.06, so the limit of 0.075 is passed on the second
    // tick; at speed 6 one tick adds 1.2 and passes 0.6 at once.
    if (v <= 0.5f) return 0.075f;
    if (v <= 1) return 0.1f;
    if (v <= 2) return 0.2f;
    if (v <= 4) return 0.4f;
    if (v <= 7) return 0.6f;
    if (v <= 10) return 0.8f;
    if (v <= 15) return 0.9f;
    return 1.0f;
}
} // namespace

// The new figure is autoreleased, so the caller has to retain it or add it to a parent. A failed
// init(), for instance with null info, deletes it and returns null.
NodeCharacter* NodeCharacter::create(ObjectPlayerInfo* info) {
    auto* node = new NodeCharacter();
    if (node->init(info)) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

bool NodeCharacter::init(ObjectPlayerInfo* info) {
    if (!engine::Node::init() || !info) return false;
    objectPlayerInfo = info;
    setCascadeOpacityEnabled(true);
    characterPose = POSE_STAND;

    spriteShadow = addLayer(kShadow, -10);
    spritePants = addLayer(pantsPicture(POSE_STAND), -1);
    spriteShirts = addLayer(basePicture("shirts", 0), -1);
    spriteSkin = addLayer(basePicture("skin", 0), 0);
    spriteFace = addLayer(info->getFaceID() >= 0 ? itemPicture(info->getFaceID()) : kFacePlaceholder, 1);
    spriteHair = addLayer(kHairPlaceholder, kHairZ);
    spriteHead = addLayer(kHeadPlaceholder, kHeadZ);
    spriteDeco = addLayer(kDecoPlaceholder, kDecoZ);
    // The size comes from the standing pants and is not changed with later pictures; its width
    // centres the shadow, the name and the booster.
    setContentSize(spritePants->getContentSize());
    const float w = getContentSize().width;

    spriteShadow->setAnchorPoint(Vec2(0.5f, 0.5f));
    spriteShadow->setPosition(w / 2, 0);

    labelNickName = engine::Label::createWithTTF(info->getNickName(), kFontFile, 16);
    labelNickName->enableShadow(engine::Color4B::BLACK, engine::Size(2, -2));
    labelNickName->setAnchorPoint(Vec2(0.5f, 0.5f));
    labelNickName->setPosition(w / 2, 0);
    addChild(labelNickName, 10);

    spriteBooster = engine::Sprite::create(kBooster);
    spriteBooster->setAnchorPoint(Vec2(0.5f, 0));
    spriteBooster->setPosition(w / 2, 0);
    spriteBooster->setVisible(false);
    addChild(spriteBooster, 100);

    animationState = false;
    animationSpeed = 0;
    moveYPos = 0;
    beforeYPos = 0;
    moveState = 0;
    isBooster = false;
    endRandomValue = 0;
    // Comes last because it works on the sprites made above: it sets the tints, hides the empty
    // slots and applies the items' draw order.
    updateCharacterImage();
    return true;
}

// The sprite starts without a picture, since setLayerPicture() both loads the file and derives the
// position from its size. Cascading opacity lets the layers fade together with the figure.
engine::Sprite* NodeCharacter::addLayer(const std::string& file, int z) {
    auto* layer = engine::Sprite::create();
    layer->setAnchorPoint(Vec2(0.5f, 0.5f));
    layer->setCascadeOpacityEnabled(true);
    setLayerPicture(layer, file);
    addChild(layer, z);
    return layer;
}

// Places the layer so that its left edge is at 0 and its bottom edge at -12: a picture of 100 by
// 120 gets its centre at (50, 48). The position is reset even when the file stays the same, so
// callers that want to keep a shifted layer save its position first and put it back afterwards.
void NodeCharacter::setLayerPicture(engine::Sprite* layer, const std::string& file) {
    if (layer->getFileName() != file) layer->setTexture(file);
    const engine::Size& size = layer->getContentSize();
    layer->setPosition(size.width / 2, size.height / 2 - 12);
}

// Takes back the shift that a crouch gave the pants, without touching their picture.
void NodeCharacter::resetPantsPlace() {
    const engine::Size& size = spritePants->getContentSize();
    spritePants->setPosition(size.width / 2, size.height / 2 - 12);
}

// An id of 0 or more is an item with one picture for both poses. A negative id is a colour code,
// and the plain pants then have a running picture (1) and a standing one (0).
std::string NodeCharacter::pantsPicture(POSE pose) const {
    const int pantsID = objectPlayerInfo->getPantsID();
    if (pantsID >= 0) return basePicture("pants", pantsID);
    return basePicture("pants", pose == POSE_RUN ? 1 : 0);
}

// Negative ids are looked up as colours. Items are set to white explicitly, because the sprite may
// still carry the tint of the plain pants worn before.
void NodeCharacter::applyPantsTint() {
    const int pantsID = objectPlayerInfo->getPantsID();
    spritePants->setColor(pantsID < 0 ? colourOf(DataBase::getInstance()->getMapColorCodeShirtsAndPants(), pantsID)
                                      : engine::Color3B::WHITE);
}

void NodeCharacter::updateCharacterImage() {
    if (!objectPlayerInfo) return;
    ObjectPlayerInfo* info = objectPlayerInfo;
    DataBase* db = DataBase::getInstance();

    // The pants keep their place: a crouch or a run may have moved them.
    const Vec2 pantsAt = spritePants->getPosition();
    setLayerPicture(spritePants, pantsPicture(characterPose));
    spritePants->setPosition(pantsAt);
    applyPantsTint();

    const int shirtsID = info->getShirtsID();
    // A negative id means the plain shirt, picture 0, coloured on the next line by that same id.
    setLayerPicture(spriteShirts, basePicture("shirts", shirtsID < 0 ? 0 : shirtsID));
    spriteShirts->setColor(shirtsID < 0 ? colourOf(db->getMapColorCodeShirtsAndPants(), shirtsID)
                                        : engine::Color3B::WHITE);

    setLayerPicture(spriteSkin, basePicture("skin", characterPose == POSE_RUN ? 1 : 0));
    spriteSkin->setColor(colourOf(db->getMapColorCodeSkin(), info->getSkinID()));

    const int faceID = info->getFaceID();
    setLayerPicture(spriteFace, faceID >= 0 ? itemPicture(faceID) : kFacePlaceholder);
    spriteFace->setVisible(faceID >= 0);

    const int hairID = info->getHairID();
    setLayerPicture(spriteHair, hairID >= 0 ? itemPicture(hairID) : kHairPlaceholder);
    spriteHair->setVisible(hairID >= 0);
    // An item may bring its own draw order, so emptying the slot has to put the default back.
    reorderChild(spriteHair, hairID >= 0 ? itemZOrder(hairID, kHairZ) : kHairZ);

    const int headID = info->getHeadID();
    setLayerPicture(spriteHead, headID >= 0 ? itemPicture(headID) : kHeadPlaceholder);
    spriteHead->setVisible(headID >= 0);
    reorderChild(spriteHead, headID >= 0 ? itemZOrder(headID, kHeadZ) : kHeadZ);

    const int decoID = info->getDecoID();
    // Has to be tested before the general negative case, which would hide the decoration.
    if (decoID == kAiDecoID) {
        setLayerPicture(spriteDeco, kMonitor);
        spriteDeco->setVisible(true);
        reorderChild(spriteDeco, kDecoZ);
    } else if (decoID < 0) {
        setLayerPicture(spriteDeco, kDecoPlaceholder);
        spriteDeco->setVisible(false);
        reorderChild(spriteDeco, kDecoZ);
    } else {
        setLayerPicture(spriteDeco, itemPicture(decoID));
        spriteDeco->setVisible(true);
        reorderChild(spriteDeco, itemZOrder(decoID, kDecoZ));
    }
}

void NodeCharacter::chracterPose(POSE pose) {
    // Stored because updateCharacterImage() later chooses the pants and skin pictures by it.
    characterPose = pose;
    if (!objectPlayerInfo) return;
    // setLayerPicture() would move the pants back to their default place, so the position is saved
    // and restored; the skin below gets the same treatment.
    const Vec2 pantsAt = spritePants->getPosition();
    setLayerPicture(spritePants, pantsPicture(pose));
    spritePants->setPosition(pantsAt);
    applyPantsTint();
    const Vec2 skinAt = spriteSkin->getPosition();
    setLayerPicture(spriteSkin, basePicture("skin", pose == POSE_RUN ? 1 : 0));
    spriteSkin->setPosition(skinAt);
}

// ---- outside races ----

void NodeCharacter::startRunLoop(float pause) {
    // The loop runs as an action of the pants although it moves the whole figure. Stopping the
    // pants' actions therefore ends it, and moves running on the figure itself are left alone.
    chracterPose(POSE_RUN);
    spritePants->stopAllActions();
    resetPantsPlace();
    // The old loop may have been stopped while the figure was lifted. Without taking that point
    // back, each such restart would leave the figure one point higher.
    if (runBob != 0) {
        setPositionY(getPositionY() - runBob);
        runBob = 0;
    }
    // The height changes by a relative point and runBob records it, so the lift can be undone
    // wherever the figure has moved to meanwhile.
    auto* up = engine::CallFunc::create([this] {
        setPositionY(getPositionY() + 1);
        runBob = 1;
        spritePants->setFlippedX(true);
        spriteSkin->setFlippedX(false);
    });
    auto* down = engine::CallFunc::create([this] {
        setPositionY(getPositionY() - 1);
        runBob = 0;
        spritePants->setFlippedX(false);
        spriteSkin->setFlippedX(true);
    });
    spritePants->runAction(engine::RepeatForever::create(
        engine::Sequence::create(up, engine::DelayTime::create(pause), down, engine::DelayTime::create(pause))));
}

// Two pauses of 0.125 s make one left-right cycle, about four cycles a second.
void NodeCharacter::startRunAction() {
    startRunLoop(0.125f);
}

// Here a cycle takes 0.15 s, between six and seven a second.
void NodeCharacter::startRunActionFast() {
    startRunLoop(0.075f);
}

// Ends the loop but leaves the running pictures in place; chracterPose() changes those.
void NodeCharacter::stopRunAction() {
    spritePants->stopAllActions();
    resetPantsPlace();
    // Stopped between the lift and the drop: do not leave the figure floating.
    if (runBob != 0) {
        setPositionY(getPositionY() - runBob);
        runBob = 0;
    }
}

void NodeCharacter::startJumpAction() {
    chracterPose(POSE_STAND);
    // The ground height is taken without the run's lift: at 201 with a lift of 1 it is 200. When a
    // jump is already under way the stored height is kept, since the present one may be in
    // mid-air.
    if (!jumping) jumpBaseY = getPositionY() - runBob;
    stopAllActions();
    spritePants->stopAllActions();
    runBob = 0;
    setPositionY(jumpBaseY);
    jumping = true;

    // Builds the step that puts on the airborne pictures. Pants and skin are mirrored opposite to
    // each other, and the two jumps of the loop use opposite sides.
    auto frame = [this](bool flipSkin) {
        return engine::CallFunc::create([this, flipSkin] {
            const Vec2 skinAt = spriteSkin->getPosition();
            setLayerPicture(spriteSkin, basePicture("skin", 2));
            spriteSkin->setPosition(skinAt);
            spriteSkin->setFlippedX(flipSkin);
            // The airborne legs are the running pair (item pants stay the item).
            const Vec2 pantsAt = spritePants->getPosition();
            setLayerPicture(spritePants, pantsPicture(POSE_RUN));
            spritePants->setPosition(pantsAt);
            spritePants->setFlippedX(!flipSkin);
        });
    };
    // Factories rather than finished actions, because the sequence contains two jumps and each
    // needs action objects of its own.
    auto rise = [] { return engine::EaseOut::create(engine::MoveBy::create(0.5f, Vec2(0, 30)), 2); };
    auto fall = [] { return engine::EaseIn::create(engine::MoveBy::create(0.5f, Vec2(0, -30)), 2); };
    auto land = [this] { return engine::CallFunc::create([this] { chracterPose(POSE_STAND); }); };
    // One jump takes 0.5 s up, 0.5 s down and 0.5 s of rest; the loop holds two of them, one for
    // each leg.
    runAction(engine::RepeatForever::create(
        engine::Sequence::create({frame(false), rise(), fall(), land(), engine::DelayTime::create(0.5f), frame(true),
                                  rise(), fall(), land(), engine::DelayTime::create(0.5f)})));

    // The shadow stays on the ground and shrinks while the figure is up.
    spriteShadow->stopAllActions();
    // The shadow is a child and would rise with the figure, so it moves 30 points the other way
    // with the same easing. Its cycle is also 1.5 s; changing one of the two timings without the
    // other would pull the shadow off the ground.
    spriteShadow->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::EaseOut::create(
            engine::Spawn::create(engine::MoveBy::create(0.5f, Vec2(0, -30)), engine::ScaleTo::create(0.5f, 0.8f)), 2),
        engine::EaseIn::create(
            engine::Spawn::create(engine::MoveBy::create(0.5f, Vec2(0, 30)), engine::ScaleTo::create(0.5f, 1)), 2),
        engine::DelayTime::create(0.5f))));
}

void NodeCharacter::stopJumpAction() {
    stopAllActions();
    spritePants->stopAllActions();
    spriteShadow->stopAllActions();
    // The stored height means something only during a jump, so a call without one leaves the
    // figure where it stands.
    if (jumping) setPositionY(jumpBaseY);
    jumping = false;
    spriteShadow->setPosition(getContentSize().width / 2, 0);
    spriteShadow->setScale(1);
    chracterPose(POSE_STAND);
}

// ---- races ----

NodeBackground* NodeCharacter::track() const {
    // Null when the figure's parent is not a race track, so the race loops check the result before
    // using it.
    return dynamic_cast<NodeBackground*>(getParent());
}

// Compares member ids, and is false when either the figure's info or the member data is missing.
// The figure that matches is the one the track scrolls with.
bool NodeCharacter::isOwnFigure() const {
    ObjectMemberData* member = UserData::getInstance()->getObjectMemberData();
    return objectPlayerInfo && member && objectPlayerInfo->getMemberUID() == member->getMemberUID();
}

// Shows the running legs but leaves characterPose as it was; startRunningAnimation() sets the
// pose.
void NodeCharacter::readyToRun() {
    stopAllActions();
    spritePants->stopAllActions();
    const Vec2 pantsAt = spritePants->getPosition();
    setLayerPicture(spritePants, pantsPicture(POSE_RUN));
    spritePants->setPosition(pantsAt);
    applyPantsTint();
    // The body sinks while the legs stay put.
    runAction(engine::MoveBy::create(0.5f, Vec2(0, -7)));
    // Moves against the body by the same 7 points over the same time, so the legs keep their place
    // on the track.
    spritePants->runAction(engine::MoveBy::create(0.5f, Vec2(0, 7)));
    spriteShadow->runAction(engine::MoveTo::create(0.5f, Vec2(getContentSize().width / 2, 7)));
}

// Adds the 7 points without checking for a crouch, so it expects one that has run its full 0.5 s.
// After half a crouch (3.5 points down) the figure would end 3.5 points above its old height.
void NodeCharacter::readyReset() {
    stopAllActions();
    spritePants->stopAllActions();
    spriteShadow->stopAllActions();
    setPositionY(getPositionY() + 7);
    resetPantsPlace();
    spriteShadow->setPosition(getContentSize().width / 2, 0);
}

void NodeCharacter::startRunningAnimation() {
    // Removes a loop left from an earlier start before the new one is scheduled under the same
    // key.
    unschedule(kFrameLoop);
    readyReset();
    // Read after readyReset(), so the first step is measured from the standing height and not from
    // the crouch.
    beforeYPos = static_cast<int>(getPositionY());
    chracterPose(POSE_RUN);
    schedule([this](float dt) { frameLoop(dt); }, kFrameLoop);
}

// Moves already running on the figure go on; what stops is the stepping and the check for the
// finish.
void NodeCharacter::stopRunningAnimation() {
    unschedule(kFrameLoop);
}

void NodeCharacter::swapLegs() {
    spritePants->setFlippedX(!animationState);
    spriteSkin->setFlippedX(animationState);
    // The puff is placed by animationState, so it has to come before the flag changes to match the
    // leg that was in front.
    effectSmoke();
    animationState = !animationState;
}

void NodeCharacter::frameLoop(float) {
    NodeBackground* background = track();
    if (!objectPlayerInfo || !background) return;

    // A step every 60 points run; the figure bobs one point with the leg in front.
    const float y = getPositionY();
    // Runners move towards smaller y, so the distance run is the old height minus the new one.
    // From 5000 the next step comes at 4939, for example, and counting restarts there.
    if (y > 0 && static_cast<float>(beforeYPos) - y > 60) {
        beforeYPos = static_cast<int>(y);
        const bool wasForward = animationState;
        swapLegs();
        // Up on one step and down on the next, so the bob cancels out over two steps.
        setPositionY(getPositionY() + (wasForward ? -1.0f : 1.0f));
    }

    // moveState lets the glide start once; later frames still find the distance reached but skip
    // this block.
    if (objectPlayerInfo->getDistance() >= background->getTotalDistance() && moveState == 0) {
        moveState = 1;
        // Glide to the finish position (480) at the last speed; a runner reported standing glides as if at 1.
        const float reported = objectPlayerInfo->getRunningSpeed();
        const float v = reported > 0 ? reported : 1.0f;
        // Speed is in points per 1/60 s: from y 960 at speed 8 the 480 points take 60 frames,
        // about 1 s. A figure already below 480 gets a duration of 0 instead of a negative one.
        const float duration =
            std::max(0.0f, static_cast<float>(static_cast<int>(getPositionY() - 480)) / v * 0.016667f);
        // The track scrolls to its end position in the same time as the glide, so the two arrive
        // together.
        if (isOwnFigure())
            background->replaceActionMove(engine::MoveTo::create(
                duration, Vec2(background->getPositionX(), static_cast<float>(background->getBackgroundHight()))));
        // Ends the last server-driven move, which would otherwise pull against the glide.
        // frameLoopMove() may keep ticking, but starts no new move once the full distance is
        // reached.
        stopAllActions();
        runAction(engine::Sequence::create(engine::MoveTo::create(duration, Vec2(getPositionX(), 480)),
                                           engine::CallFunc::create([this] { startframeLoopEnd(); })));
    }
}

void NodeCharacter::startFrameLoopMove() {
    unschedule(kFrameLoopMove);
    // Five checks a second are made for a new distance; the timed moves fill in the motion between
    // them.
    schedule([this](float dt) { frameLoopMove(dt); }, 0.2f, kFrameLoopMove);
}

void NodeCharacter::stopFrameLoopMove() {
    unschedule(kFrameLoopMove);
}

void NodeCharacter::frameLoopMove(float dt) {
    NodeBackground* background = track();
    if (!objectPlayerInfo || !background) return;

    const int d = objectPlayerInfo->getDistance();
    if (d < background->getTotalDistance()) {
        const float target = background->getCharacterRealPositionY(static_cast<float>(d));
        // A move starts when the reported distance has changed, so an unchanged report does not
        // restart the one in progress.
        if (target != moveYPos) {
            moveYPos = target;
            // Both times are in milliseconds: a target 1500 ms ahead of the server's clock gives a
            // move of 1.5 s. When the time has already passed, no move starts and the figure waits
            // for the next changed distance.
            const float t = static_cast<float>(objectPlayerInfo->getTargetTime() -
                                               GameManager::getInstance()->getCurrentServerTime()) /
                            1000.0f;
            if (t > 0) {
                // The track rises by as much as the figure descends. When the figure goes from
                // 5000 to 4900, the track moves up 100 in the same time, and the figure keeps its
                // height on the screen.
                if (isOwnFigure())
                    background->replaceActionMove(engine::MoveTo::create(
                        t, Vec2(background->getPositionX(), background->getPositionY() + (getPositionY() - target))));
                stopAllActions();
                runAction(engine::MoveTo::create(t, Vec2(getPositionX(), target)));
            }
        }
    }

    // Runners further ahead draw over those behind.
    const int z = d / 10 > 1 ? d + 1 : 1;
    // The integer division leaves distances below 20 at order 1; from there the order is the
    // distance plus one, so 25 gives 26. Reordering goes through the parent, where there is one,
    // and is skipped when the value has not changed.
    if (z != getLocalZOrder()) {
        if (getParent())
            getParent()->reorderChild(this, z);
        else
            setLocalZOrder(z);
    }

    const float v = objectPlayerInfo->getRunningSpeed();
    if (v > 0) animationSpeed += v * dt;
    // What was collected beyond the limit is dropped, so a tick makes at most one swap however
    // fast the runner is.
    if (animationSpeed >= legSwapThreshold(v)) {
        animationSpeed = 0;
        // The swap puffs with the old leg in front, then once more with the new one.
        swapLegs();
        effectSmoke();
    }
}

void NodeCharacter::startframeLoopEnd() {
    // Chosen once per finish, so the whole slowdown uses one factor; a positive fixedEndFactor
    // replaces the random one.
    endRandomValue = fixedEndFactor > 0 ? fixedEndFactor : CommonUtil::getRandomMinAndMax(0.92f, 0.96f);
    unschedule(kFrameLoopEnd);
    schedule([this](float dt) { frameLoopEnd(dt); }, kFrameLoopEnd);
}

// The loop does not end by itself: once the speed is 0 it keeps running without moving anything
// until this is called.
void NodeCharacter::stopframeLoopEnd() {
    unschedule(kFrameLoopEnd);
}

void NodeCharacter::frameLoopEnd(float) {
    if (!objectPlayerInfo) return;
    NodeBackground* background = track();
    // Passing null slows the figure alone; the track goes along for the player's own figure.
    slowDownStep(endRandomValue, background && isOwnFigure() ? background : nullptr);
}

void NodeCharacter::slowDownStep(float factor, NodeBackground* follow) {
    // At speed 10 and factor 0.94 the next speed is 9.39. The fixed 0.01 brings the runner to a
    // real stop, since multiplying alone would just keep shrinking the speed.
    float v = objectPlayerInfo->getRunningSpeed() * factor - 0.01f;
    ObjectMemberData* member = UserData::getInstance()->getObjectMemberData();
    if (v < 0)
        v = 0;
    else if (member && v > member->getMaxSpeedPlusItem())
        v = member->getMaxSpeedPlusItem();
    objectPlayerInfo->setRunningSpeed(v);
    // The step is one call's worth of points, not scaled by elapsed time. The followed track moves
    // up by the same v, which holds the figure still on the screen.
    setPositionY(getPositionY() - v);
    if (follow) follow->setPositionY(follow->getPositionY() + v);
}

void NodeCharacter::effectBooster() {
    effectBooster(localBoosterDuration());
}

void NodeCharacter::effectBooster(float d) {
    const float w = getContentSize().width;
    // Also cancels the timer that an earlier booster without a particle left on this sprite, which
    // would switch the new one off too soon.
    spriteBooster->stopAllActions();
    spriteBooster->setOpacity(0);
    spriteBooster->setVisible(true);
    isBooster = true;
    // The picture lasts the duration plus 0.6 s of fading, while isBooster goes off after the
    // duration plus 0.4 s. With 3 s that means 3.6 s and 3.4 s.
    spriteBooster->runAction(engine::Sequence::create(engine::FadeIn::create(0.3f), engine::DelayTime::create(d),
                                                      engine::FadeOut::create(0.3f), engine::Hide::create()));

    // A booster fired again restarts the effect: the earlier particle must not end the new one early.
    removeChildByName(kBoosterParticle);
    auto* boosterOff = engine::CallFunc::create([this] { setIsBooster(false); });
    engine::ParticleSystem* particle = engine::ParticleSystem::create("particle/particle_booster.plist");
    if (!particle) {
        // Without its particle the booster still ends on time.
        spriteBooster->runAction(engine::Sequence::create(engine::DelayTime::create(d + 0.4f), boosterOff));
        return;
    }
    particle->setPosition(w / 2, 0);
    particle->setVisible(false);
    addChild(particle, 100, kBoosterParticle);
    // The switch-off runs on the particle, so removing the particle by name also cancels its
    // pending switch-off. The particle removes itself as the last step.
    particle->runAction(
        engine::Sequence::create({engine::DelayTime::create(0.2f), engine::Show::create(),
                                  engine::DelayTime::create(d + 0.2f), boosterOff, engine::RemoveSelf::create()}));
}

// The puff is added to the figure's parent, so it stays behind on the track while the runner moves
// on.
void NodeCharacter::effectSmoke() {
    addSmoke(getParent());
}

void NodeCharacter::addSmoke(engine::Node* onTrack) {
    // Smoke belongs to the booster: the leg swaps ask for it each time, and without a booster or a
    // parent nothing is added.
    if (!isBooster || !onTrack) return;
    auto* smoke = engine::Sprite::create("sprite/smoke.png");
    smoke->setAnchorPoint(Vec2(0.5f, 0.5f));
    smoke->setPosition(getPosition() + Vec2(animationState ? 0.0f : -5.0f, 10));
    const float scale = CommonUtil::getRandomMinAndMax(0.8f, 1.2f);
    smoke->setScale(scale);
    smoke->setRotation(CommonUtil::getRandomMinAndMax(0.0f, 360.0f));
    onTrack->addChild(smoke, 1);
    const float turn = static_cast<float>(CommonUtil::getRandomMinAndMax(-180, 180));
    // Measured from the puff's own starting scale, so it grows whatever size was drawn: from 1.0
    // it ends between 1.2 and 1.5.
    const float grow = scale + CommonUtil::getRandomMinAndMax(0.2f, 0.5f);
    // Fading, turning and growing run together for 0.3 s, after which the puff removes itself.
    smoke->runAction(engine::Sequence::create(engine::Spawn::create(engine::FadeOut::create(0.3f),
                                                                    engine::RotateBy::create(0.3f, turn),
                                                                    engine::ScaleTo::create(0.3f, grow)),
                                              engine::RemoveSelf::create()));
}

void NodeCharacter::removeCharacter() {
    // The lists and the parent may hold the last references to this figure, so it keeps one of its
    // own until the end.
    retain();
    if (raceFigureList) raceFigureList->eraseObject(this);
    // Needs the member id, so it runs before the info is let go. The entry is erased only if it is
    // this figure; another one stored under the same id stays.
    if (raceFigureMap && objectPlayerInfo && raceFigureMap->at(objectPlayerInfo->getMemberUID()) == this)
        raceFigureMap->erase(objectPlayerInfo->getMemberUID());
    if (objectPlayerInfo) {
        ObjectPlayerInfo* info = objectPlayerInfo;
        objectPlayerInfo = nullptr;
        UserData* user = UserData::getInstance();
        // Erasing the map entry could drop the last reference while the id and the list are still
        // to be dealt with, so the info is held across both steps.
        info->retain();
        if (user->getMapRoomPlayerInfo()->at(info->getMemberUID()) == info)
            user->getMapRoomPlayerInfo()->erase(info->getMemberUID());
        user->getListRoomPlayerInfo()->eraseObject(info);
        info->release();
    }
    removeFromParent();
    // May destroy the figure, so nothing that uses its members can follow.
    release();
}
