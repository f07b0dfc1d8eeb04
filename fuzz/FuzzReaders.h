#pragma once
// One entry per reader of outside input, shared by the libFuzzer targets and the test that
// replays kept findings (tests/data/fuzz/<reader>/). Each aborts when the reader gives a result
// it should never give; a sanitizer catches the rest.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace fuzz {

void Json(std::string_view bytes);
void Level(std::string_view bytes);
void Content(std::string_view bytes);
void SoundRecipe(std::string_view bytes);
void Wav(std::string_view bytes);
void SaveFile(std::string_view bytes);

// The reader a folder of tests/data/fuzz is for ("json", "level", ...); null if none.
using Reader = void (*)(std::string_view);
Reader ReaderNamed(std::string_view name);

}  // namespace fuzz
