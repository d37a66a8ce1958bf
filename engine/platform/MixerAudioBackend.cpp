/*
 * Plays music and effects through SDL2_mixer, whose device and channels are shared by the whole
 * process. open starts SDL audio, the mixer and the channels in that order, and the destructor
 * takes them down after freeing the loaded sounds. Preloading and playing use the same per-path
 * caches, so a preloaded file is not loaded again while it is held. _channels follows the mixer's
 * channels by index and links the caller's effect ids to them.
 */
#include "engine/platform/MixerAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <dlfcn.h>
#include <mutex>

namespace engine {

namespace {
// How many effects are asked to sound at once; with all 32 granted and busy, the next one takes
// over a channel.
constexpr int kChannelCount = 32;
constexpr int kSampleRate = 44100;
// About 23 ms at 44.1 kHz: short enough that a tap's sound follows the tap.
constexpr int kBufferFrames = 1024;

// Maps 0 to 1 onto the mixer's integer scale, which ends at 128: 0.5 gives 64, and 1.5 is clamped
// to 128.
int mixerVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

void ignoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

// Without a sound card ALSA prints every step of its failed device search on stderr (about nine lines),
// while SDL's error already says what went wrong. SDL loads libasound at run time, so we do too, and keep
// it loaded so that the handler is still in place when SDL opens the same library.
void silenceAlsaMessages() {
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (!alsa) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto setHandler = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
        setHandler(&ignoreAlsaMessage);
}
} // namespace

void MixerAudioBackend::MusicDeleter::operator()(Mix_Music* music) const {
    Mix_FreeMusic(music);
}
void MixerAudioBackend::ChunkDeleter::operator()(Mix_Chunk* chunk) const {
    Mix_FreeChunk(chunk);
}

std::unique_ptr<MixerAudioBackend> MixerAudioBackend::open(std::string* failure) {
    static std::once_flag alsaSilenced;
    // The handler holds for the whole process, so once is enough. It has to be in place before SDL
    // starts its audio driver.
    std::call_once(alsaSilenced, silenceAlsaMessages);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (failure) *failure = SDL_GetError();
        return nullptr;
    }
    // Not fatal: other formats can still play, so only a message is printed.
    if ((Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0)
        std::fprintf(stderr, "engine: the mixer has no MP3 decoder: %s\n", Mix_GetError());
    if (Mix_OpenAudio(kSampleRate, MIX_DEFAULT_FORMAT, 2, kBufferFrames) != 0) {
        // Copied before the shutdown calls, which could change SDL's error text.
        if (failure) *failure = Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<MixerAudioBackend> backend(new MixerAudioBackend());
    // The mixer returns how many channels it really has, so the indexes here match its own even if
    // it grants fewer.
    backend->_channels.resize(static_cast<size_t>(Mix_AllocateChannels(kChannelCount)));
    return backend;
}

MixerAudioBackend::~MixerAudioBackend() {
    Mix_HaltMusic();
    Mix_HaltChannel(-1);
    // Sounds must be freed while the mixer is still open. Left to the members' own destructors,
    // that would happen after Mix_CloseAudio.
    _music.clear();
    _chunks.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// The map owns the music; the pointer returned is borrowed and ends when the path is erased. A
// failed load is not remembered, so the next call tries again.
Mix_Music* MixerAudioBackend::loadMusic(const std::string& path) {
    auto it = _music.find(path);
    if (it != _music.end()) return it->second.get();
    Mix_Music* music = Mix_LoadMUS(path.c_str());
    if (!music) return nullptr;
    _music.emplace(path, music);
    return music;
}

bool MixerAudioBackend::preloadMusic(const std::string& path) {
    return loadMusic(path) != nullptr;
}

bool MixerAudioBackend::playMusic(const std::string& path, bool loop, float volume) {
    // The old piece stops even when the new one cannot be loaded or started; _currentMusic is then
    // empty.
    Mix_HaltMusic();
    _currentMusic.clear();
    Mix_Music* music = loadMusic(path);
    if (!music) return false;
    Mix_VolumeMusic(mixerVolume(volume));
    // -1 repeats for ever; 1 plays the piece once.
    if (Mix_PlayMusic(music, loop ? -1 : 1) != 0) return false;
    _currentMusic = path;
    return true;
}

void MixerAudioBackend::stopMusic(bool releaseData) {
    Mix_HaltMusic();
    // The name is still needed to find the entry, so it is cleared last. Without releaseData the
    // piece stays loaded for the next play.
    if (releaseData && !_currentMusic.empty()) _music.erase(_currentMusic);
    _currentMusic.clear();
}

void MixerAudioBackend::pauseMusic() {
    Mix_PauseMusic();
}
void MixerAudioBackend::resumeMusic() {
    Mix_ResumeMusic();
}
bool MixerAudioBackend::isMusicPlaying() const {
    // The mixer counts paused music as playing, hence the second check.
    return Mix_PlayingMusic() != 0 && Mix_PausedMusic() == 0;
}
void MixerAudioBackend::setMusicVolume(float volume) {
    Mix_VolumeMusic(mixerVolume(volume));
}

Mix_Chunk* MixerAudioBackend::loadChunk(const std::string& path) {
    auto it = _chunks.find(path);
    if (it != _chunks.end()) return it->second.get();
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (!chunk) return nullptr;
    _chunks.emplace(path, chunk);
    return chunk;
}

bool MixerAudioBackend::preloadEffect(const std::string& path) {
    return loadChunk(path) != nullptr;
}

// An entry outlives its sound, so a matching id counts only while the channel is playing. Gives -1
// once the effect has ended or lost its channel.
int MixerAudioBackend::channelOf(unsigned id) const {
    for (size_t i = 0; i < _channels.size(); ++i) {
        const int channel = static_cast<int>(i);
        if (_channels[i].id == id && Mix_Playing(channel)) return channel;
    }
    return -1;
}

// The first idle channel wins; otherwise the one with the lowest start number. If three busy
// channels started as 7, 3 and 9, channel 1 is taken. Callers must make sure that _channels is not
// empty.
int MixerAudioBackend::freeOrOldestChannel() const {
    int oldest = 0;
    for (size_t i = 0; i < _channels.size(); ++i) {
        const int channel = static_cast<int>(i);
        if (!Mix_Playing(channel)) return channel;
        if (_channels[i].started < _channels[static_cast<size_t>(oldest)].started) oldest = channel;
    }
    return oldest;
}

bool MixerAudioBackend::playEffect(unsigned id, const std::string& path, const EffectParams& params) {
    Mix_Chunk* chunk = loadChunk(path);
    if (!chunk || _channels.empty()) return false;
    // Choose the channel first so its volume and panning are in place before the first sample is mixed.
    const int channel = freeOrOldestChannel();
    // Comes before the panning is set, because the mixer drops a channel's panning when its sound
    // stops.
    Mix_HaltChannel(channel);
    Mix_Volume(channel, mixerVolume(params.gain * params.volume));
    const float pan = std::clamp(params.pan, -1.0f, 1.0f);
    // Only the side away from the sound is turned down: pan 0 gives 255 and 255, pan 0.5 gives 128
    // left and 255 right.
    const auto left = static_cast<Uint8>(std::lround(255.0f * std::min(1.0f, 1.0f - pan)));
    const auto right = static_cast<Uint8>(std::lround(255.0f * std::min(1.0f, 1.0f + pan)));
    Mix_SetPanning(channel, left, right);
    // For effects the number counts repeats, so 0 plays once, where music needs 1.
    if (Mix_PlayChannel(channel, chunk, params.loop ? -1 : 0) < 0) return false;
    // Stored only once the play has started. The gain is kept without the volume, so that
    // setEffectsVolume can apply a new one.
    _channels[static_cast<size_t>(channel)] = {id, params.gain, ++_plays};
    return true;
}

void MixerAudioBackend::stopEffect(unsigned id) {
    const int channel = channelOf(id);
    if (channel >= 0) Mix_HaltChannel(channel);
}

void MixerAudioBackend::stopAllEffects() {
    Mix_HaltChannel(-1);
}

void MixerAudioBackend::unloadEffect(const std::string& path) {
    // Freeing a chunk halts the channels that play it.
    _chunks.erase(path);
}

// Works from the stored gain, so repeated changes do not build up: gain 0.5 at volume 0.5 sets 32
// of 128.
void MixerAudioBackend::setEffectsVolume(float volume) {
    for (size_t i = 0; i < _channels.size(); ++i)
        Mix_Volume(static_cast<int>(i), mixerVolume(_channels[i].gain * volume));
}

} // namespace engine
