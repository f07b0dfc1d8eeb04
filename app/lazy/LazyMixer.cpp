// The SDL_mixer functions the sound device calls.
#include <SDL2/SDL_mixer.h>

#include "app/lazy/LazyLibrary.h"

using app::lazy::kMixer;

// Each line defines one function under the library's own name. Its first call looks up the real
// one and keeps the pointer in a local static, so a failed lookup is not tried again. The last
// argument is the answer without the library: -1 from Mix_OpenAudio reads as failure, 0 from
// Mix_Playing as silence.
BX_LAZY(kMixer, int, Mix_OpenAudio, (int frequency, Uint16 format, int channels, int chunksize),
        (frequency, format, channels, chunksize), -1)
BX_LAZY(kMixer, void, Mix_CloseAudio, (void), (), void())
BX_LAZY(kMixer, int, Mix_QuerySpec, (int* frequency, Uint16* format, int* channels),
        (frequency, format, channels), 0)
BX_LAZY(kMixer, int, Mix_AllocateChannels, (int numchans), (numchans), 0)
BX_LAZY(kMixer, void, Mix_FreeChunk, (Mix_Chunk * chunk), (chunk), void())
BX_LAZY(kMixer, Mix_Chunk*, Mix_GetChunk, (int channel), (channel), nullptr)
BX_LAZY(kMixer, int, Mix_GroupOldest, (int tag), (tag), -1)
BX_LAZY(kMixer, int, Mix_HaltChannel, (int channel), (channel), 0)
BX_LAZY(kMixer, void, Mix_Pause, (int channel), (channel), void())
BX_LAZY(kMixer, void, Mix_Resume, (int channel), (channel), void())
BX_LAZY(kMixer, int, Mix_PlayChannel, (int channel, Mix_Chunk* chunk, int loops),
        (channel, chunk, loops), -1)
BX_LAZY(kMixer, int, Mix_Playing, (int channel), (channel), 0)
BX_LAZY(kMixer, int, Mix_Volume, (int channel, int volume), (channel, volume), 0)
