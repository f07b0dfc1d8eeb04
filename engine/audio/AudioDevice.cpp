/*
 * Sends sound to the mixer while one is open, otherwise to the silent device, and counts nested
 * pause holds.
 */
#include "engine/audio/AudioDevice.h"

#include "engine/audio/AudioLibrary.h"
#include "engine/audio/MixerDevice.h"
#include "engine/audio/SilentDevice.h"

namespace engine {

namespace {
// Never destroyed: clips released during static destruction still reach a
// device.
SilentDevice& Silent() {
  static SilentDevice* s = new SilentDevice();
  return *s;
}
MixerDevice* g_mixer = nullptr;
}  // namespace

AudioDevice& Audio() {
  if (g_mixer) return *g_mixer;
  return Silent();
}

bool OpenAudio() {
  if (g_mixer) return true;
  g_mixer = MixerDevice::Open();
  if (!g_mixer) return false;
  // Audio() now returns the mixer, so later Stop calls could not reach voices started on the
  // silent device.
  Silent().StopAll();
  Sounds().PrepareAll(*g_mixer);
  return true;
}

void CloseAudio() {
  delete g_mixer;
  g_mixer = nullptr;
}

void AudioDevice::PauseAll(bool paused) {
  if (paused) {
    if (m_pauseHolds++ == 0) ApplyPause(true);
  } else if (m_pauseHolds > 0 && --m_pauseHolds == 0) {
    // After two holds the count falls 2, 1, 0 and only 0 resumes; a surplus release changes
    // nothing.
    ApplyPause(false);
  }
}

}  // namespace engine
