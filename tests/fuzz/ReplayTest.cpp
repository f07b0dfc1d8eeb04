// Every input kept under tests/data/fuzz/<reader>/ (crashes and wrong results the fuzz targets
// or a test once found) goes through its reader again; a crash or abort fails the test.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "fuzz/FuzzReaders.h"

namespace fs = std::filesystem;

TEST(FuzzReplay, KeptFindingsStayFixed) {
  int replayed = 0;
  for (const auto& folder : fs::directory_iterator(BRAWNIX_FUZZ_FINDINGS)) {
    fuzz::Reader reader = fuzz::ReaderNamed(folder.path().filename().string());
    ASSERT_NE(reader, nullptr) << "no reader for " << folder.path();
    for (const auto& file : fs::directory_iterator(folder.path())) {
      SCOPED_TRACE(file.path().string());
      std::ifstream in(file.path(), std::ios::binary);
      std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      reader(bytes);
      ++replayed;
    }
  }
  EXPECT_GE(replayed, 4);
}
