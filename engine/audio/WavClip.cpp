// WAV files through SDL's own reader, converted to the clips' mono floats.
#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/audio/SoundRecipe.h"
#include "engine/base/FileRead.h"

namespace engine {
namespace {

// Needs four bytes from `at` on. The bytes 10 27 00 00 (hex) give 10000; the unsigned cast stops a
// byte above 127 from filling the upper bits.
std::uint32_t LittleEndian32(const std::string& bytes, std::size_t at) {
  auto b = [&](std::size_t i) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i]));
  };
  return b(0) | b(1) << 8 | b(2) << 16 | b(3) << 24;
}

// SDL allocates what a chunk header claims before reading it: every chunk must fit in the file.
bool ChunksFit(const std::string& bytes, std::string& error) {
  if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) {
    error = "not a WAV file";
    return false;
  }
  std::size_t at = 12;
  // Each chunk starts with a 4-byte id and a 4-byte size. The condition guarantees both are
  // present and keeps the subtraction for `left` from wrapping.
  while (at + 8 <= bytes.size()) {
    std::uint64_t claimed = LittleEndian32(bytes, at + 4);
    std::size_t left = bytes.size() - at - 8;
    if (claimed > left) {
      error = "the \"" + bytes.substr(at, 4) + "\" chunk claims " + std::to_string(claimed) +
              " bytes but only " + std::to_string(left) + " follow";
      // The id comes straight from the file, so bytes that are not printable ASCII are replaced
      // before the message is shown.
      for (char& c : error)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7e) c = '?';
      return false;
    }
    // Chunks are padded to an even length: one of 5 bytes at offset 12 puts the next at 12 + 8 + 5
    // + 1 = 26.
    at += 8 + static_cast<std::size_t>(claimed) + (claimed & 1);
  }
  return true;
}

}  // namespace

std::unique_ptr<AudioClip> LoadWavClip(const std::string& path, const std::string& name, float gain,
                                       std::string& error) {
  std::string bytes;
  if (!ReadFileCapped(path, kMaxWavFileBytes, bytes, error)) return nullptr;
  return DecodeWavClip(bytes, name, gain, error);
}

std::unique_ptr<AudioClip> DecodeWavClip(const std::string& file, const std::string& name,
                                         float gain, std::string& error) {
  SDL_AudioSpec spec;
  Uint8* data = nullptr;
  Uint32 length = 0;
  // Repeated here because callers can pass bytes without going through LoadWavClip; it also keeps
  // the size within the int cast below.
  if (file.size() > kMaxWavFileBytes) {
    error = "larger than the " + ByteSize(kMaxWavFileBytes) + " limit";
    return nullptr;
  }
  if (!ChunksFit(file, error)) return nullptr;
  SDL_RWops* in = SDL_RWFromConstMem(file.data(), static_cast<int>(file.size()));
  // The 1 makes SDL close the stream, on failure as well, so it is not closed here.
  if (!in || !SDL_LoadWAV_RW(in, 1, &spec, &data, &length)) {
    error = SDL_GetError();
    return nullptr;
  }
  if (length == 0) {
    SDL_FreeWAV(data);
    error = "no sound data";
    return nullptr;
  }
  // Matches the range recipes allow for sampleRate; a 96000 Hz file is resampled to 48000.
  int rate = std::clamp(spec.freq, 8000, 48000);
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_F32SYS, 1, rate) < 0) {
    error = SDL_GetError();
    SDL_FreeWAV(data);
    return nullptr;
  }
  cvt.len = static_cast<int>(length);
  // Conversion happens in place and may need len_mult times the input size, so the data moves to a
  // larger buffer and SDL's copy is freed.
  std::vector<Uint8> buf(static_cast<std::size_t>(length) * cvt.len_mult);
  std::memcpy(buf.data(), data, length);
  SDL_FreeWAV(data);
  cvt.buf = buf.data();
  if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
  // len_cvt is the size after conversion; without one the input length stands.
  std::size_t bytes = cvt.needed ? static_cast<std::size_t>(cvt.len_cvt) : length;
  if (bytes < sizeof(float)) {
    error = "no sound data";
    return nullptr;
  }
  // The division drops an incomplete sample at the end, and the copy below takes whole floats
  // only.
  std::vector<float> samples(bytes / sizeof(float));
  std::memcpy(samples.data(), buf.data(), samples.size() * sizeof(float));
  // At 44100 Hz this is 2646000 samples. A longer file is cut there, whereas an overlong recipe is
  // refused.
  std::size_t maxSamples = static_cast<std::size_t>(kMaxClipSeconds * rate);
  if (samples.size() > maxSamples) samples.resize(maxSamples);
  for (float& s : samples) s = std::clamp(s * gain, -1.0f, 1.0f);
  return std::make_unique<AudioClip>(name, rate, std::move(samples));
}

}  // namespace engine
