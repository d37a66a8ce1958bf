/*
 * Connects the engine's start, background and foreground hooks to the game. At launch the view
 * comes first, then the scene makers, then the managers, and last the title scene, which needs all
 * of them. When the app leaves the screen during a race, the server time is left in GameManager,
 * and on return the race's layer is told to check the pause.
 */
#include "app/GameApp.h"

#include "api/ApplicationManager.h"
#include "app/GameScenes.h"
#include "app/SceneGame.h"
#include "app/SceneTitle.h"
#include "race/LayerGame.h"
#include "ui/GameManager.h"
#include "util/CommonUtil.h"

#include "engine/Director.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/GLView.h"

#include <cstdlib>
#include <ctime>

using engine::Director;

namespace {
// The race scene last prepared, when it is the one running. The remembered pointer does not own its scene,
// so it is only trusted once the running scene is known to be a race scene.
SceneGame* runningRace() {
    // The cast gives null both for no running scene and for a scene of another kind, so callers
    // test a single pointer.
    auto* running = dynamic_cast<SceneGame*>(Director::getInstance()->getRunningScene());
    return running && running == GameManager::getInstance()->getSceneGame() ? running : nullptr;
}
} // namespace

void GameApp::initGLContextAttrs() {
    engine::GLContextAttrs attrs;
    attrs.redBits = attrs.greenBits = attrs.blueBits = attrs.alphaBits = 8;
    attrs.depthBits = 24;
    attrs.stencilBits = 8;
    engine::GLView::setGLContextAttrs(attrs);
}

bool GameApp::applicationDidFinishLaunching() {
    Director* director = Director::getInstance();
    // A view that already exists is kept; if none can be created, launch stops before any manager
    // is touched.
    if (!director->getOpenGLView()) {
        engine::GLView* view = engine::GLView::createWithRect("Game", engine::Rect(0, 0, 540, 960));
        if (!view) return false;
        director->setOpenGLView(view);
    }
    director->setDisplayStats(false);
    director->setAnimationInterval(1.0 / 60);
    // Positions in the scenes are in these 540 by 960 units, so (270, 480) is the middle of the
    // screen.
    director->getOpenGLView()->setDesignResolutionSize(540, 960, engine::ResolutionPolicy::EXACT_FIT);

    srand48(static_cast<long>(time(nullptr)));

    GameScenes::install();
    ApplicationManager::getInstance()->initManager();
    GameManager::getInstance()->initManager();

    director->runWithScene(GameManager::getInstance()->prepareSceneTitle());
    if (_launchedHook) _launchedHook();
    return true;
}

void GameApp::applicationDidEnterBackground() {
    Director::getInstance()->stopAnimation();
    engine::AudioEngine::getInstance()->pauseBackgroundMusic();
    GameManager* game = GameManager::getInstance();
    // Outside a race the stored time is left as it was, so it has meaning only for a running race.
    if (runningRace()) game->setCheckTime(game->getCurrentServerTime());
}

void GameApp::applicationWillEnterForeground() {
    Director::getInstance()->startAnimation();
    engine::AudioEngine::getInstance()->resumeBackgroundMusic();
    if (SceneGame* race = runningRace()) race->getLayerGame()->checkPauseResumeTime();
}
