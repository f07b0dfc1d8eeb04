/*
 * Keeps account of voices without making sound, judging each by the `now` the caller passes in.
 * Play fills a slot and raises its generation, and the id-based methods act only while Find sees
 * that slot in use with the same generation. A voice that has run out keeps its slot marked used,
 * so queries also check Live.
 */
#include "engine/audio/SilentDevice.h"

#include "engine/audio/AudioClip.h"

namespace engine {

VoiceId SilentDevice::Play(const AudioClip& clip, float volume, bool loop, double now) {
  // A free slot, else the one that would end first: as with a real mixer,
  // too many sounds at once cut the oldest.
  int pick = -1;
  double soonest = 0;
  for (int i = 0; i < kVoices; ++i) {
    const Voice& v = m_voices[i];
    if (!v.Live(now)) {
      pick = i;
      break;
    }
    // Looping voices count as ending last, so one is replaced only when all slots loop, and then
    // slot 0 goes.
    double end = v.loop ? 1e300 : v.start + v.length;
    if (pick < 0 || end < soonest) {
      pick = i;
      soonest = end;
    }
  }
  Voice& v = m_voices[pick];
  v.start = now;
  v.length = clip.Length();
  v.volume = volume;
  // Live holds without end for a looping voice, so an empty clip is not allowed to loop.
  v.loop = loop && clip.Length() > 0;
  v.used = true;
  ++v.generation;
  return {pick, v.generation};
}

const SilentDevice::Voice* SilentDevice::Find(VoiceId id) const {
  if (id.slot < 0 || id.slot >= kVoices) return nullptr;
  const Voice& v = m_voices[id.slot];
  return v.used && v.generation == id.generation ? &v : nullptr;
}

void SilentDevice::Stop(VoiceId voice) {
  if (Find(voice)) m_voices[voice.slot].used = false;
}

void SilentDevice::SetVolume(VoiceId voice, float volume) {
  if (Find(voice)) m_voices[voice.slot].volume = volume;
}

bool SilentDevice::IsPlaying(VoiceId voice, double now) const {
  const Voice* v = Find(voice);
  return v && v->Live(now);
}

float SilentDevice::VolumeOf(VoiceId voice, double now) const {
  const Voice* v = Find(voice);
  return v && v->Live(now) ? v->volume : -1.0f;
}

void SilentDevice::StopAll() {
  for (Voice& v : m_voices) v.used = false;
}

int SilentDevice::ActiveVoices(double now) const {
  int n = 0;
  for (const Voice& v : m_voices) n += v.Live(now) ? 1 : 0;
  return n;
}

}  // namespace engine
