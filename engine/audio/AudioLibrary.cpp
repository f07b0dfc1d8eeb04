#include "engine/audio/AudioLibrary.h"

#include <algorithm>
#include <filesystem>
#include <vector>
#ifndef __EMSCRIPTEN__
#include <atomic>
#include <thread>
#endif

#include "engine/audio/AudioDevice.h"
#include "engine/audio/SoundRecipe.h"
#include "engine/base/Log.h"

namespace engine {

int AudioLibrary::LoadDirectory(const std::string& dir) {
  namespace fs = std::filesystem;
  std::error_code ec;
  std::vector<fs::path> files;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    // Whatever is named *.json is read, so that one that is no file says so.
    if (it->path().extension() == ".json") files.push_back(it->path());
  if (ec) {
    Log::Error("Sounds: cannot read " + dir + ": " + ec.message());
    return 0;
  }
  std::sort(files.begin(), files.end());
  int added = 0;
  for (const fs::path& f : files) {
    std::string name = f.stem().string();
    if (Find(name)) continue;
    std::string error;
    std::string source = "sounds/" + f.filename().string();
    auto clip = LoadSoundFile(f.string(), source, name, error);
    if (!clip) {
      Log::Error(error);
      continue;
    }
    if (Add(std::move(clip))) ++added;
  }
  PrepareAll(Audio());
  return added;
}

bool AudioLibrary::Add(std::unique_ptr<AudioClip> clip) {
  if (!clip || Find(clip->Name())) return false;
  // Copied first, because the clip itself is moved away in the next statement.
  std::string name = clip->Name();
  m_clips.emplace(std::move(name), std::move(clip));
  return true;
}

const AudioClip* AudioLibrary::Find(std::string_view name) const {
  auto it = m_clips.find(name);
  return it == m_clips.end() ? nullptr : it->second.get();
}

void AudioLibrary::Clear() { m_clips.clear(); }

void AudioLibrary::PrepareAll(AudioDevice& device) const {
  // The silent device needs no samples: nothing is synthesised for it.
  if (device.IsSilent()) return;
#ifndef __EMSCRIPTEN__
  std::vector<const AudioClip*> clips;
  for (const auto& [name, clip] : m_clips) clips.push_back(clip.get());
  // The recipes are independent: synthesised side by side, each clip by one thread, and put in
  // the device's form by the same thread (the conversion was most of a window's start), before
  // the first frame that may play them.
  // The first one here, alone: SDL picks its converters at the first conversion.
  std::atomic<std::size_t> next{0};
  if (!clips.empty()) {
    clips[0]->Make();
    device.Prepare(*clips[0]);
    next = 1;
  }
  auto work = [&] {
    for (std::size_t i; (i = next.fetch_add(1)) < clips.size();) {
      clips[i]->Make();
      device.Prepare(*clips[i]);
    }
  };
  const unsigned helpers = std::min<unsigned>(3, unsigned(clips.size() / 2));
  std::vector<std::thread> threads;
  for (unsigned t = 0; t < helpers; ++t) threads.emplace_back(work);
  work();
  for (std::thread& t : threads) t.join();
#else
  for (const auto& [name, clip] : m_clips) device.Prepare(*clip);
#endif
}

AudioLibrary& Sounds() {
  static AudioLibrary library;
  return library;
}

}  // namespace engine
