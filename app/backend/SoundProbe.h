#pragma once
// Whether this machine can have sound at all, asked before SDL is: on a
// machine with no sound card and no sound server SDL spends a tenth of a
// second (ALSA reading its whole configuration) before it gives up.
namespace app {

// False only when nothing could play: no SDL_AUDIODRIVER chosen, no ALSA
// device node (/dev/snd/pcm*) and no ALSA configuration of the user's or the
// system's own, and no PulseAudio or PipeWire server (PULSE_SERVER, or their
// sockets in $XDG_RUNTIME_DIR). `root` prefixes the fixed paths, for tests.
bool MachineMayHaveSound(const char* root = "");

}  // namespace app
