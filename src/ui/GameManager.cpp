/*
 * Puts the game's shared services behind one lazily created instance. Screens ask it for scenes,
 * which come from makers installed beforehand, and for sound, which follows the user's settings.
 * initManager() builds the shared popup, toast and busy indicator, so their getters give null
 * until it has run or a setter has been called. The clock calls pass straight through to
 * ServerClock, which holds that state itself.
 */
#include "ui/GameManager.h"

#include "api/ApplicationManager.h"
#include "data/DataBase.h"
#include "data/LanguageManager.h"
#include "data/UserData.h"
#include "ui/LayerPopUpCommon.h"
#include "ui/LayerPopUpIndicator.h"
#include "ui/LayerToastMessage.h"
#include "util/CommonUtil.h"
#include "util/ServerClock.h"

#include "engine/Director.h"
#include "engine/platform/AudioEngine.h"

#include <cstdio>
#include <utility>

using engine::AudioEngine;
using engine::Vec2;

// The size 5 is also declared in the header, and initManager() draws an index from 0 to 4. With
// fewer texts than 5 the remaining entries would be null pointers.
const char* const GameManager::kReminderTexts[5] = {
    "열심히 훈련하러 가볼까요?",
    "선물함을 확인해 보세요!",
    "더우시죠? 시원하게 달리기 한판!",
    "게시판에 새로운 글이 올라왔어요!",
    "상점에 새로운 아이템이 갱신되었어요!",
};

namespace {
GameManager* s_instance = nullptr;
// Kept apart from the instance: the tests drop the instance between cases, the makers stay installed.
GameManager::SceneMakers s_makers;

// An empty std::function tests false, and calling it would throw. The missing maker is reported on
// stderr instead, and the caller gets nullptr.
engine::Scene* make(const std::function<engine::Scene*()>& maker, const char* kind) {
    if (maker) return maker();
    std::fprintf(stderr, "GameManager: no maker installed for the %s scene (GameScenes::install)\n", kind);
    return nullptr;
}
} // namespace

void GameManager::setSceneMakers(SceneMakers makers) {
    // Replaces the whole set: a maker left empty in the new set is empty afterwards, even if one
    // was installed before.
    s_makers = std::move(makers);
}

GameManager* GameManager::getInstance() {
    if (!s_instance) s_instance = new GameManager();
    return s_instance;
}

// Clears the pointer only if it is still this scene. When a newer scene of the kind is already
// remembered, the old one going later must not wipe it. s_instance is tested directly because
// getInstance() would build a manager just to forget something.
void GameManager::forgetSceneTitle(SceneTitle* scene) {
    if (s_instance && s_instance->sceneTitle == scene) s_instance->sceneTitle = nullptr;
}
void GameManager::forgetSceneRegister(SceneRegister* scene) {
    if (s_instance && s_instance->sceneRegister == scene) s_instance->sceneRegister = nullptr;
}
void GameManager::forgetSceneMenu(SceneMenu* scene) {
    if (s_instance && s_instance->sceneMenu == scene) s_instance->sceneMenu = nullptr;
}
void GameManager::forgetSceneGame(SceneGame* scene) {
    if (s_instance && s_instance->sceneGame == scene) s_instance->sceneGame = nullptr;
}
void GameManager::forgetSceneTutorial(SceneTutorial* scene) {
    if (s_instance && s_instance->sceneTutorial == scene) s_instance->sceneTutorial = nullptr;
}

void GameManager::resetInstanceForTests() {
    delete s_instance;
    s_instance = nullptr;
    // The clock is an object of its own, so deleting the manager leaves its state behind; it is
    // reset separately.
    ServerClock::getInstance()->reset();
}

GameManager::~GameManager() {
    // Leaves the listeners first, so that no busy report reaches a deleted manager.
    ApplicationManager::getInstance()->removeListener(this);
    // Balances the retain() in initManager(); the pointers are still null if that never ran.
    if (layerPopUpCommon) layerPopUpCommon->release();
    if (layerToastMessage) layerToastMessage->release();
    if (layerPopUpIndicator) layerPopUpIndicator->release();
}

void GameManager::initManager() {
    LanguageManager::getInstance()->initialize();
    loadSound();
    loadImage();

    UserData* user = UserData::getInstance();
    user->loadPolicyData();
    user->loadScheduledPushData();
    // Notifications of the last run are cancelled, then one reminder is scheduled again half a day ahead.
    ApplicationManager* app = ApplicationManager::getInstance();
    // Joined here because the indicator below is assigned to its field directly, not through
    // setLayerPopUpIndicator(), which would also join.
    app->addListener(this);
    // Must come before localPush(), or the reminder just scheduled would be cancelled with the old
    // ones.
    app->cancelPushAll();
    // 43200 seconds are 12 hours.
    app->localPush(43200, kReminderTexts[CommonUtil::getRandomMinAndMax(0, 4)], 0);
    user->saveScheduledPushData();

    DataBase::getInstance()->loadLocalDB();

    // Only the remembered pointers are dropped; the scenes themselves are not released here.
    sceneTitle = nullptr;
    sceneRegister = nullptr;
    sceneMenu = nullptr;
    sceneGame = nullptr;
    sceneTutorial = nullptr;

    // Built once and kept for the whole run; a popup attaches to whichever scene runs when it opens.
    if (!layerPopUpCommon) {
        layerPopUpCommon = LayerPopUpCommon::create();
        layerPopUpCommon->setAnchorPoint(Vec2(0.5f, 0.5f));
        layerPopUpCommon->setPosition(Vec2(270, 480));
        // create() hands out an auto-released object, so without this retain() the popup would be
        // gone before a screen could show it. The null check above keeps a second initManager()
        // from building and retaining another.
        layerPopUpCommon->retain();
    }
    if (!layerToastMessage) {
        layerToastMessage = LayerToastMessage::create();
        layerToastMessage->setAnchorPoint(Vec2(0.5f, 0.5f));
        layerToastMessage->setPosition(Vec2(270, 180));
        layerToastMessage->retain();
    }
    if (!layerPopUpIndicator) {
        layerPopUpIndicator = LayerPopUpIndicator::create();
        layerPopUpIndicator->setAnchorPoint(Vec2(0.5f, 0.5f));
        layerPopUpIndicator->setPosition(Vec2(270, 480));
        layerPopUpIndicator->retain();
    }

    ServerClock::getInstance()->reset();
}

// Each maker also remembers the scene it made, through the typed setter of its kind.
engine::Scene* GameManager::prepareSceneTitle() {
    return make(s_makers.title, "title");
}
engine::Scene* GameManager::prepareSceneRegister() {
    return make(s_makers.registration, "registration");
}
engine::Scene* GameManager::prepareSceneMenu() {
    return make(s_makers.menu, "menu");
}
engine::Scene* GameManager::prepareSceneGame() {
    return make(s_makers.game, "race");
}
engine::Scene* GameManager::prepareSceneTutorial() {
    return make(s_makers.tutorial, "tutorial");
}

int64_t GameManager::getServerClockOffset() {
    return ServerClock::getInstance()->getServerClockOffset();
}
int64_t GameManager::getCurrentServerTime() {
    return ServerClock::getInstance()->getCurrentServerTime();
}
int32_t GameManager::getTimeGap() const {
    return ServerClock::getInstance()->getTimeGap();
}
// The gap is kept in ServerClock, so a value set here is also what code asking ServerClock
// directly gets.
void GameManager::setTimeGap(int32_t gap) {
    ServerClock::getInstance()->setTimeGap(gap);
}
std::vector<int64_t>* GameManager::getListTimeGap() {
    return ServerClock::getInstance()->getListTimeGap();
}
int64_t GameManager::getCheckTime() const {
    return ServerClock::getInstance()->getCheckTime();
}
void GameManager::setCheckTime(int64_t time) {
    ServerClock::getInstance()->setCheckTime(time);
}

void GameManager::setLayerPopUpIndicator(LayerPopUpIndicator* layer) {
    layerPopUpIndicator = layer;
    ApplicationManager::getInstance()->addListener(this);
}

void GameManager::onApiBusy(bool shown) {
    // The manager starts listening before the indicator is built in initManager(), so a report may
    // find none yet.
    if (!layerPopUpIndicator) return;
    if (shown)
        layerPopUpIndicator->showIndicator();
    else
        layerPopUpIndicator->hideIndicator();
}

void GameManager::loadSound() {
    UserData* user = UserData::getInstance();
    AudioEngine* audio = AudioEngine::getInstance();
    // The settings act as switches: any nonzero value gives full volume, zero gives silence.
    audio->setEffectsVolume(user->getSndVolume() ? 1.0f : 0.0f);
    audio->setBackgroundMusicVolume(user->getMscVolume() ? 1.0f : 0.0f);
    for (const char* music : {"sound/bgm_1.mp3", "sound/bgm_2.mp3", "sound/bgm_3.mp3"})
        audio->preloadBackgroundMusic(music);
    for (const char* effect : {"sound/effect_1.mp3", "sound/effect_2.mp3", "sound/effect_3.mp3", "sound/effect_6.mp3",
                               "sound/effect_8.mp3", "sound/effect_10.mp3", "sound/effect_11.mp3", "sound/effect_9.mp3",
                               "sound/effect_12.mp3", "sound/effect_4.mp3", "sound/effect_7.mp3", "sound/effect_4.mp3",
                               "sound/effect_5.mp3", "sound/effect_13.mp3", "sound/effect_14.mp3"})
        audio->preloadEffect(effect);
}

void GameManager::playEffectMusic(const std::string& path) {
    // Read on every call, so a changed setting applies from the next effect on.
    if (!UserData::getInstance()->getSndVolume()) return;
    AudioEngine::getInstance()->playEffect(path, false, 1.0f, 0.0f, 1.0f);
}

void GameManager::playBackGroundMusic(const std::string& path, bool loop) {
    // With music switched off this returns before the stop below, so the call neither starts a
    // track nor ends one.
    if (!UserData::getInstance()->getMscVolume()) return;
    AudioEngine* audio = AudioEngine::getInstance();
    audio->stopBackgroundMusic(false);
    audio->playBackgroundMusic(path, loop);
}

void GameManager::exitGame() {
    // Only tells the director to end; the manager and the layers it retains are not released here.
    engine::Director::getInstance()->end();
}
