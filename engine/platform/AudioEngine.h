#pragma once

#include "engine/platform/AudioBackend.h"

#include <memory>
#include <string>
#include <unordered_set>

namespace engine {

// Background music (one piece at a time) and sound effects. Names are looked up through FileUtils; a file
// that is missing or cannot be decoded is reported once on stderr and the request is dropped.
//
// The sound goes to a backend chosen at first use: the SDL2_mixer one, or the silent one when no audio
// device opens or when ENGINE_AUDIO=silent is set in the environment (or setSilent(true) was called).
// Tests install a SilentAudioBackend themselves and read its requests. Volumes are 0 … 1; the engine keeps
// them and passes them with every request, so a volume of 0 does not stop anything being requested.
class AudioEngine {
public:
    static AudioEngine* getInstance();
    // Stops every sound and releases the backend with all data; the volumes go back to 1 and the next call
    // chooses a backend again. Also happens at exit.
    static void end();

    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

    void preloadBackgroundMusic(const std::string& path);
    // Stops what plays (keeping its data) and starts `path`; with loop it repeats for ever.
    void playBackgroundMusic(const std::string& path, bool loop = false);
    void stopBackgroundMusic(bool releaseData = false);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    // False when stopped, paused or played to its end.
    bool isBackgroundMusicPlaying();
    void setBackgroundMusicVolume(float volume);
    float getBackgroundMusicVolume() const { return _musicVolume; }

    void preloadEffect(const std::string& path);
    // Pitch is passed on but the mixer cannot shift it; pan -1 (left) … 1 (right) and gain 0 … 1 are
    // clamped. Returns the effect's id for stopEffect, or 0 when the file cannot be played.
    unsigned playEffect(const std::string& path, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                        float gain = 1.0f);
    void stopEffect(unsigned id);
    void stopAllEffects();
    void unloadEffect(const std::string& path);
    // For the effects started later and for those playing now.
    void setEffectsVolume(float volume);
    float getEffectsVolume() const { return _effectsVolume; }

    // Replaces the backend (the old one is released with its sounds); null lets the next call choose again.
    void setBackend(std::unique_ptr<AudioBackend> backend);
    // Forces the silent backend from now on; a mixer in use is released. Best called before any sound.
    void setSilent(bool silent);
    // The backend in use, choosing one if there is none yet.
    AudioBackend* getBackend() { return &backend(); }

private:
    AudioEngine() = default;
    ~AudioEngine();

    AudioBackend& backend();
    void release();
    // The full path of `name`, or "" after reporting it (once) as missing.
    std::string resolve(const std::string& name);
    void reportOnce(const std::string& name, const char* problem);

    std::unique_ptr<AudioBackend> _backend;
    bool _silent = false;
    float _musicVolume = 1.0f;
    float _effectsVolume = 1.0f;
    unsigned _lastEffectId = 0;
    std::unordered_set<std::string> _reported;
};

} // namespace engine
