/*
 * Runs the engine on the real mixer backend and asks that backend what is loaded and what is
 * playing. Most tests install the mixer themselves and skip if it cannot open; the last one leaves
 * the choice of backend to the engine. Environment variables, search paths and the engine are
 * shared by the whole process, so the fixture sets them before each test. Effects are played
 * looping where a test asks later whether they still sound, since the mixing thread runs on its
 * own time.
 */
#include "engine/io/FileUtils.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/MixerAudioBackend.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using engine::AudioEngine;
using engine::FileUtils;
using engine::MixerAudioBackend;
namespace fs = std::filesystem;

// Every test here runs the mixer on SDL's dummy driver: a real mixing thread, no device.
class AudioMixerBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to be in place before the mixer opens. The last argument overwrites a driver chosen
        // in the caller's shell.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // A value inherited from the shell could make the engine choose silence.
        unsetenv("ENGINE_AUDIO");
        _savedSearchPaths = FileUtils::getInstance()->getSearchPaths();
        FileUtils::getInstance()->setSearchPaths({AUDIO_TEST_RESOURCE_DIR});
        AudioEngine::end();
        audio()->setSilent(false);
    }
    void TearDown() override {
        // The engine goes first, so no backend is still using sound data while the settings below
        // are put back.
        AudioEngine::end();
        audio()->setSilent(false);
        unsetenv("ENGINE_AUDIO");
        FileUtils::getInstance()->setSearchPaths(_savedSearchPaths);
    }
    static AudioEngine* audio() { return AudioEngine::getInstance(); }

    // Installs a mixer backend, or skips the test when the dummy driver does not open here.
    MixerAudioBackend* installMixer() {
        auto mixer = MixerAudioBackend::open();
        if (!mixer) return nullptr;
        // Taken before the move; the engine owns the mixer from then on, and the pointer serves
        // only for queries while that engine lives.
        MixerAudioBackend* raw = mixer.get();
        audio()->setBackend(std::move(mixer));
        return raw;
    }

    std::vector<std::string> _savedSearchPaths;
};

// A macro because GTEST_SKIP returns from the function it stands in: inside a helper it would
// leave only the helper and the test would go on with a null mixer. It expands to two statements,
// so it cannot be the body of an unbraced if.
#define INSTALL_MIXER_OR_SKIP(var)                                                                                     \
    MixerAudioBackend* var = installMixer();                                                                           \
    if (!var) GTEST_SKIP() << "SDL's dummy audio driver does not open here"

TEST_F(AudioMixerBackendTest, MusicPlaysPausesAndKeepsItsDataWhenStopped) {
    INSTALL_MIXER_OR_SKIP(mixer);
    // Stops here with the folder's name if the resources are not found, instead of failing later
    // in ways that look like playback errors.
    ASSERT_TRUE(FileUtils::getInstance()->isFileExist("sound/bgm_1.mp3")) << AUDIO_TEST_RESOURCE_DIR;

    audio()->preloadBackgroundMusic("sound/bgm_1.mp3");
    // Preloading counts as loaded but must not start the piece, as the next check confirms.
    EXPECT_EQ(mixer->getLoadedMusicCount(), 1u);
    EXPECT_FALSE(audio()->isBackgroundMusicPlaying());

    audio()->playBackgroundMusic("sound/bgm_1.mp3", true);
    EXPECT_TRUE(audio()->isBackgroundMusicPlaying());
    audio()->pauseBackgroundMusic();
    EXPECT_FALSE(audio()->isBackgroundMusicPlaying());
    audio()->resumeBackgroundMusic();
    EXPECT_TRUE(audio()->isBackgroundMusicPlaying());

    // A new piece while paused is heard, and the old piece's data stays loaded.
    audio()->pauseBackgroundMusic();
    audio()->playBackgroundMusic("sound/bgm_2.mp3", true);
    EXPECT_TRUE(audio()->isBackgroundMusicPlaying());
    EXPECT_EQ(mixer->getLoadedMusicCount(), 2u);

    audio()->stopBackgroundMusic();
    EXPECT_FALSE(audio()->isBackgroundMusicPlaying());
    // A plain stop frees nothing: both pieces are still counted.
    EXPECT_EQ(mixer->getLoadedMusicCount(), 2u);

    audio()->playBackgroundMusic("sound/bgm_2.mp3", false);
    EXPECT_TRUE(audio()->isBackgroundMusicPlaying());
    audio()->stopBackgroundMusic(true);
    EXPECT_FALSE(audio()->isBackgroundMusicPlaying());
    // Releasing frees only the current piece. bgm_2 goes, bgm_1 stays, so the count falls from 2
    // to 1.
    EXPECT_EQ(mixer->getLoadedMusicCount(), 1u);

    audio()->setBackgroundMusicVolume(0.0f);
    audio()->playBackgroundMusic("sound/bgm_1.mp3", true);
    EXPECT_TRUE(audio()->isBackgroundMusicPlaying()) << "a muted piece still plays";
}

TEST_F(AudioMixerBackendTest, EffectsStopByIdWithoutTouchingLaterEffects) {
    INSTALL_MIXER_OR_SKIP(mixer);
    audio()->preloadEffect("sound/effect_1.mp3");
    audio()->preloadEffect("sound/effect_1.mp3");
    EXPECT_EQ(mixer->getLoadedEffectCount(), 1u) << "one chunk per path";

    // Looping, so that none can end by itself while the test runs.
    const unsigned first = audio()->playEffect("sound/effect_1.mp3", true);
    // Pitch 1, pan half to the left and gain one half, in that order.
    const unsigned second = audio()->playEffect("sound/effect_2.mp3", true, 1.0f, -0.5f, 0.5f);
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);
    EXPECT_NE(first, second);
    EXPECT_TRUE(mixer->isEffectPlaying(first));
    EXPECT_TRUE(mixer->isEffectPlaying(second));

    audio()->stopEffect(first);
    EXPECT_FALSE(mixer->isEffectPlaying(first));
    EXPECT_TRUE(mixer->isEffectPlaying(second));

    // The freed channel goes to the next effect; the old id must not reach it.
    const unsigned third = audio()->playEffect("sound/effect_1.mp3", true);
    // A stale id has to be ignored. If ids were plain channel numbers, this call could silence the
    // third effect.
    audio()->stopEffect(first);
    EXPECT_TRUE(mixer->isEffectPlaying(third));

    audio()->setEffectsVolume(0.0f);
    EXPECT_TRUE(mixer->isEffectPlaying(third)) << "muting does not stop effects";

    audio()->unloadEffect("sound/effect_2.mp3");
    // Unloading also ends the effect still playing from that data. Of the two loaded chunks only
    // effect_1 remains.
    EXPECT_FALSE(mixer->isEffectPlaying(second));
    EXPECT_EQ(mixer->getLoadedEffectCount(), 1u);

    audio()->stopAllEffects();
    EXPECT_FALSE(mixer->isEffectPlaying(third));
    // Stopping, unlike unloading, keeps the chunk loaded.
    EXPECT_EQ(mixer->getLoadedEffectCount(), 1u);
}

TEST_F(AudioMixerBackendTest, MoreEffectsThanChannelsTakeTheOldest) {
    INSTALL_MIXER_OR_SKIP(mixer);
    std::vector<unsigned> ids;
    // Forty looping effects, meant to outnumber the channels. None ends by itself, so a channel
    // for a late one must be taken from an earlier one.
    for (int i = 0; i < 40; ++i) ids.push_back(audio()->playEffect("sound/effect_7.mp3", true));
    // Running out of channels is no failure for the caller: every play still returns a usable id.
    for (unsigned id : ids) ASSERT_NE(id, 0u);
    EXPECT_TRUE(mixer->isEffectPlaying(ids.back()));
    EXPECT_FALSE(mixer->isEffectPlaying(ids.front()));
}

TEST_F(AudioMixerBackendTest, UndecodableFileIsReportedOnceAndDropped) {
    INSTALL_MIXER_OR_SKIP(mixer);
    const fs::path dir = fs::temp_directory_path() / ("audio_mixer_test_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    {
        // The inner block closes the stream, so all bytes are written out before the engine opens
        // the file.
        std::ofstream junk(dir / "junk.mp3", std::ios::binary);
        // Gives the same bytes on every run: 7, 138, 13 and so on, repeating after 256.
        for (int i = 0; i < 4096; ++i) junk.put(static_cast<char>((i * 131 + 7) & 0xff));
    }
    FileUtils::getInstance()->addSearchPath(dir.string(), true);

    ::testing::internal::CaptureStderr();
    audio()->playBackgroundMusic("junk.mp3", true);
    audio()->playBackgroundMusic("junk.mp3", true);
    const unsigned id = audio()->playEffect("junk.mp3");
    const std::string err = ::testing::internal::GetCapturedStderr();

    EXPECT_EQ(id, 0u);
    EXPECT_FALSE(audio()->isBackgroundMusicPlaying());
    // Equal first and last positions mean a single mention. They are also equal when there is
    // none, since both are then npos, so the next check is needed as well.
    EXPECT_EQ(err.find("junk.mp3"), err.rfind("junk.mp3")) << err;
    EXPECT_NE(err.find("junk.mp3"), std::string::npos) << err;
    audio()->playBackgroundMusic("sound/bgm_3.mp3", true);
    EXPECT_TRUE(audio()->isBackgroundMusicPlaying());

    std::error_code ec;
    fs::remove_all(dir, ec);
}

TEST_F(AudioMixerBackendTest, FirstUseChoosesTheMixerUnlessSilenceIsAskedOrNoDeviceOpens) {
    // Tries the dummy driver once up front; without it the first row could never yield the mixer.
    // The backend opened here is destroyed at the end of the condition.
    if (!MixerAudioBackend::open()) GTEST_SKIP() << "SDL's dummy audio driver does not open here";
    struct Case {
        const char* driver;
        const char* engineAudio; // ENGINE_AUDIO, or null for unset
        bool silentSetter;
        const char* chosen;
    };
    // Only the first row has nothing against the mixer. The others each add one reason for
    // silence: the environment variable, the setter, or a driver that does not exist.
    for (auto c : {Case{"dummy", nullptr, false, "mixer"}, Case{"dummy", "silent", false, "silent"},
                   Case{"dummy", nullptr, true, "silent"}, Case{"no_such_driver", nullptr, false, "silent"}}) {
        SCOPED_TRACE(std::string(c.driver) + " " + (c.engineAudio ? c.engineAudio : "-") +
                     (c.silentSetter ? " setSilent" : ""));
        // Every row needs a new engine, because the choice is made at an engine's first use and
        // the settings must be ready before it.
        AudioEngine::end();
        setenv("SDL_AUDIODRIVER", c.driver, 1);
        if (c.engineAudio)
            setenv("ENGINE_AUDIO", c.engineAudio, 1);
        else
            unsetenv("ENGINE_AUDIO");
        audio()->setSilent(c.silentSetter);
        ::testing::internal::CaptureStderr();
        // getBackend() is the first use that triggers the choice.
        EXPECT_STREQ(audio()->getBackend()->getName(), c.chosen);
        ::testing::internal::GetCapturedStderr();
    }
}

} // namespace
