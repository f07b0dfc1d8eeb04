#pragma once
// Every clip of the game by name, loaded once at start from content/sounds:
// each NAME.json recipe (or the WAV it names) becomes the clip NAME. Sources
// look clips up by name when they play, so nothing holds a clip pointer.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/audio/AudioClip.h"

namespace engine {

class AudioDevice;

class AudioLibrary {
 public:
  // Loads the folder's recipes in name order; a broken file is logged with
  // its name and the place of the fault, and skipped. A clip name already
  // loaded keeps its first clip. Returns the number of clips added.
  int LoadDirectory(const std::string& dir);
  // Adds a clip made in code (tests, generated sounds); false when the name
  // is taken.
  bool Add(std::unique_ptr<AudioClip> clip);
  const AudioClip* Find(std::string_view name) const;
  std::size_t Count() const { return m_clips.size(); }
  // Drops every clip (tests).
  void Clear();
  void PrepareAll(AudioDevice& device) const;

 private:
  std::map<std::string, std::unique_ptr<AudioClip>, std::less<>> m_clips;
};

// The game's clip library.
AudioLibrary& Sounds();

}  // namespace engine
