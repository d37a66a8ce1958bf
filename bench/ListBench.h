#pragma once

// What the list benchmarks share: a fresh game session on a 540 × 960 offscreen view, and the drag the player
// gives a list (40 frames of a steady drag, then 40 of fling and bounce, up and down in turn).
#include "data/DataBase.h"
#include "data/UserData.h"
#include "ui/GameManager.h"

#include "engine/engine.h"
#include "engine/io/FileUtils.h"
#include "engine/platform/OffscreenView.h"
#include "engine/scene/TextureCache.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace listbench {

// A new session (silent, the game's resources after `searchFirst`, the writable folder under `folder`) on an
// offscreen view; nullptr when there is no offscreen renderer.
inline engine::OffscreenView* startSession(const char* name, const std::filesystem::path& folder,
                                           std::vector<std::string> searchFirst = {}) {
    ::setenv("ENGINE_AUDIO", "silent", 1);
    searchFirst.push_back(RUNNER_RESOURCE_DIR);
    engine::FileUtils::getInstance()->setSearchPaths(searchFirst);
    engine::FileUtils::getInstance()->setWritablePath((folder / "data").string() + "/");
    std::filesystem::create_directories(folder / "data");
    engine::Director* director = engine::Director::getInstance();
    director->reset();
    // Each repetition from a fresh session and tables.
    GameManager::resetInstanceForTests();
    UserData::resetInstanceForTests();
    DataBase::resetInstanceForTests();
    engine::OffscreenView* view = engine::OffscreenView::create(name, engine::Size(540, 960));
    if (!view) return nullptr;
    view->setDesignResolutionSize(540, 960, engine::ResolutionPolicy::EXACT_FIT);
    director->setOpenGLView(view);
    GameManager::getInstance()->initManager();
    return view;
}

inline void endSession(const std::filesystem::path& folder) {
    engine::Director::getInstance()->reset();
    engine::TextureCache::getInstance()->removeAllTextures();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

// The drag at `x` between heights `low` and `high`: queues frame `frame`'s touches. True on a drag's first
// frame, with `upward` saying which way it goes.
inline bool dragTouches(int frame, float x, float low, float high, bool& upward) {
    engine::Director* director = engine::Director::getInstance();
    const int phase = frame % 80;
    upward = (frame / 80) % 2 == 0;
    const float from = upward ? low : high, to = upward ? high : low;
    if (phase == 0) director->queueTouch(engine::EventTouch::Code::BEGAN, engine::Vec2(x, from));
    if (phase > 0 && phase <= 40)
        director->queueTouch(engine::EventTouch::Code::MOVED, engine::Vec2(x, from + (to - from) * phase / 40));
    if (phase == 40) director->queueTouch(engine::EventTouch::Code::ENDED, engine::Vec2(x, to));
    return phase == 0;
}

} // namespace listbench
