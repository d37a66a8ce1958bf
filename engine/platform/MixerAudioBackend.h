#pragma once

#include "engine/platform/AudioBackend.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

typedef struct _Mix_Music Mix_Music;
struct Mix_Chunk;

namespace engine {

// Sound through SDL2_mixer on the default audio device (SDL_AUDIODRIVER picks another). Music streams from
// its file; effects are decoded whole into chunks, one per path, kept until unloaded. Each effect gets a
// mixer channel of its own; a new effect takes the oldest one's channel when all are busy. The mixer has no
// pitch shift, so pitch is ignored.
class MixerAudioBackend : public AudioBackend {
public:
    // Null when there is no audio device to open, with SDL's reason in `failure`. Prints nothing about it
    // (ALSA's own messages included): the caller says once that sound is off.
    static std::unique_ptr<MixerAudioBackend> open(std::string* failure = nullptr);
    ~MixerAudioBackend() override;
    MixerAudioBackend(const MixerAudioBackend&) = delete;
    MixerAudioBackend& operator=(const MixerAudioBackend&) = delete;

    const char* getName() const override { return "mixer"; }

    bool preloadMusic(const std::string& path) override;
    bool playMusic(const std::string& path, bool loop, float volume) override;
    void stopMusic(bool releaseData) override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicPlaying() const override;
    void setMusicVolume(float volume) override;

    bool preloadEffect(const std::string& path) override;
    bool playEffect(unsigned id, const std::string& path, const EffectParams& params) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void unloadEffect(const std::string& path) override;
    void setEffectsVolume(float volume) override;

    // What is held decoded or open now.
    size_t getLoadedMusicCount() const { return _music.size(); }
    size_t getLoadedEffectCount() const { return _chunks.size(); }
    bool isEffectPlaying(unsigned id) const { return channelOf(id) >= 0; }

private:
    struct MusicDeleter {
        void operator()(Mix_Music* music) const;
    };
    struct ChunkDeleter {
        void operator()(Mix_Chunk* chunk) const;
    };
    // Which effect a channel was last given, so a stale id never stops a later effect on the same channel.
    struct Channel {
        unsigned id = 0;
        float gain = 1.0f;
        uint64_t started = 0; // order of the plays: the mixer's own "oldest" only knows milliseconds
    };

    MixerAudioBackend() = default;
    Mix_Music* loadMusic(const std::string& path);
    Mix_Chunk* loadChunk(const std::string& path);
    int channelOf(unsigned id) const;
    int freeOrOldestChannel() const;

    std::unordered_map<std::string, std::unique_ptr<Mix_Music, MusicDeleter>> _music;
    std::string _currentMusic;
    std::unordered_map<std::string, std::unique_ptr<Mix_Chunk, ChunkDeleter>> _chunks;
    std::vector<Channel> _channels;
    uint64_t _plays = 0;
};

} // namespace engine
