// WAV files through SDL's own reader, converted to the clips' mono floats.
#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "engine/audio/SoundRecipe.h"

namespace engine {

std::unique_ptr<AudioClip> LoadWavClip(const std::string& path, const std::string& name, float gain,
                                       std::string& error) {
  SDL_AudioSpec spec;
  Uint8* data = nullptr;
  Uint32 length = 0;
  if (!SDL_LoadWAV(path.c_str(), &spec, &data, &length)) {
    error = SDL_GetError();
    return nullptr;
  }
  if (length == 0) {
    SDL_FreeWAV(data);
    error = "no sound data";
    return nullptr;
  }
  int rate = std::clamp(spec.freq, 8000, 48000);
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_F32SYS, 1, rate) < 0) {
    error = SDL_GetError();
    SDL_FreeWAV(data);
    return nullptr;
  }
  cvt.len = static_cast<int>(length);
  std::vector<Uint8> buf(static_cast<std::size_t>(length) * cvt.len_mult);
  std::memcpy(buf.data(), data, length);
  SDL_FreeWAV(data);
  cvt.buf = buf.data();
  if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
  std::size_t bytes = cvt.needed ? static_cast<std::size_t>(cvt.len_cvt) : length;
  if (bytes < sizeof(float)) {
    error = "no sound data";
    return nullptr;
  }
  std::vector<float> samples(bytes / sizeof(float));
  std::memcpy(samples.data(), buf.data(), samples.size() * sizeof(float));
  std::size_t maxSamples = static_cast<std::size_t>(kMaxClipSeconds * rate);
  if (samples.size() > maxSamples) samples.resize(maxSamples);
  for (float& s : samples) s = std::clamp(s * gain, -1.0f, 1.0f);
  return std::make_unique<AudioClip>(name, rate, std::move(samples));
}

}  // namespace engine
