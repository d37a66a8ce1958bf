// What the program prints on a machine without a sound card. A program of its own, so that nothing in this
// process has touched ALSA or SDL's audio before the engine's first sound.
#include "engine/platform/AudioEngine.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

using engine::AudioEngine;

bool sdlHasAlsa() {
    for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i)
        if (std::strcmp(SDL_GetAudioDriver(i), "alsa") == 0) return true;
    return false;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(AudioNoDevice, AlsaWithoutACardIsOneLineOnStderr) {
    if (!sdlHasAlsa()) GTEST_SKIP() << "this SDL has no ALSA driver";
    // Loading the library sets no handler and prints nothing; it only tells whether ALSA is here at all.
    if (!dlopen("libasound.so.2", RTLD_LAZY)) GTEST_SKIP() << "no libasound here";
    setenv("SDL_AUDIODRIVER", "alsa", 1);
    unsetenv("ENGINE_AUDIO");

    ::testing::internal::CaptureStderr();
    const std::string chosen = AudioEngine::getInstance()->getBackend()->getName();
    const std::string err = ::testing::internal::GetCapturedStderr();
    AudioEngine::end();
    if (chosen == "mixer") GTEST_SKIP() << "this machine has a sound card";

    EXPECT_EQ(chosen, "silent");
    const auto lines = linesOf(err);
    ASSERT_EQ(lines.size(), 1u) << err;
    EXPECT_EQ(lines[0].rfind("engine: sound is off (ALSA", 0), 0u) << err;
    EXPECT_EQ(lines[0].back(), ')') << err;
}

} // namespace
