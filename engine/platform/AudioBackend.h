#pragma once

#include <string>

namespace engine {

// How one effect is to sound, already in range: pan -1 (left) … 1 (right), gain and volume 0 … 1, where
// volume is the effects volume at the time and gain the caller's own level for this effect.
struct EffectParams {
    bool loop = false;
    float pitch = 1.0f;
    float pan = 0.0f;
    float gain = 1.0f;
    float volume = 1.0f;
};

// Where AudioEngine sends its requests. Paths are full paths of files that exist. One piece of music plays
// at a time; effects are told apart by the id AudioEngine gives each. Destroying a backend stops every sound
// and releases all its data. All calls come from the main thread.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual const char* getName() const = 0;

    // The bool results are false when the file cannot be decoded.
    virtual bool preloadMusic(const std::string& path) = 0;
    // Replaces whatever music plays (or is paused); volume 0 … 1.
    virtual bool playMusic(const std::string& path, bool loop, float volume) = 0;
    // releaseData also drops the decoded data of the music that was current.
    virtual void stopMusic(bool releaseData) = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    // True while music sounds: neither stopped, paused nor ended.
    virtual bool isMusicPlaying() const = 0;
    virtual void setMusicVolume(float volume) = 0;

    virtual bool preloadEffect(const std::string& path) = 0;
    virtual bool playEffect(unsigned id, const std::string& path, const EffectParams& params) = 0;
    // An id that has ended, or whose channel went to a later effect, is ignored.
    virtual void stopEffect(unsigned id) = 0;
    virtual void stopAllEffects() = 0;
    // Stops the effects that play this file and drops its data.
    virtual void unloadEffect(const std::string& path) = 0;
    // Applies to the effects that play now too, each keeping its own gain.
    virtual void setEffectsVolume(float volume) = 0;
};

} // namespace engine
