#pragma once

#include "app/GameScenes.h"

#include "engine/engine.h"
#include "engine/io/FileUtils.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

// Every game test starts from a fresh director with the game's scenes installed, finds the game's resources, writes its
// files into a temporary writable folder of its own (removed afterwards) and steps time itself.
class GameTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("ENGINE_AUDIO", "silent", 1);
        GameScenes::install();
        engine::Director::getInstance()->reset();
        writable = std::filesystem::temp_directory_path() /
                   ("runner-game-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(writable);
        std::filesystem::create_directories(writable);
        engine::FileUtils* files = engine::FileUtils::getInstance();
        savedPaths = files->getSearchPaths();
        files->setSearchPaths({RUNNER_RESOURCE_DIR});
        files->setWritablePath(writable.string() + "/");
    }
    void TearDown() override {
        engine::Director::getInstance()->reset();
        engine::FileUtils::getInstance()->setSearchPaths(savedPaths);
        std::filesystem::remove_all(writable);
    }

    static constexpr float kFrame = 1.0f / 60;
    static void frames(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) engine::Director::getInstance()->step(dt);
    }
    // A running scene to hang nodes on.
    static engine::Scene* runScene() {
        auto* scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
        return scene;
    }
    // Path of a file in the writable folder.
    std::string file(const std::string& name) const { return (writable / name).string(); }

    std::filesystem::path writable;
    std::vector<std::string> savedPaths;
};
