/*
 * Runs the start-up as a chain of callbacks: permissions, terms, platform login, game login, then
 * the opening of the curtain and the wait for a tap that leads to registration or the menu. A step
 * calls the next one from its success path, so a refusal or an error holds the chain where it is.
 * stateTitle and the enabled flags of the two listeners decide what input does at each moment.
 * After a successful login a timed loop sends runners down the road behind the title until the
 * game starts. Nodes are all built in init, mostly hidden, and later steps only show and animate
 * them, apart from the terms popup and the runners.
 */
#include "lobby/LayerTitle.h"

#include "api/ApplicationManager.h"
#include "data/DataBase.h"
#include "data/ObjectPlayerInfo.h"
#include "data/UserData.h"
#include "race/NodeCharacter.h"
#include "settings/NodePopUpPolicy.h"
#include "settings/NodePopUpUpdate.h"
#include "ui/GameKeys.h"
#include "ui/GameManager.h"
#include "ui/LayerPopUpCommon.h"
#include "ui/LayerToastMessage.h"
#include "ui/LayoutMarks.h"
#include "ui/NodeButton.h"
#include "util/CommonUtil.h"

#include "engine/Director.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Sprite.h"

#include <cmath>
#include <cstdio>

using namespace engine;

namespace {

const char* const kFont = "font/BM-HANNA.ttf";
const char* const kTextPermission = "게임에 필요한 권한을 요청합니다\n모든 권한 요청을 허가 해 주세요";
const char* const kTextPermissionRefused = "모든 권한요청에 동의가 필요합니다";
const char* const kTextQuit = "종료 하시겠습니까?";
const char* const kTouchToStart = "common/ui_touchToStart.png";

// The iris covers the background, the runners and the front texts. The gauge and the popup level
// lie above it, so they can be seen while the curtain is still closed; the title picture uses the
// popup level for the same effect.
constexpr int kZBackground = 0;
constexpr int kZRunner = 30;
// Runners order themselves by depth up to z 710 as they come near; what the player must read stays above them.
constexpr int kZFront = 900;
constexpr int kZParticle = 999;
constexpr int kZIris = 1000;
constexpr int kZGauge = 1001;
constexpr int kZPopUp = 1002;

constexpr float kFrameLoopInterval = 0.1f;
constexpr float kTipWidth = 380; // centred, it ends short of the version at the lower right
constexpr float kRunnerStartY = 580;
constexpr float kRunnerEndY = -100;
constexpr int kEquipTypeHair = 4, kEquipTypeFace = 5, kEquipTypeHead = 6, kEquipTypeDeco = 7;

// The iris picture is a square the width of the screen; above and below it the screen is covered by bands
// that grow with it, so when the black backing goes only the round hole shows the title.
constexpr float kIrisSide = 540;
constexpr float kBandHeight = 960;
const Color4B kCurtain(11, 26, 54, 255); // the iris picture's night at its edges
// The iris opens from its own size to 12 times it in 2 s. Its window is clear out to 82 points of the picture
// from its centre: from the scale at which that reaches the screen's corners the curtain shows nothing, and it
// is hidden there rather than drawn ever larger (a picture of thousands of pixels each way, which the software
// renderer scales through a scratch copy of its whole size every frame: tens of megabytes and their filling).
constexpr float kIrisOpenScale = 12, kIrisOpenSeconds = 2, kIrisClearRadius = 82;
// The distance from the centre to a corner is about 550.7 points, and divided by 82 that gives a
// scale of about 6.72.
const float kIrisCoversScreenScale = std::hypot(270.0f, 480.0f) / kIrisClearRadius;

// A random item of that equipment type, or -1 when the table has none.
int randomEquip(int type) {
    // Looked up with find, since operator[] would add an empty entry for a missing type to the
    // shared table.
    auto& index = *DataBase::getInstance()->getMapListEquipDB();
    auto it = index.find(type);
    if (it == index.end() || it->second.empty()) return -1;
    // The empty test above keeps this from falling to -1. A list of five items gives 0 to 4, all
    // valid positions.
    const int last = static_cast<int>(it->second.size()) - 1;
    return it->second.at(static_cast<size_t>(CommonUtil::getRandomMinAndMax(0, last)))->getEquipID();
}

// Hair, head wear and decoration are worn seven times in ten.
int maybeEquip(int type) {
    // The roll has 101 values, and 71 of them, 30 to 100, pick an item. The result can still be -1
    // after a good roll, when the table has no item of the type.
    return CommonUtil::getRandomMinAndMax(0, 100) >= 30 ? randomEquip(type) : -1;
}

} // namespace

// The listeners' callbacks capture this layer, so they leave the dispatcher before the layer's own
// references are dropped. The three releases balance the retain calls in init.
LayerTitle::~LayerTitle() {
    if (touchListener) _eventDispatcher->removeEventListener(touchListener);
    if (keyboardListener) _eventDispatcher->removeEventListener(keyboardListener);
    safeRelease(touchListener);
    safeRelease(keyboardListener);
    safeRelease(nodePopUpUpdate);
}

// Only builds the scene; the start-up chain begins in onEnterTransitionDidFinish. The listeners
// are made near the end, and setListenersEnabled and enableBackKey may be called only after that,
// as both use the listener pointers without a test.
bool LayerTitle::init() {
    if (!Layer::init()) return false;
    setContentSize(Size(540, 960));
    stateTitle = kStateBusy;
    touchListener = nullptr;
    keyboardListener = nullptr;
    nodePopUpPolicy = nullptr;

    spriteBackground = Sprite::create("sprite/ui_intro_background.jpg");
    spriteBackground->setPosition(Vec2(270, 480));
    addChild(spriteBackground, kZBackground);
    particleTexture = ParticleSystem::create("particle/particle_texture.plist");
    // The particles are optional: without them the title is built all the same.
    if (particleTexture) addChild(particleTexture, kZParticle);

    spriteTitle = Sprite::create("sprite/title.png");
    spriteTitle->setAnchorPoint(Vec2(0.5f, 0.5f));
    spriteTitle->setPosition(Vec2(270, 712));
    spriteTitle->setVisible(false);
    addChild(spriteTitle, kZPopUp);
    spriteTitleBg = Sprite::create("sprite/ui_title_bg.png");
    spriteTitleBg->setAnchorPoint(Vec2(0.5f, 0));
    spriteTitleBg->setPosition(Vec2(190, 165));
    // Scaled to nothing until startTitle springs it to full size. As a child at depth -1 it is
    // drawn behind the title picture.
    spriteTitleBg->setScale(0);
    spriteTitle->addChild(spriteTitleBg, -1);

    spriteTouchToStart = Sprite::create(kTouchToStart);
    spriteTouchToStart->setPosition(Vec2(270, 150));
    spriteTouchToStart->setVisible(false);
    spriteTouchToStart->setOpacity(0);
    addChild(spriteTouchToStart, kZFront);

    char version[32];
    // Longer texts are cut to fit the 32 bytes, which leaves room for the v, 30 more bytes and the
    // closing zero.
    std::snprintf(version, sizeof version, "v%s", UserData::getInstance()->getApplicationVersion().c_str());
    labelVersion = Label::createWithTTF(version, kFont, 18);
    labelVersion->setTextColor(Color4B(255, 255, 255, 255));
    labelVersion->enableOutline(Color4B(0, 0, 0, 255), 1);
    labelVersion->setAnchorPoint(Vec2(1, 0));
    labelVersion->setPosition(Vec2(528, 32));
    addChild(labelVersion, kZFront);

    nodePopUpUpdate = NodePopUpUpdate::create();
    // The layer's own reference keeps the pointer valid for loginUpdateCallBack even if the popup
    // should leave the child tree.
    nodePopUpUpdate->retain();
    nodePopUpUpdate->setAnchorPoint(Vec2(0.5f, 0.5f));
    nodePopUpUpdate->setPosition(Vec2(270, 480));
    addChild(nodePopUpUpdate, kZPopUp);

    const Size panelSize(405, 240);
    // Only the 10 by 10 cell that starts 25 points in is stretched both ways, so the corners keep
    // their shape at 405 by 240.
    spritePermission = Scale9Sprite::create("common/pop_up_0.png", Rect(25, 25, 10, 10));
    spritePermission->setPreferredSize(panelSize);
    spritePermission->setAnchorPoint(Vec2(0.5f, 0.5f));
    spritePermission->setPosition(Vec2(270, 480));
    // Hidden and shrunk to nothing; permission has to undo both to show the panel.
    spritePermission->setVisible(false);
    spritePermission->setScale(0);
    addChild(spritePermission, kZPopUp);
    Label* permissionText = Label::createWithTTF(kTextPermission, kFont, 24, Size(), TextHAlignment::CENTER);
    permissionText->setTextColor(Color4B::BLACK);
    permissionText->setPosition(Vec2(202, 138));
    spritePermission->addChild(permissionText);
    // Above the words, in the room the panel leaves there: the sign of what is asked.
    Sprite* permissionIcon = Sprite::create("sprite/icon_permission.png");
    permissionIcon->setScale(0.85f);
    permissionIcon->setPosition(Vec2(202, 203));
    spritePermission->addChild(permissionIcon);
    nodeButtonPermission = NodeButton::create(
        "sprite/btn_1.png", [this] { permissionRequest(); }, "확인", 30);
    nodeButtonPermission->setAnchorPoint(Vec2(0.5f, 0.5f));
    nodeButtonPermission->setPosition(Vec2(202, 52));
    spritePermission->addChild(nodeButtonPermission);

    spriteCopyright = Sprite::create("sprite/copyright.png");
    spriteCopyright->setAnchorPoint(Vec2(0.5f, 0));
    spriteCopyright->setPosition(Vec2(270, 8));
    addChild(spriteCopyright, kZFront);

    spriteDim = Sprite::create("sprite/ui_dim_round.png");
    spriteDim->setPosition(Vec2(270, 480));
    spriteDim->setScale(1);
    addChild(spriteDim, kZIris);
    // The backing shows the game's star in the window until the iris opens; the bands are the curtain's night.
    spriteDimBacking = Sprite::create("sprite/ui_dim_back.png");
    // The centre of the iris picture in its own coordinates. As a child the backing follows the
    // picture's scale, and depth -1 puts it behind the picture, where it shows through the window.
    spriteDimBacking->setPosition(Vec2(kIrisSide / 2, kIrisSide / 2));
    spriteDim->addChild(spriteDimBacking, -1);
    // At scale 1 the picture covers the screen from y 210 to 750. One band starts at its upper
    // edge and the other ends at its lower edge, each 960 high, so the 210 points left over on
    // either side are covered.
    for (float y : {kIrisSide, -kBandHeight}) {
        LayerColor* band = LayerColor::create(kCurtain, kIrisSide, kBandHeight);
        band->setPosition(Vec2(0, y));
        spriteDim->addChild(band);
    }

    spriteGaugeFrame = Sprite::create("sprite/frame_run.png");
    spriteGaugeFrame->setPosition(Vec2(270, 100));
    spriteGaugeFrame->setVisible(false);
    addChild(spriteGaugeFrame, kZGauge);
    const Size frameSize = spriteGaugeFrame->getContentSize();
    progressGauge = ProgressTimer::create(Sprite::create("sprite/gauge_run.png"));
    progressGauge->setType(ProgressTimer::Type::BAR);
    // With the midpoint at the left edge and change along x only, the bar grows from left to
    // right: 25 percent shows its left quarter.
    progressGauge->setMidpoint(Vec2(0, 0.5f));
    progressGauge->setBarChangeRate(Vec2(1, 0));
    progressGauge->setPercentage(0);
    progressGauge->setPosition(Vec2(190, 22));
    spriteGaugeFrame->addChild(progressGauge);
    labelLoading = Label::createWithTTF("로딩중", kFont, 25);
    labelLoading->setPosition(Vec2(390, 22));
    spriteGaugeFrame->addChild(labelLoading);
    labelTip = Label::createWithTTF(DataBase::getInstance()->getGameTip(), kFont, 20);
    labelTip->setPosition(Vec2(frameSize.width / 2, -40));
    // A long tip is drawn smaller rather than run into the version in the corner below the gauge.
    if (const float width = labelTip->getContentSize().width; width > kTipWidth) labelTip->setScale(kTipWidth / width);
    LayoutMarks::standsBeside(labelTip); // under the gauge's frame, not on it
    spriteGaugeFrame->addChild(labelTip);

    touchListener = EventListenerTouchOneByOne::create();
    touchListener->retain();
    touchListener->onTouchBegan = [this](Touch* touch, Event* event) { return onTouchBegan(touch, event); };
    _eventDispatcher->addEventListenerWithSceneGraphPriority(touchListener, this);
    keyboardListener = EventListenerKeyboard::create();
    keyboardListener->retain();
    keyboardListener->onKeyReleased = [this](KeyCode key, Event* event) { onKeyReleased(key, event); };
    keyboardListener->onKeyPressed = [this](KeyCode key, Event* event) { onKeyPressed(key, event); };
    _eventDispatcher->addEventListenerWithSceneGraphPriority(keyboardListener, this);
    // Keep this order: both listeners go off, then the keyboard alone comes back for the Back key.
    // The other way round Back would be dead during the start-up.
    setListenersEnabled(false);
    enableBackKey();
    stateTitle = kStateBusy;
    return true;
}

// The touch listener's flag also gates the tap keys in onKeyPressed, so switching touches off
// silences those keys while Back goes on working.
void LayerTitle::setListenersEnabled(bool enabled) {
    touchListener->setEnabled(enabled);
    keyboardListener->setEnabled(enabled);
}

// The Back key offers to quit from the first frame on, during the start-up and the login too: a player
// whose login hangs must always have a way out.
void LayerTitle::enableBackKey() {
    keyboardListener->setEnabled(true);
}

// Starts the chain one second after the transition has ended. The delay is an action of this
// layer, so it depends on the layer being in the running scene.
void LayerTitle::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    runAction(Sequence::create(DelayTime::create(1.0f), CallFunc::create([this] { permission(); })));
}

// Serves both as the first check and as the success callback of checkPermission. It asks for the
// state again each time, so a success report with a permission still missing brings the panel back
// instead of going on.
void LayerTitle::permission() {
    if (ApplicationManager::getInstance()->isPermissionSuccess()) {
        stateTitle = kStateBusy;
        permissionSuccess();
        return;
    }
    stateTitle = kStateWaitPermission;
    // Touches only: the keyboard listener has been on since init. With this flag set the tap keys
    // work for the panel's button as well.
    touchListener->setEnabled(true);
    spritePermission->setVisible(true);
    spritePermission->setScale(1);
}

// Sets the busy state and turns touches off before asking, so a second press can't send another
// request while the first is open. Either callback brings the input back if the panel is still
// needed.
void LayerTitle::permissionRequest() {
    stateTitle = kStateBusy;
    touchListener->setEnabled(false);
    ApplicationManager::getInstance()->checkPermission(
        life, [this] { permission(); }, [this] { permissionFailure(); });
}

// permissionRequest left the panel on screen, so restoring the state and the touches is enough for
// another try.
void LayerTitle::permissionFailure() {
    stateTitle = kStateWaitPermission;
    touchListener->setEnabled(true);
    GameManager::getInstance()->getLayerToastMessage()->showMessage(kTextPermissionRefused);
}

// Also reached without the panel ever having been shown, when the permissions were there from the
// start; hiding it again then changes nothing. Players who have agreed to the terms skip that
// step.
void LayerTitle::permissionSuccess() {
    spritePermission->setVisible(false);
    spritePermission->setScale(0);
    if (UserData::getInstance()->getIsAgreePolicy())
        googleLogin();
    else
        loadPolicyMessage();
}

void LayerTitle::loadPolicyMessage() {
    ApplicationManager::getInstance()->loadPolicyMessage(
        life, [this](bool ok, const char* text1, const char* text2) { openCommonPolicy(ok, text1, text2); });
}

// text1 has two uses: on success it goes to the terms popup together with text2, on failure it is
// the message of the closing dialog. Either pointer may be null and is then replaced by an empty
// text.
void LayerTitle::openCommonPolicy(bool ok, const char* text1, const char* text2) {
    if (!ok) {
        // Without the terms the game cannot go on: the only way out is the end of the app.
        GameManager::getInstance()->getLayerPopUpCommon()->openPopUp(text1 ? text1 : "", "예",
                                                                     [] { GameManager::getInstance()->exitGame(); });
        return;
    }
    nodePopUpPolicy = NodePopUpPolicy::create(text1 ? text1 : "", text2 ? text2 : "");
    nodePopUpPolicy->setPosition(NodePopUpPolicy::kCentredOrigin);
    addChild(nodePopUpPolicy, kZPopUp);
    // The popup removes itself after the continuation; forget it first so nothing reaches it afterwards.
    nodePopUpPolicy->openPopUp([this] {
        nodePopUpPolicy = nullptr;
        googleLogin();
    });
}

void LayerTitle::googleLogin() {
    ApplicationManager::getInstance()->googlePlayServiceLogin(life, [this] { login(); });
}

// The gauge follows fixed times, not real progress: 0.2 s up to 20, a pause of 0.1 s, then 0.05 s
// up to 25. The login request leaves only after these 0.35 s, and the bar rests at 25 until the
// answer comes.
void LayerTitle::login() {
    spriteTitle->setVisible(true);
    spriteGaugeFrame->setVisible(true);
    progressGauge->runAction(Sequence::create(ProgressFromTo::create(0.2f, 0, 20), DelayTime::create(0.1f),
                                              ProgressFromTo::create(0.05f, 20, 25),
                                              CallFunc::create([this] { loginApi(); })));
}

// The stored data is read before the music and the login request begin; keep it ahead of anything
// that may use it. Of the three callbacks only the success one leads on to the title.
void LayerTitle::loginApi() {
    UserData* user = UserData::getInstance();
    user->loadOptionData();
    user->loadGameData();
    user->loadIsFirstData();
    GameManager::getInstance()->playBackGroundMusic("sound/bgm_1.mp3", true);
    ApplicationManager::getInstance()->login(
        life, [this] { loginSuccessCallBack(); }, [this](const std::string& message) { loginErrorCallBack(message); },
        [this](const std::string& message, const std::string& url) { loginUpdateCallBack(message, url); }, false);
}

void LayerTitle::loginSuccessCallBack() {
    ApplicationManager::getInstance()->setIsShowIndicator(true);
    // Starts while the curtain is still closed. The gauge needs 2.15 s more and a runner is on its
    // way for 4 s, so the road is already filled when the iris opens.
    startFrameLoop();
    progressGauge->runAction(Sequence::create(ProgressFromTo::create(2.15f, 25, 100),
                                              CallFunc::create([this] { spriteGaugeFrame->setVisible(false); }),
                                              CallFunc::create([this] { startTitle(); })));
}

void LayerTitle::loginErrorCallBack(const std::string& message) {
    setListenersEnabled(true);
    GameManager::getInstance()->getLayerPopUpCommon()->openPopUp(message, nullptr);
}

void LayerTitle::loginUpdateCallBack(const std::string& message, const std::string& url) {
    nodePopUpUpdate->openPopUp(message.c_str(), url.c_str());
}

// Reached only after the gauge is full. The reset of the time value has to come before
// saveGameData to be saved with it, and the state is set before the listeners come on, so the
// first touch already finds kStateWaitStart.
void LayerTitle::startTitle() {
    UserData* user = UserData::getInstance();
    user->setTPAddTime(0);
    user->saveGameData();
    stateTitle = kStateWaitStart;
    setListenersEnabled(true);

    spriteTouchToStart->setVisible(true);
    // One round lasts a second: half a second up to full opacity, half a second down to 100 of
    // 255.
    spriteTouchToStart->runAction(
        RepeatForever::create(Sequence::create(FadeIn::create(0.5f), FadeTo::create(0.5f, 100))));

    ApplicationManager::getInstance()->openNotice(user->getObjectMemberData()->getMemberUID());

    spriteDimBacking->setVisible(false);
    // At the same pace as the whole opening, as far as anything of the curtain shows.
    spriteDim->runAction(Sequence::create(
        ScaleTo::create(kIrisOpenSeconds * (kIrisCoversScreenScale - 1) / (kIrisOpenScale - 1), kIrisCoversScreenScale),
        Hide::create()));
    // The wait of one second lets the iris come almost to its end before the sign springs out. The
    // floating of the title begins when the spring is over, two seconds from here.
    spriteTitleBg->runAction(Sequence::create(DelayTime::create(1.0f), EaseElasticOut::create(ScaleTo::create(1.0f, 1)),
                                              CallFunc::create([this] { titleAnimation(); })));
}

// The two moves are relative and cancel out, so the title does not drift however long the player
// waits. One round takes 2.2 s.
void LayerTitle::titleAnimation() {
    spriteTitle->runAction(
        RepeatForever::create(Sequence::create(MoveBy::create(1.0f, Vec2(0, 10)), DelayTime::create(0.1f),
                                               MoveBy::create(1.0f, Vec2(0, -10)), DelayTime::create(0.1f))));
}

// stopFrameLoop cancels the loop by the same key, so the two strings have to stay equal.
void LayerTitle::startFrameLoop() {
    schedule([this](float dt) { frameLoop(dt); }, kFrameLoopInterval, "frameLoop");
}

// Ends the sending and the depth sorting; runners already on the road keep their own actions.
void LayerTitle::stopFrameLoop() {
    unschedule("frameLoop");
}

// Moves x away from the centre line at 270 by 2.5 times its distance, so runners spread out as
// they come nearer. 200 ends at 25 and 340 at 515, 270 stays where it is, and the outermost 120
// and 420 end off the screen at -255 and 795.
float LayerTitle::runnerTargetX(float x) {
    return x < 270 ? x - (270 - x) * 2.5f : x + (x - 270) * 2.5f;
}

void LayerTitle::frameLoop(float) {
    // A lower runner is nearer and is drawn over the ones behind it. At the start, y 580, this
    // gives 30, the same as kZRunner, and at the end, y -100, it gives 710.
    for (NodeCharacter* runner : listCharacter) runner->setLocalZOrder(static_cast<int>(610 - runner->getPositionY()));
    // Counting starts at 1, so a roll of 3 to 5 sends two to four runners each time. At ten rounds
    // a second and 4 s a run, about 80 to 160 runners are alive at once.
    const int count = CommonUtil::getRandomMinAndMax(3, 5);
    for (int i = 1; i < count; ++i) sendRunner();
}

void LayerTitle::sendRunner() {
    ObjectPlayerInfo* look = ObjectPlayerInfo::create();
    // Colours come from -12 to -1, a wider range than the -6 to -1 offered at registration.
    look->setSkinID(CommonUtil::getRandomMinAndMax(-12, -1));
    look->setShirtsID(CommonUtil::getRandomMinAndMax(-12, -1));
    look->setPantsID(CommonUtil::getRandomMinAndMax(-12, -1));
    // The face skips the seven-in-ten roll: it is -1 only when the table has no face.
    look->setFaceID(randomEquip(kEquipTypeFace));
    look->setHairID(maybeEquip(kEquipTypeHair));
    look->setHeadID(maybeEquip(kEquipTypeHead));
    look->setDecoID(maybeEquip(kEquipTypeDeco));

    // Most runners take the middle of the road; the two ends share their bounds with it.
    const int lane = CommonUtil::getRandomMinAndMax(1, 100);
    // Of the 100 lane values, 19 lead to the left end, 60 to the middle and 21 to the right end.
    const int x = lane <= 19   ? CommonUtil::getRandomMinAndMax(120, 200)
                  : lane <= 79 ? CommonUtil::getRandomMinAndMax(200, 340)
                               : CommonUtil::getRandomMinAndMax(340, 420);

    NodeCharacter* runner = NodeCharacter::create(look);
    runner->setAnchorPoint(Vec2(0.5f, 0.5f));
    runner->setPosition(Vec2(static_cast<float>(x), kRunnerStartY));
    runner->setScale(0.3f);
    // Lets the fade of the runner reach the parts it is made of; without it the opacity would stay
    // with the parent node alone.
    runner->setCascadeOpacityEnabled(true);
    addChild(runner, kZRunner);
    runner->startRunAction();
    // The runner and its look enter the two lists together and so share one index, which
    // removeRunner relies on. The second list also keeps the look alive for as long as the runner
    // is drawn.
    listCharacter.pushBack(runner);
    listCharacterInfo.pushBack(look);

    const Vec2 target(runnerTargetX(static_cast<float>(x)), kRunnerEndY);
    runner->setOpacity(0);
    // The three actions run side by side, so the group lasts as long as the longest, 4 s, and then
    // the runner is removed. Move and growth share the ease rate 3, which keeps size and place in
    // step: halfway in time an eighth of the way is done, at y 495 with a scale of about 0.51.
    runner->runAction(Sequence::create(Spawn::create(EaseIn::create(FadeIn::create(0.3f), 1),
                                                     EaseIn::create(MoveTo::create(4.0f, target), 3),
                                                     EaseIn::create(ScaleTo::create(4.0f, 2.0f), 3)),
                                       CallFunc::create([this, runner] { removeRunner(runner); })));
}

// Called as the last step of the runner's own action. A runner that is not in the list is ignored.
void LayerTitle::removeRunner(NodeCharacter* runner) {
    const int at = listCharacter.getIndex(runner);
    if (at < 0) return;
    // The list holds the last reference: keep the figure until it has left the layer.
    runner->retain();
    runner->removeFromParent();
    // The same index goes from both lists; erasing from only one would pair later runners with the
    // wrong looks.
    listCharacter.erase(static_cast<size_t>(at));
    listCharacterInfo.erase(static_cast<size_t>(at));
    // Gives back the retain above, but later than this call, because the action that is calling
    // still belongs to the runner.
    runner->autorelease();
}

// The busy state comes first, so another touch or key can't start the game twice during the short
// delay.
void LayerTitle::loadGame() {
    stateTitle = kStateBusy;
    // The pulse has to stop before the opacity is set, or its next step would overwrite the 255.
    spriteTouchToStart->stopAllActions();
    spriteTouchToStart->setOpacity(255);
    spriteTouchToStart->setTexture(kTouchToStart);
    runAction(Sequence::create(DelayTime::create(0.01f), CallFunc::create([this] { startGame(); })));
}

// Turns off both listeners, Back included, so no input reaches this layer while the scene is
// replaced. A member of grade 0 goes to registration, from grade 1 on to the menu.
void LayerTitle::startGame() {
    setListenersEnabled(false);
    stopFrameLoop();
    GameManager* game = GameManager::getInstance();
    if (UserData::getInstance()->getObjectMemberData()->getMemberGrade() < 1)
        Director::getInstance()->replaceScene(game->prepareSceneRegister());
    else
        Director::getInstance()->replaceScene(game->prepareSceneMenu());
}

// Waiting for the start, a touch anywhere counts; waiting for permission, only one on the button
// does. In the busy state the touch is claimed and has no effect.
bool LayerTitle::onTouchBegan(Touch* touch, Event*) {
    if (stateTitle == kStateWaitStart) {
        loadGame();
    } else if (stateTitle == kStateWaitPermission) {
        if (CommonUtil::contains(nodeButtonPermission, touch->getLocation())) nodeButtonPermission->pushButton();
    }
    return true;
}

void LayerTitle::onKeyPressed(KeyCode key, Event*) {
    // The keyboard listener is on even while the start-up is busy, so the touch listener's flag is
    // what tells whether a tap is welcome.
    if (!GameKeys::isTap(key) || !touchListener->isEnabled()) return;
    // A key has no position that a popup above could intercept, so the layer has to ask whether
    // something covers it.
    if (_eventDispatcher->isCovered(this, Director::getInstance()->getRunningScene())) return;
    if (stateTitle == kStateWaitStart)
        loadGame();
    else if (stateTitle == kStateWaitPermission)
        nodeButtonPermission->pushButton();
}

void LayerTitle::onKeyReleased(KeyCode key, Event*) {
    if (key != KeyCode::BACK) return;
    LayerPopUpCommon* common = GameManager::getInstance()->getLayerPopUpCommon();
    // The quit action captures nothing from this layer, so the shared dialog can still run it
    // after the title is gone. The dialog is brought forward only when openPopUp returns true.
    if (common->openPopUp(
            kTextQuit, "확인", "취소", [] { GameManager::getInstance()->exitGame(); }, nullptr))
        common->bringToFront();
}
