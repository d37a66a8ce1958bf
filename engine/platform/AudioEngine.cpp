/*
 * Plays music and effects by file name through a backend that is created on first use: the mixer,
 * or a silent one when silence is asked for or the mixer cannot open. Requests that name a file
 * first resolve it to a full path, then go to the backend, and problems are printed once per name.
 * The two volumes are kept here and sent along with each new sound, so they hold across a change
 * of backend until release() resets them.
 */
#include "engine/platform/AudioEngine.h"

#include "engine/io/FileUtils.h"
#include "engine/platform/MixerAudioBackend.h"
#include "engine/platform/SilentAudioBackend.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace engine {

namespace {
// NaN counts as 0, so a bad computation upstream mutes rather than poisons the mixer.
float clampUnit(float value) {
    return value > 0.0f ? std::min(value, 1.0f) : 0.0f;
}

// NaN is tested first because std::clamp would let it through unchanged.
float clampPan(float pan) {
    return std::isnan(pan) ? 0.0f : std::clamp(pan, -1.0f, 1.0f);
}

bool silentByEnvironment() {
    const char* value = std::getenv("ENGINE_AUDIO");
    return value && std::strcmp(value, "silent") == 0;
}
} // namespace

AudioEngine* AudioEngine::getInstance() {
    static AudioEngine instance;
    return &instance;
}

AudioEngine::~AudioEngine() {
    release();
}

// The instance itself lives on; a later call simply opens a new backend.
void AudioEngine::end() {
    getInstance()->release();
}

// The id counter and the silent setting are kept, so ids handed out earlier do not start over.
void AudioEngine::release() {
    _backend.reset();
    _musicVolume = 1.0f;
    _effectsVolume = 1.0f;
    _reported.clear();
}

// Even a query such as isBackgroundMusicPlaying opens the device if nothing has yet. After a
// failed open the silent backend stays in place, so neither the attempt nor the message is
// repeated on every call.
AudioBackend& AudioEngine::backend() {
    if (!_backend) {
        if (!_silent && !silentByEnvironment()) {
            std::string failure;
            _backend = MixerAudioBackend::open(&failure);
            if (!_backend) std::fprintf(stderr, "engine: sound is off (%s)\n", failure.c_str());
        }
        if (!_backend) _backend = std::make_unique<SilentAudioBackend>();
    }
    return *_backend;
}

// Passing null is allowed: the next request then opens the default one.
void AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend) {
    // The old backend goes first: two mixers must never hold the device at once.
    _backend.reset();
    _backend = std::move(backend);
}

void AudioEngine::setSilent(bool silent) {
    _silent = silent;
    // Dropping the backend stops its sounds at once; the next request creates the silent one.
    // Turning silence off leaves the current backend as it is.
    if (silent && _backend && !dynamic_cast<SilentAudioBackend*>(_backend.get())) _backend.reset();
}

// Keyed by the name alone, so a sound triggered every frame prints one line, not thousands.
void AudioEngine::reportOnce(const std::string& name, const char* problem) {
    if (_reported.insert(name).second) std::fprintf(stderr, "engine: sound file %s: %s\n", name.c_str(), problem);
}

std::string AudioEngine::resolve(const std::string& name) {
    std::string path = FileUtils::getInstance()->fullPathForFilename(name);
    if (path.empty()) reportOnce(name, "not found");
    return path;
}

void AudioEngine::preloadBackgroundMusic(const std::string& path) {
    const std::string full = resolve(path);
    if (!full.empty() && !backend().preloadMusic(full)) reportOnce(path, "cannot be played");
}

void AudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
    const std::string full = resolve(path);
    if (!full.empty() && !backend().playMusic(full, loop, _musicVolume)) reportOnce(path, "cannot be played");
}

void AudioEngine::stopBackgroundMusic(bool releaseData) {
    backend().stopMusic(releaseData);
}
void AudioEngine::pauseBackgroundMusic() {
    backend().pauseMusic();
}
void AudioEngine::resumeBackgroundMusic() {
    backend().resumeMusic();
}
bool AudioEngine::isBackgroundMusicPlaying() {
    return backend().isMusicPlaying();
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
    _musicVolume = clampUnit(volume);
    backend().setMusicVolume(_musicVolume);
}

void AudioEngine::preloadEffect(const std::string& path) {
    const std::string full = resolve(path);
    if (!full.empty() && !backend().preloadEffect(full)) reportOnce(path, "cannot be played");
}

unsigned AudioEngine::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) {
    const std::string full = resolve(path);
    if (full.empty()) return 0;
    // 0 means "no effect", so it is skipped when the counter wraps.
    if (++_lastEffectId == 0) ++_lastEffectId;
    const EffectParams params{
        .loop = loop, .pitch = pitch, .pan = clampPan(pan), .gain = clampUnit(gain), .volume = _effectsVolume};
    // The id is used up even when this fails, so ids may have gaps.
    if (!backend().playEffect(_lastEffectId, full, params)) {
        reportOnce(path, "cannot be played");
        return 0;
    }
    return _lastEffectId;
}

void AudioEngine::stopEffect(unsigned id) {
    // A failed playEffect returns 0, which callers can pass here unchecked.
    if (id != 0) backend().stopEffect(id);
}

void AudioEngine::stopAllEffects() {
    backend().stopAllEffects();
}

void AudioEngine::unloadEffect(const std::string& path) {
    // Resolved just as when loading, so that the backend sees the same full path.
    const std::string full = resolve(path);
    if (!full.empty()) backend().unloadEffect(full);
}

void AudioEngine::setEffectsVolume(float volume) {
    _effectsVolume = clampUnit(volume);
    backend().setEffectsVolume(_effectsVolume);
}

} // namespace engine
