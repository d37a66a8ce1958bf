/*
 * Sets up the state the whole game shares, makes the scenes, plays sound as the user's settings
 * allow, and estimates the servers' clock. initManager must run before a popup is used, because it
 * creates the three shared layers and takes the references that the destructor gives back. Scenes
 * are only remembered, never retained. Server time is the local clock plus an offset drawn from
 * timeGap and listTimeGap, which are filled from outside through the accessors.
 */
#include "app/GameManager.h"

#include "api/ApplicationManager.h"
#include "app/LanguageManager.h"
#include "app/RaceScreens.h"
#include "app/SceneGame.h"
#include "app/SceneMenu.h"
#include "app/SceneRegister.h"
#include "app/SceneTitle.h"
#include "app/SceneTutorial.h"
#include "data/DataBase.h"
#include "data/UserData.h"
#include "ui/CommonUtil.h"
#include "ui/LayerPopUpCommon.h"
#include "ui/LayerPopUpIndicator.h"
#include "ui/LayerToastMessage.h"

#include "engine/Director.h"
#include "engine/platform/AudioEngine.h"

using engine::AudioEngine;
using engine::Vec2;

// initManager picks an index with the bounds 0 and 4, so a change in the number of texts must be
// made there and in the array's declared size too.
const char* const GameManager::kReminderTexts[5] = {
    "열심히 훈련하러 가볼까요?",
    "선물함을 확인해 보세요!",
    "더우시죠? 시원하게 달리기 한판!",
    "게시판에 새로운 글이 올라왔어요!",
    "상점에 새로운 아이템이 갱신되었어요!",
};

namespace {
GameManager* s_instance = nullptr;
}

GameManager* GameManager::getInstance() {
    if (!s_instance) s_instance = new GameManager();
    return s_instance;
}

// Only a matching pointer is cleared: when an old race scene dies after a new one was prepared,
// the new one stays remembered. The instance is read directly, as getInstance() would build a
// fresh manager for a scene that dies after a reset.
void GameManager::forgetSceneGame(SceneGame* scene) {
    if (s_instance && s_instance->sceneGame == scene) s_instance->sceneGame = nullptr;
}

void GameManager::resetInstanceForTests() {
    delete s_instance;
    s_instance = nullptr;
}

GameManager::~GameManager() {
    // Null when initManager never ran, hence the checks.
    if (layerPopUpCommon) layerPopUpCommon->release();
    if (layerToastMessage) layerToastMessage->release();
    if (layerPopUpIndicator) layerPopUpIndicator->release();
}

// A second call keeps the three layers but forgets the scenes and all clock samples, so the clock
// estimate starts over.
void GameManager::initManager() {
    LanguageManager::getInstance()->initialize();
    loadSound();
    loadImage();

    UserData* user = UserData::getInstance();
    user->loadPolicyData();
    // Has to come before cancelPushAll, which walks this list and would otherwise find none of the
    // last run's ids.
    user->loadScheduledPushData();
    // Notifications of the last run are cancelled, then one reminder is scheduled again half a day ahead.
    ApplicationManager* app = ApplicationManager::getInstance();
    app->cancelPushAll();
    app->localPush(43200, kReminderTexts[CommonUtil::getRandomMinAndMax(0, 4)], 0);
    // localPush changed the list only in memory. Saved now, it holds just id 0, which the next
    // launch loads and cancels.
    user->saveScheduledPushData();

    DataBase::getInstance()->loadLocalDB();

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
        // create() hands out an auto-released layer, so without this reference it would be gone
        // before a popup first opens.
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

    // The race session's news for the menu and the dialogs comes through here.
    RaceScreens::install();

    // With no gap and no samples the offset is 0, so server time equals local time until the first
    // report.
    timeGap = 0;
    listTimeGap.clear();
    checkTime = 0;
}

SceneTitle* GameManager::prepareSceneTitle() {
    return sceneTitle = SceneTitle::create();
}
SceneRegister* GameManager::prepareSceneRegister() {
    return sceneRegister = SceneRegister::create();
}
SceneMenu* GameManager::prepareSceneMenu() {
    return sceneMenu = SceneMenu::create();
}
SceneGame* GameManager::prepareSceneGame() {
    return sceneGame = SceneGame::create();
}
SceneTutorial* GameManager::prepareSceneTutorial() {
    return sceneTutorial = SceneTutorial::create();
}

// Race-server samples arrive with every heartbeat. From seven samples on, the clock follows their mean
// without the extremes, so one late answer cannot move it; past twenty, each reading drops the sample that
// lies farthest from that mean.
int64_t GameManager::getServerClockOffset() {
    const size_t n = listTimeGap.size();
    // Up to six samples are too few to trim, so the last reported gap is used as it is.
    if (n <= 6) return static_cast<int64_t>(timeGap);

    int64_t largest = 0, smallest = 10000000000000LL;
    size_t largestAt = 0, smallestAt = 0;
    // The walk runs from the back with strict comparisons, so among equal extremes the one nearest
    // the end of the list is the one remembered.
    for (size_t i = n; i-- > 0;) {
        if (listTimeGap[i] > largest) largest = listTimeGap[i], largestAt = i;
        if (listTimeGap[i] < smallest) smallest = listTimeGap[i], smallestAt = i;
    }
    int64_t sum = 0, members = 0;
    for (int64_t sample : listTimeGap) {
        // Compared by value, so all samples equal to an extreme are left out, not one of each.
        // From 5, 5, 6, 7, 8, 9, 9 only 6, 7 and 8 remain, and the mean is 21 / 3 = 7.
        if (sample == largest || sample == smallest) continue;
        sum += sample;
        ++members;
    }
    // Every sample is an extreme: there is no middle to average, so the last reported gap stands.
    const bool hasMean = members > 0;
    const int64_t mean = hasMean ? sum / members : static_cast<int64_t>(timeGap);

    if (n > 20) {
        // A tie drops the largest, as does a list without a mean. With largest 900, mean 130 and
        // smallest 100 the distances are 770 and 30, so 900 goes. One sample leaves per reading,
        // so 23 samples need three readings to come down to 20, and the mean returned is the one
        // worked out before the removal.
        const bool dropLargest = !hasMean || (largest - mean) >= (mean - smallest);
        listTimeGap.erase(listTimeGap.begin() + static_cast<std::ptrdiff_t>(dropLargest ? largestAt : smallestAt));
    }
    return mean;
}

int64_t GameManager::getCurrentServerTime() {
    return CommonUtil::getCurrentMilliSeconds() + getServerClockOffset();
}

void GameManager::loadSound() {
    UserData* user = UserData::getInstance();
    AudioEngine* audio = AudioEngine::getInstance();
    // The settings act as switches, full volume or none. The files are preloaded either way, so
    // sound turned on later finds them loaded.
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
    // Read at every call, so a changed setting counts from the next effect on.
    if (!UserData::getInstance()->getSndVolume()) return;
    AudioEngine::getInstance()->playEffect(path, false, 1.0f, 0.0f, 1.0f);
}

void GameManager::playBackGroundMusic(const std::string& path, bool loop) {
    // With music off this returns before the stop below, so the call neither starts a track nor
    // ends one that is playing.
    if (!UserData::getInstance()->getMscVolume()) return;
    AudioEngine* audio = AudioEngine::getInstance();
    audio->stopBackgroundMusic(false);
    audio->playBackgroundMusic(path, loop);
}

void GameManager::exitGame() {
    engine::Director::getInstance()->end();
}
