/*
 * Drives the engine's audio calls against a backend that only records them, then compares the
 * record with the expected requests. The fixture fills a temporary folder with four stub files and
 * makes it the sole search path, so sound names resolve to real paths; the folder is cut off again
 * before comparing. The engine and FileUtils are singletons shared by the whole process, so each
 * test starts with a new engine and puts the old search paths back at the end. The tests cover
 * request order, clamping, effect ids, missing files and the limit on the record's length.
 */
#include "engine/platform/AudioEngine.h"
#include "engine/io/FileUtils.h"
#include "engine/platform/SilentAudioBackend.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using engine::AudioEngine;
using engine::FileUtils;
using engine::SilentAudioBackend;
using Kind = SilentAudioBackend::Request::Kind;
namespace fs = std::filesystem;

// One line per request, with the resource folder cut off the path: "play_music sound/a.mp3 loop v=1".
std::string describe(const SilentAudioBackend::Request& r, const std::string& root) {
    // rfind with position 0 can only match at the very start, so this is a prefix test. With root
    // "/tmp/x/" the path "/tmp/x/sound/a.mp3" becomes "sound/a.mp3"; a path outside the root stays
    // whole and shows up as a mismatch.
    std::string path = r.path.rfind(root, 0) == 0 ? r.path.substr(root.size()) : r.path;
    // snprintf cuts its output to 255 characters plus the terminator, so an overlong path shortens
    // the line instead of overrunning the buffer.
    char text[256];
    switch (r.kind) {
    case Kind::PRELOAD_MUSIC:
        return "preload_music " + path;
    case Kind::PLAY_MUSIC:
        // %g drops trailing zeros, which is why the expected lines say v=1 and v=0.25 rather than
        // v=1.000000.
        std::snprintf(text, sizeof text, "play_music %s %s v=%g", path.c_str(), r.loop ? "loop" : "once", r.volume);
        return text;
    case Kind::STOP_MUSIC:
        return r.releaseData ? "stop_music release" : "stop_music keep";
    case Kind::PAUSE_MUSIC:
        return "pause_music";
    case Kind::RESUME_MUSIC:
        return "resume_music";
    case Kind::MUSIC_VOLUME:
        std::snprintf(text, sizeof text, "music_volume %g", r.volume);
        return text;
    case Kind::PRELOAD_EFFECT:
        return "preload_effect " + path;
    case Kind::PLAY_EFFECT:
        std::snprintf(text, sizeof text, "play_effect %s %s v=%g gain=%g pan=%g pitch=%g", path.c_str(),
                      r.loop ? "loop" : "once", r.volume, r.gain, r.pan, r.pitch);
        return text;
    case Kind::STOP_EFFECT:
        return "stop_effect";
    case Kind::STOP_ALL_EFFECTS:
        return "stop_all_effects";
    case Kind::UNLOAD_EFFECT:
        return "unload_effect " + path;
    case Kind::EFFECTS_VOLUME:
        std::snprintf(text, sizeof text, "effects_volume %g", r.volume);
        return text;
    }
    // Reached only by a kind without a case above; it equals none of the expected lines, so the
    // comparison fails visibly.
    return "?";
}

class AudioEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running at the same time out of each other's folder.
        // The trailing slash belongs to the root, so cutting the root off leaves "sound/a.mp3"
        // with no leading slash.
        _root = (fs::temp_directory_path() / ("audio_engine_test_" + std::to_string(::getpid()))).string() + "/";
        fs::create_directories(_root + "sound");
        for (const char* name : {"sound/a.mp3", "sound/b.mp3", "sound/fx.mp3", "sound/hit.mp3"})
            std::ofstream(_root + name) << "not decoded by the silent backend";
        // Saved before the next line replaces them, because the list is global and TearDown has to
        // restore it.
        _savedSearchPaths = FileUtils::getInstance()->getSearchPaths();
        FileUtils::getInstance()->setSearchPaths({_root});
        installRecorder();
    }
    // A fresh engine that records into a new list.
    void installRecorder() {
        // Ending the old engine also resets its volumes, so what one table case sets cannot leak
        // into the next.
        AudioEngine::end();
        auto backend = std::make_unique<SilentAudioBackend>();
        // The raw pointer has to be taken before the move, which leaves the unique_ptr empty.
        _recorder = backend.get();
        audio()->setBackend(std::move(backend));
    }
    void TearDown() override {
        AudioEngine::end();
        FileUtils::getInstance()->setSearchPaths(_savedSearchPaths);
        // The error_code overload keeps a failed removal from throwing out of TearDown; leftovers
        // in the temporary folder do not fail a test.
        std::error_code ec;
        fs::remove_all(_root, ec);
    }

    static AudioEngine* audio() { return AudioEngine::getInstance(); }
    // Returns everything recorded since the last installRecorder() and clears nothing, so a second
    // call repeats the earlier lines.
    std::vector<std::string> requests() const {
        std::vector<std::string> lines;
        for (const auto& r : _recorder->getRequests()) lines.push_back(describe(r, _root));
        return lines;
    }

    std::string _root;
    std::vector<std::string> _savedSearchPaths;
    // Borrowed: the engine owns the backend. Not to be used after AudioEngine::end() until
    // installRecorder() has set it again.
    SilentAudioBackend* _recorder = nullptr;
};

TEST_F(AudioEngineTest, CallSequencesReachTheBackendAsRequested) {
    struct Case {
        const char* name;
        std::function<void(AudioEngine*)> calls;
        std::vector<std::string> expected;
        // What isBackgroundMusicPlaying() must answer once the calls are done; the request list
        // alone would not show the engine's own state.
        bool musicPlayingAfter;
    };
    const Case cases[] = {
        {"loop flag passed through, a new piece replaces the old",
         [](AudioEngine* a) {
             a->playBackgroundMusic("sound/a.mp3", true);
             // No stop comes first, and none is expected in the record: the second play request
             // alone replaces the piece.
             a->playBackgroundMusic("sound/b.mp3", false);
         },
         {"play_music sound/a.mp3 loop v=1", "play_music sound/b.mp3 once v=1"},
         true},
        {"stop keeps the data unless asked to release it",
         [](AudioEngine* a) {
             a->preloadBackgroundMusic("sound/a.mp3");
             a->playBackgroundMusic("sound/a.mp3", true);
             a->stopBackgroundMusic();
             a->playBackgroundMusic("sound/a.mp3", true);
             a->stopBackgroundMusic(true);
         },
         {"preload_music sound/a.mp3", "play_music sound/a.mp3 loop v=1", "stop_music keep",
          "play_music sound/a.mp3 loop v=1", "stop_music release"},
         false},
        {"pause and resume",
         [](AudioEngine* a) {
             a->playBackgroundMusic("sound/a.mp3", true);
             a->pauseBackgroundMusic();
             a->resumeBackgroundMusic();
         },
         {"play_music sound/a.mp3 loop v=1", "pause_music", "resume_music"},
         true},
        {"paused music is not playing",
         [](AudioEngine* a) {
             a->playBackgroundMusic("sound/a.mp3", true);
             a->pauseBackgroundMusic();
         },
         {"play_music sound/a.mp3 loop v=1", "pause_music"},
         false},
        {"volumes are clamped and a silent volume still plays",
         [](AudioEngine* a) {
             a->setBackgroundMusicVolume(1.5f);
             a->setBackgroundMusicVolume(-0.5f);
             a->playBackgroundMusic("sound/a.mp3", true);
             a->setEffectsVolume(2.0f);
             a->setEffectsVolume(0.25f);
             // The arguments after the loop flag are pitch, pan and gain, while the recorded line
             // prints gain first. Here pan 3 is clamped to 1 and gain 7 to 1; in the second effect
             // below, pan -3 becomes -1 and gain -1 becomes 0.
             a->playEffect("sound/fx.mp3", false, 1.0f, 3.0f, 7.0f);
             a->setEffectsVolume(0.0f);
             a->playEffect("sound/fx.mp3", true, 1.0f, -3.0f, -1.0f);
         },
         {"music_volume 1", "music_volume 0", "play_music sound/a.mp3 loop v=0", "effects_volume 1",
          "effects_volume 0.25", "play_effect sound/fx.mp3 once v=0.25 gain=1 pan=1 pitch=1", "effects_volume 0",
          "play_effect sound/fx.mp3 loop v=0 gain=0 pan=-1 pitch=1"},
         true},
        {"effects: preload, play, stop, unload",
         [](AudioEngine* a) {
             a->preloadEffect("sound/fx.mp3");
             const unsigned id = a->playEffect("sound/fx.mp3", false, 0.5f, -0.25f, 0.5f);
             a->stopEffect(id);
             a->stopEffect(0); // "no effect": nothing to stop
             a->stopAllEffects();
             a->unloadEffect("sound/fx.mp3");
         },
         {"preload_effect sound/fx.mp3", "play_effect sound/fx.mp3 once v=1 gain=0.5 pan=-0.25 pitch=0.5",
          "stop_effect", "stop_all_effects", "unload_effect sound/fx.mp3"},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        installRecorder();
        c.calls(audio());
        // Compares the whole list in order, so an extra, missing or swapped request fails the
        // case.
        EXPECT_EQ(requests(), c.expected);
        EXPECT_EQ(audio()->isBackgroundMusicPlaying(), c.musicPlayingAfter);
    }
}

TEST_F(AudioEngineTest, VolumeGettersReturnTheClampedValues) {
    struct Case {
        float given, kept;
    };
    // NaN needs its own row because it compares false with every number, so a clamp built from
    // plain comparisons can let it through. It has to end up as 0.
    for (auto c : {Case{0.4f, 0.4f}, Case{1.7f, 1.0f}, Case{-2.0f, 0.0f}, Case{std::nanf(""), 0.0f}}) {
        audio()->setBackgroundMusicVolume(c.given);
        audio()->setEffectsVolume(c.given);
        EXPECT_EQ(audio()->getBackgroundMusicVolume(), c.kept) << c.given;
        EXPECT_EQ(audio()->getEffectsVolume(), c.kept) << c.given;
    }
    // After this the next audio() call makes a new engine, which must start at full volume again.
    // The recorder is gone too, so requests() cannot be used from here on.
    AudioEngine::end();
    EXPECT_EQ(audio()->getBackgroundMusicVolume(), 1.0f);
    EXPECT_EQ(audio()->getEffectsVolume(), 1.0f);
}

TEST_F(AudioEngineTest, EffectIdsAreDistinctAndNameTheirRequests) {
    std::vector<unsigned> ids;
    // The same file twice and another one once: ids have to differ per playback, not merely per
    // file.
    for (const char* name : {"sound/fx.mp3", "sound/fx.mp3", "sound/hit.mp3"}) ids.push_back(audio()->playEffect(name));
    for (unsigned id : ids) EXPECT_NE(id, 0u);
    EXPECT_NE(ids[0], ids[1]);
    EXPECT_NE(ids[1], ids[2]);
    EXPECT_NE(ids[0], ids[2]);
    audio()->stopEffect(ids[1]);

    const auto& recorded = _recorder->getRequests();
    // Three plays and one stop. ASSERT rather than EXPECT, because the indexing below would run
    // past the end of a shorter list.
    ASSERT_EQ(recorded.size(), 4u);
    for (size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(recorded[i].id, ids[i]);
    EXPECT_EQ(recorded[3].kind, Kind::STOP_EFFECT);
    EXPECT_EQ(recorded[3].id, ids[1]);
}

TEST_F(AudioEngineTest, MissingFileIsReportedOnceAndDropped) {
    ::testing::internal::CaptureStderr();
    // Six calls name the same missing file, through music and effects alike, and together they may
    // produce one report.
    audio()->preloadBackgroundMusic("sound/gone.mp3");
    audio()->playBackgroundMusic("sound/gone.mp3", true);
    audio()->playBackgroundMusic("sound/gone.mp3", false);
    audio()->preloadEffect("sound/gone.mp3");
    const unsigned id = audio()->playEffect("sound/gone.mp3");
    audio()->unloadEffect("sound/gone.mp3");
    audio()->playEffect("sound/other_gone.mp3");
    const std::string err = ::testing::internal::GetCapturedStderr();

    EXPECT_EQ(id, 0u);
    EXPECT_TRUE(requests().empty());
    EXPECT_FALSE(audio()->isBackgroundMusicPlaying());
    auto count = [&](const std::string& what) {
        size_t n = 0;
        // Moves one character past each match before searching again. The two names searched for
        // below cannot be confused: in "sound/other_gone.mp3" the text "sound/" is not followed by
        // "gone".
        for (size_t at = err.find(what); at != std::string::npos; at = err.find(what, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count("sound/gone.mp3"), 1u) << err;
    EXPECT_EQ(count("sound/other_gone.mp3"), 1u) << err;

    // Files that are there still play afterwards.
    audio()->playBackgroundMusic("sound/a.mp3", true);
    EXPECT_EQ(requests(), std::vector<std::string>{"play_music sound/a.mp3 loop v=1"});
}

TEST_F(AudioEngineTest, RecordKeepsOnlyTheLatestRequests) {
    // Goes 500 past the limit, so the first 500 requests must have been dropped.
    const size_t total = SilentAudioBackend::MAX_REQUESTS + 500;
    std::vector<unsigned> ids;
    for (size_t i = 0; i < total; ++i) ids.push_back(audio()->playEffect("sound/fx.mp3"));
    const auto& recorded = _recorder->getRequests();
    ASSERT_EQ(recorded.size(), SilentAudioBackend::MAX_REQUESTS);
    // The index works out to 500: ids[0] to ids[499] are gone and the record begins with the next
    // one.
    EXPECT_EQ(recorded.front().id, ids[total - SilentAudioBackend::MAX_REQUESTS]);
    EXPECT_EQ(recorded.back().id, ids.back());
}

} // namespace
