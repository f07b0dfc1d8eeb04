// libFuzzer entry for fuzz::SoundRecipe (FuzzReaders.h).
#include "fuzz/FuzzReaders.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::SoundRecipe(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
