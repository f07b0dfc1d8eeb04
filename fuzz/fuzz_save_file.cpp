// libFuzzer entry for fuzz::SaveFile (FuzzReaders.h).
#include "fuzz/FuzzReaders.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::SaveFile(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
