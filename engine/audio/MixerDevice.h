#pragma once
// Sound through SDL_mixer: one mixer channel per voice, clips converted to
// the device's format once. SDL_mixer adds channels with clamping, so the
// voices share a headroom budget (Headroom.h) that keeps the sum from clipping.
#include <array>
#include <mutex>
#include <unordered_map>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/Headroom.h"

struct Mix_Chunk;

namespace engine {

class MixerDevice final : public AudioDevice {
 public:
  static constexpr int kChannels = 32;

  // Opens the device; nullptr (nothing logged as an error) when there is none.
  static MixerDevice* Open();
  ~MixerDevice() override;

  bool IsSilent() const override { return false; }
  VoiceId Play(const AudioClip& clip, float volume, bool loop, double now) override;
  void Stop(VoiceId voice) override;
  void SetVolume(VoiceId voice, float volume) override;
  bool IsPlaying(VoiceId voice, double now) const override;
  void StopAll() override;
  void Prepare(const AudioClip& clip) override;
  void Forget(const AudioClip* clip) override;
  int ActiveVoices(double now) const override;

 protected:
  void ApplyPause(bool paused) override;

 private:
  MixerDevice() = default;
  Mix_Chunk* ChunkFor(const AudioClip& clip);
  bool Owns(VoiceId voice) const;
  // Every playing channel's volume again under the budget's scale.
  void Rebalance();

  // Prepare runs on the library's worker threads too (one clip a thread); the lookup and the
  // insertion are locked, the conversion is not.
  std::mutex m_chunksLock;
  std::unordered_map<const AudioClip*, Mix_Chunk*> m_chunks;
  std::array<std::uint32_t, kChannels> m_generation{};
  std::array<Mix_Chunk*, kChannels> m_playing{};
  std::array<float, kChannels> m_volume{}, m_peak{};  // as asked, and the clip's peak
  VoiceBudget<kChannels> m_budget;
  int m_frequency = 0, m_channels = 0;
  std::uint16_t m_format = 0;
};

}  // namespace engine
