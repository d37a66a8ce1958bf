#pragma once

#include "api/ApiListener.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {
class Scene;
}

class SceneTitle;
class SceneRegister;
class SceneMenu;
class SceneGame;
class SceneTutorial;
class LayerPopUpCommon;
class LayerToastMessage;
class LayerPopUpIndicator;

// Prepares the five scenes (the screens switch them), holds the shared message dialog, toast and busy
// indicator, plays sound and answers for the estimate of the servers' clock (ServerClock). Created on first use,
// never destroyed.
//
// The scenes are the top of the game (app/), above every screen: a screen asks for the next scene here and hands
// it to the director without knowing its class. How each scene is made is installed once by the top
// (GameScenes::install); the remembered scene of each kind is an opaque pointer that the scene clears when it goes.
class GameManager : public ApiListener {
public:
    // How each scene is made, and the scene made remembered (through the typed setters below).
    struct SceneMakers {
        std::function<engine::Scene*()> title, registration, menu, game, tutorial;
    };
    static void setSceneMakers(SceneMakers makers);

    static GameManager* getInstance();
    // Tests only: drops the instance, so the next getInstance() builds a fresh one.
    static void resetInstanceForTests();
    // A scene is being destroyed: the remembered one of its kind is forgotten, so no one reaches a dead scene.
    static void forgetSceneTitle(SceneTitle* scene);
    static void forgetSceneRegister(SceneRegister* scene);
    static void forgetSceneMenu(SceneMenu* scene);
    static void forgetSceneGame(SceneGame* scene);
    static void forgetSceneTutorial(SceneTutorial* scene);

    // Once, from the start hook.
    void initManager();

    // A new scene of that kind, auto-released and remembered; the caller hands it to the director. Without
    // installed makers there is none (nullptr), and that is said once.
    engine::Scene* prepareSceneTitle();
    engine::Scene* prepareSceneRegister();
    engine::Scene* prepareSceneMenu();
    engine::Scene* prepareSceneGame();
    engine::Scene* prepareSceneTutorial();

    // Milliseconds since the epoch on the servers' clock.
    int64_t getCurrentServerTime();
    // What getCurrentServerTime() adds to the local clock. Each reading with more than 20 samples drops one
    // outlier from the list.
    int64_t getServerClockOffset();

    void playEffectMusic(const std::string& path);
    void playBackGroundMusic(const std::string& path, bool loop);
    void loadSound();
    void loadImage() {}
    void exitGame();

    SceneTitle* getSceneTitle() const { return sceneTitle; }
    void setSceneTitle(SceneTitle* scene) { sceneTitle = scene; }
    SceneRegister* getSceneRegister() const { return sceneRegister; }
    void setSceneRegister(SceneRegister* scene) { sceneRegister = scene; }
    SceneMenu* getSceneMenu() const { return sceneMenu; }
    void setSceneMenu(SceneMenu* scene) { sceneMenu = scene; }
    SceneGame* getSceneGame() const { return sceneGame; }
    void setSceneGame(SceneGame* scene) { sceneGame = scene; }
    SceneTutorial* getSceneTutorial() const { return sceneTutorial; }
    void setSceneTutorial(SceneTutorial* scene) { sceneTutorial = scene; }
    LayerPopUpCommon* getLayerPopUpCommon() const { return layerPopUpCommon; }
    void setLayerPopUpCommon(LayerPopUpCommon* layer) { layerPopUpCommon = layer; }
    LayerToastMessage* getLayerToastMessage() const { return layerToastMessage; }
    void setLayerToastMessage(LayerToastMessage* layer) { layerToastMessage = layer; }
    LayerPopUpIndicator* getLayerPopUpIndicator() const { return layerPopUpIndicator; }
    // Also joins the API client's listeners, so its requests show this indicator.
    void setLayerPopUpIndicator(LayerPopUpIndicator* layer);
    int32_t getTimeGap() const;
    void setTimeGap(int32_t gap);
    std::vector<int64_t>* getListTimeGap();
    int64_t getCheckTime() const;
    void setCheckTime(int64_t time);

    // Shows or hides the shared busy indicator for the API client's requests.
    void onApiBusy(bool shown) override;

    // The five reminder texts, one of which every launch schedules.
    static const char* const kReminderTexts[5];

private:
    GameManager() = default;
    ~GameManager() override;

    // Scenes belong to the director; these only remember the latest of each kind, until it goes.
    SceneTitle* sceneTitle = nullptr;
    SceneRegister* sceneRegister = nullptr;
    SceneMenu* sceneMenu = nullptr;
    SceneGame* sceneGame = nullptr;
    SceneTutorial* sceneTutorial = nullptr;
    // Retained for the whole process; attached to a scene only while shown.
    LayerPopUpCommon* layerPopUpCommon = nullptr;
    LayerToastMessage* layerToastMessage = nullptr;
    LayerPopUpIndicator* layerPopUpIndicator = nullptr;
};
