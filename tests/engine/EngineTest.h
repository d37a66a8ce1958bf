#pragma once

#include "engine/engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Every engine test starts from a fresh director and steps time itself.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Director::getInstance()->reset(); }
    void TearDown() override { engine::Director::getInstance()->reset(); }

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
};

// A running scene with one node on it, for tests of what runs on nodes.
class EngineNodeTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene = runScene();
        node = engine::Node::create();
        scene->addChild(node);
    }
    engine::Scene* scene = nullptr;
    engine::Node* node = nullptr;
};

// A node that writes its life-cycle hooks into a shared log.
class LoggingNode : public engine::Node {
public:
    static LoggingNode* create(const std::string& name, std::vector<std::string>* log) {
        auto* node = new LoggingNode(name, log);
        node->autorelease();
        return node;
    }
    void onEnter() override {
        engine::Node::onEnter();
        _log->push_back(_label + ".enter");
    }
    void onEnterTransitionDidFinish() override {
        engine::Node::onEnterTransitionDidFinish();
        _log->push_back(_label + ".enterDone");
    }
    void onExitTransitionDidStart() override {
        engine::Node::onExitTransitionDidStart();
        _log->push_back(_label + ".exitStart");
    }
    void onExit() override {
        engine::Node::onExit();
        _log->push_back(_label + ".exit");
    }
    void cleanup() override {
        engine::Node::cleanup();
        _log->push_back(_label + ".cleanup");
    }

private:
    LoggingNode(std::string label, std::vector<std::string>* log) : _label(std::move(label)), _log(log) {}
    std::string _label;
    std::vector<std::string>* _log;
};
