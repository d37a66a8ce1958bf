#pragma once

#include "engine/platform/AudioBackend.h"

#include <cstddef>
#include <deque>
#include <string>

namespace engine {

// Plays nothing and lists every request it was given, for tests and for machines without an audio device.
// Only the latest MAX_REQUESTS are kept, so a long session does not grow the list without end.
class SilentAudioBackend : public AudioBackend {
public:
    struct Request {
        enum class Kind {
            PRELOAD_MUSIC,
            PLAY_MUSIC,
            STOP_MUSIC,
            PAUSE_MUSIC,
            RESUME_MUSIC,
            MUSIC_VOLUME,
            PRELOAD_EFFECT,
            PLAY_EFFECT,
            STOP_EFFECT,
            STOP_ALL_EFFECTS,
            UNLOAD_EFFECT,
            EFFECTS_VOLUME,
        };
        Kind kind = Kind::PRELOAD_MUSIC;
        std::string path = {};
        bool loop = false;
        bool releaseData = false; // STOP_MUSIC
        float volume = 0.0f;      // the music or effects volume given or in effect
        float pitch = 1.0f, pan = 0.0f, gain = 1.0f;
        unsigned id = 0; // PLAY_EFFECT, STOP_EFFECT
    };
    static constexpr size_t MAX_REQUESTS = 1000;

    const char* getName() const override { return "silent"; }

    bool preloadMusic(const std::string& path) override;
    bool playMusic(const std::string& path, bool loop, float volume) override;
    void stopMusic(bool releaseData) override;
    void pauseMusic() override;
    void resumeMusic() override;
    // Music "plays" from its start until it is stopped or paused; nothing ever ends by itself here.
    bool isMusicPlaying() const override { return _musicStarted && !_musicPaused; }
    void setMusicVolume(float volume) override;

    bool preloadEffect(const std::string& path) override;
    bool playEffect(unsigned id, const std::string& path, const EffectParams& params) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void unloadEffect(const std::string& path) override;
    void setEffectsVolume(float volume) override;

    // Oldest first.
    const std::deque<Request>& getRequests() const { return _requests; }
    void clearRequests() { _requests.clear(); }

private:
    void record(Request request);

    std::deque<Request> _requests;
    bool _musicStarted = false;
    bool _musicPaused = false;
};

} // namespace engine
