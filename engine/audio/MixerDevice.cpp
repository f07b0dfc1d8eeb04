/*
 * Plays clips through SDL_mixer and names each started sound by a VoiceId of channel and
 * generation. Play gets the clip's converted chunk from ChunkFor, starts it on a channel, records
 * it in the per-channel arrays and has Rebalance set the volumes. Stop, SetVolume and IsPlaying
 * first ask Owns, so an old VoiceId does not reach the newer sound on its channel. Chunks are
 * cached by the clip's address until Forget or the destructor frees them, so a clip has to be
 * forgotten before it is destroyed.
 */
#include "engine/audio/MixerDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstring>

#include "engine/audio/AudioClip.h"
#include "engine/base/Log.h"

namespace engine {

MixerDevice* MixerDevice::Open() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    Log::Info(std::string("No sound: ") + Mix_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  auto* d = new MixerDevice();
  // The device may run with other settings than those asked for; ChunkFor converts to the ones
  // read here.
  Mix_QuerySpec(&d->m_frequency, &d->m_format, &d->m_channels);
  Mix_AllocateChannels(kChannels);
  return d;
}

MixerDevice::~MixerDevice() {
  // Channels stop first, because they read from the chunks freed next.
  Mix_HaltChannel(-1);
  for (auto& [clip, chunk] : m_chunks) Mix_FreeChunk(chunk);
  m_chunks.clear();
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* MixerDevice::ChunkFor(const AudioClip& clip) {
  {
    std::lock_guard<std::mutex> lock(m_chunksLock);
    if (auto it = m_chunks.find(&clip); it != m_chunks.end()) return it->second;
  }
  const auto& samples = clip.Samples();
  if (samples.empty()) return nullptr;
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, AUDIO_F32SYS, 1, clip.SampleRate(), m_format,
                        static_cast<Uint8>(m_channels), m_frequency) < 0) {
    Log::Error("Sound " + clip.Name() + ": " + SDL_GetError());
    return nullptr;
  }
  cvt.len = static_cast<int>(samples.size() * sizeof(float));
  // SDL converts in place, so the buffer needs room for the largest stage, len * len_mult. 1000
  // mono floats take 4000 bytes; going from 22050 Hz to 16-bit stereo at 44100 Hz they become
  // about 8000.
  cvt.buf = static_cast<Uint8*>(SDL_malloc(static_cast<size_t>(cvt.len) * cvt.len_mult));
  if (!cvt.buf) return nullptr;
  std::memcpy(cvt.buf, samples.data(), static_cast<size_t>(cvt.len));
  if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
    SDL_free(cvt.buf);
    return nullptr;
  }
  // A chunk marked as allocated hands its buffer to Mix_FreeChunk (SDL_free).
  auto* chunk = static_cast<Mix_Chunk*>(SDL_malloc(sizeof(Mix_Chunk)));
  if (!chunk) {
    SDL_free(cvt.buf);
    return nullptr;
  }
  chunk->allocated = 1;
  chunk->abuf = cvt.buf;
  chunk->alen = static_cast<Uint32>(cvt.needed ? cvt.len_cvt : cvt.len);
  chunk->volume = MIX_MAX_VOLUME;
  std::lock_guard<std::mutex> lock(m_chunksLock);
  // Only successes are cached: a clip that failed above is tried again at the next call.
  m_chunks.emplace(&clip, chunk);
  return chunk;
}

void MixerDevice::Prepare(const AudioClip& clip) { ChunkFor(clip); }

void MixerDevice::Forget(const AudioClip* clip) {
  std::lock_guard<std::mutex> lock(m_chunksLock);
  auto it = m_chunks.find(clip);
  if (it == m_chunks.end()) return;
  // A freed chunk's address can be reused, so no slot may keep it; clearing the slot also makes
  // Owns refuse the VoiceIds of this clip.
  for (int c = 0; c < kChannels; ++c)
    if (m_playing[c] == it->second) m_playing[c] = nullptr;
  Mix_FreeChunk(it->second);  // halts the channels still playing it
  m_chunks.erase(it);
}

static int ToMixVolume(float v) {
  v = v < 0 ? 0 : (v > 1 ? 1 : v);
  return static_cast<int>(v * MIX_MAX_VOLUME + 0.5f);
}

VoiceId MixerDevice::Play(const AudioClip& clip, float volume, bool loop, double /*now*/) {
  Mix_Chunk* chunk = ChunkFor(clip);
  if (!chunk) return {};
  int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
  if (channel < 0) {
    // Every channel busy: the oldest sound makes room.
    int oldest = Mix_GroupOldest(-1);
    if (oldest < 0) return {};
    Mix_HaltChannel(oldest);
    channel = Mix_PlayChannel(oldest, chunk, loop ? -1 : 0);
    if (channel < 0) return {};
  }
  // The per-channel arrays have kChannels entries, so a higher channel cannot be tracked.
  if (channel >= kChannels) {
    Mix_HaltChannel(channel);
    return {};
  }
  // Music started during a pause (switched on in its settings) waits for the game; a click
  // of the panel's buttons still sounds.
  if (loop && Paused()) Mix_Pause(channel);
  m_playing[channel] = chunk;
  m_volume[channel] = volume;
  m_peak[channel] = clip.Peak();
  Rebalance();
  // The first sound on a channel gets generation 1 and the next 2, which is how Owns tells their
  // VoiceIds apart.
  return {channel, ++m_generation[channel]};
}

void MixerDevice::Rebalance() {
  for (int c = 0; c < kChannels; ++c) {
    // A sound that ends by itself leaves m_playing set, so the mixer is asked too; a finished
    // voice then takes no share of the budget.
    const bool on = m_playing[c] && Mix_Playing(c) && Mix_GetChunk(c) == m_playing[c];
    m_budget.Set(std::size_t(c), on ? m_peak[c] * std::clamp(m_volume[c], 0.0f, 1.0f) : 0.0f);
  }
  const float scale = m_budget.Scale();
  for (int c = 0; c < kChannels; ++c)
    if (m_playing[c]) {
      // Rounded down when scaled, so the sum stays inside the budget.
      float v = std::clamp(m_volume[c], 0.0f, 1.0f) * scale;
      // Asked 0.8 under a scale of 0.5 gives 0.4 * 128 = 51.2, set as 51. Unscaled, 0.7 gives 89.6
      // and rounds to 90.
      Mix_Volume(c, scale < 1 ? static_cast<int>(v * MIX_MAX_VOLUME) : ToMixVolume(v));
    }
}

bool MixerDevice::Owns(VoiceId v) const {
  return v.slot >= 0 && v.slot < kChannels && m_generation[v.slot] == v.generation &&
         m_playing[v.slot] != nullptr;
}

void MixerDevice::Stop(VoiceId voice) {
  if (!Owns(voice)) return;
  Mix_HaltChannel(voice.slot);
  m_playing[voice.slot] = nullptr;
  m_budget.Clear(std::size_t(voice.slot));
}

void MixerDevice::SetVolume(VoiceId voice, float volume) {
  if (!Owns(voice)) return;
  m_volume[voice.slot] = volume;
  Rebalance();
}

bool MixerDevice::IsPlaying(VoiceId voice, double /*now*/) const {
  return Owns(voice) && Mix_Playing(voice.slot) &&
         Mix_GetChunk(voice.slot) == m_playing[voice.slot];
}

void MixerDevice::StopAll() {
  Mix_HaltChannel(-1);
  m_playing.fill(nullptr);
  m_budget.ClearAll();
}

void MixerDevice::ApplyPause(bool paused) {
  if (paused)
    Mix_Pause(-1);
  else
    Mix_Resume(-1);
}

// Paused channels count as well, since SDL_mixer still reports them as playing.
int MixerDevice::ActiveVoices(double /*now*/) const { return Mix_Playing(-1); }

}  // namespace engine
