#pragma once

#include <cstdint>
#include <string>
#include <vector>

class SceneTitle;
class SceneRegister;
class SceneMenu;
class SceneGame;
class SceneTutorial;
class LayerPopUpCommon;
class LayerToastMessage;
class LayerPopUpIndicator;

// Prepares the five scenes (the screens switch them), holds the shared message dialog, toast and busy
// indicator, plays sound and keeps the estimate of the servers' clock. Created on first use, never destroyed.
class GameManager {
public:
    static GameManager* getInstance();
    // Tests only: drops the instance, so the next getInstance() builds a fresh one.
    static void resetInstanceForTests();
    // A race scene is being destroyed: the remembered one is forgotten, so no one reaches a dead scene.
    static void forgetSceneGame(SceneGame* scene);

    // Once, from the start hook.
    void initManager();

    // A new scene of that kind, auto-released and remembered; the caller hands it to the director.
    SceneTitle* prepareSceneTitle();
    SceneRegister* prepareSceneRegister();
    SceneMenu* prepareSceneMenu();
    SceneGame* prepareSceneGame();
    SceneTutorial* prepareSceneTutorial();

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
    void setLayerPopUpIndicator(LayerPopUpIndicator* layer) { layerPopUpIndicator = layer; }
    int32_t getTimeGap() const { return timeGap; }
    void setTimeGap(int32_t gap) { timeGap = gap; }
    std::vector<int64_t>* getListTimeGap() { return &listTimeGap; }
    int64_t getCheckTime() const { return checkTime; }
    void setCheckTime(int64_t time) { checkTime = time; }

    // The five reminder texts, one of which every launch schedules.
    static const char* const kReminderTexts[5];

private:
    GameManager() = default;
    ~GameManager();

    // Scenes belong to the director; these only remember the latest of each kind.
    SceneTitle* sceneTitle = nullptr;
    SceneRegister* sceneRegister = nullptr;
    SceneMenu* sceneMenu = nullptr;
    SceneGame* sceneGame = nullptr;
    SceneTutorial* sceneTutorial = nullptr;
    // Retained for the whole process; attached to a scene only while shown.
    LayerPopUpCommon* layerPopUpCommon = nullptr;
    LayerToastMessage* layerToastMessage = nullptr;
    LayerPopUpIndicator* layerPopUpIndicator = nullptr;
    int32_t timeGap = 0;              // ms, server clock minus local clock, last reported
    std::vector<int64_t> listTimeGap; // ms, samples from the race server
    int64_t checkTime = 0;            // ms, server time when a race went to the background
};
