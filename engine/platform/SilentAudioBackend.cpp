/*
 * Each call appends a Request holding its arguments to one bounded deque, so tests can read back
 * what was asked and in what order. Music calls also move two flags, started and paused, from
 * which isMusicPlaying() is answered; effects leave no state beyond their entries.
 */
#include "engine/platform/SilentAudioBackend.h"

#include <utility>

namespace engine {

using Kind = SilentAudioBackend::Request::Kind;

void SilentAudioBackend::record(Request request) {
    // Makes room before adding: with 1000 entries held, the oldest goes and the new one brings the
    // count back to 1000.
    if (_requests.size() >= MAX_REQUESTS) _requests.pop_front();
    _requests.push_back(std::move(request));
}

bool SilentAudioBackend::preloadMusic(const std::string& path) {
    record({.kind = Kind::PRELOAD_MUSIC, .path = path});
    return true;
}

bool SilentAudioBackend::playMusic(const std::string& path, bool loop, float volume) {
    record({.kind = Kind::PLAY_MUSIC, .path = path, .loop = loop, .volume = volume});
    _musicStarted = true;
    // A pause left from the previous track would otherwise make isMusicPlaying() false for this
    // one.
    _musicPaused = false;
    return true;
}

void SilentAudioBackend::stopMusic(bool releaseData) {
    record({.kind = Kind::STOP_MUSIC, .releaseData = releaseData});
    _musicStarted = false;
    _musicPaused = false;
}

void SilentAudioBackend::pauseMusic() {
    record({.kind = Kind::PAUSE_MUSIC});
    // Pausing with no music started is listed but changes no state.
    if (_musicStarted) _musicPaused = true;
}

void SilentAudioBackend::resumeMusic() {
    record({.kind = Kind::RESUME_MUSIC});
    _musicPaused = false;
}

void SilentAudioBackend::setMusicVolume(float volume) {
    record({.kind = Kind::MUSIC_VOLUME, .volume = volume});
}

bool SilentAudioBackend::preloadEffect(const std::string& path) {
    record({.kind = Kind::PRELOAD_EFFECT, .path = path});
    return true;
}

bool SilentAudioBackend::playEffect(unsigned id, const std::string& path, const EffectParams& params) {
    // Designated initialisers must follow the order in which Request declares its fields, so id
    // comes last.
    record({.kind = Kind::PLAY_EFFECT,
            .path = path,
            .loop = params.loop,
            .volume = params.volume,
            .pitch = params.pitch,
            .pan = params.pan,
            .gain = params.gain,
            .id = id});
    return true;
}

void SilentAudioBackend::stopEffect(unsigned id) {
    record({.kind = Kind::STOP_EFFECT, .id = id});
}

void SilentAudioBackend::stopAllEffects() {
    record({.kind = Kind::STOP_ALL_EFFECTS});
}

void SilentAudioBackend::unloadEffect(const std::string& path) {
    record({.kind = Kind::UNLOAD_EFFECT, .path = path});
}

void SilentAudioBackend::setEffectsVolume(float volume) {
    record({.kind = Kind::EFFECTS_VOLUME, .volume = volume});
}

} // namespace engine
