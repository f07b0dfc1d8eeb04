// The journals the game appends to: nothing in the file's place can redirect, block or stop
// the game, and the file stays within its size.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "engine/base/AppendFile.h"

namespace fs = std::filesystem;
using engine::AppendFile;

namespace {

// Binary mode keeps the bytes as they are. A file that cannot be opened reads as an empty string,
// so existence needs its own check.
std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Each test gets an empty folder named after the process and the test, so test processes running
// side by side do not share files.
class AppendFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dir = fs::temp_directory_path() /
            ("brawnix-append-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(m_dir);
    fs::create_directories(m_dir);
  }
  void TearDown() override { fs::remove_all(m_dir); }
  fs::path m_dir;
};

TEST_F(AppendFileTest, WhatStandsInThePlaceOfTheFileIsRefusedAtOnceAndLeftAlone) {
  const fs::path outside = m_dir / "outside.txt";
  // `make` puts the obstacle at the given path; `says` is the whole message after the path and a
  // space, compared exactly.
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
    const char* says;
  };
  const Case cases[] = {
      {"link to a file", [&](const fs::path& p) { fs::create_symlink(outside, p); },
       "is a symbolic link; it is not followed"},
      {"link to a device", [](const fs::path& p) { fs::create_symlink("/dev/null", p); },
       "is a symbolic link; it is not followed"},
      {"dangling link", [&](const fs::path& p) { fs::create_symlink(m_dir / "nowhere", p); },
       "is a symbolic link; it is not followed"},
      {"FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
       "is not a regular file"},
      {"folder", [](const fs::path& p) { fs::create_directories(p); }, "is a folder, not a file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(outside) << "precious\n";
    fs::path file = m_dir / "events.jsonl";
    // Removes a link itself and not its target, so `outside` survives from case to case.
    fs::remove_all(file);
    c.make(file);
    AppendFile out(file);
    std::string error;
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(out.Append("{}\n", error));
    // Opening a FIFO for writing normally waits for a reader, so a prompt return shows that the
    // append did not wait.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_EQ(error, file.string() + " " + c.says);
    EXPECT_EQ(Slurp(outside), "precious\n");
    // Writing through the dangling link would have created its target.
    EXPECT_FALSE(fs::exists(m_dir / "nowhere"));
  }
}

TEST_F(AppendFileTest, RotatesAtItsSizeKeepsAFewAndClosesALineCutShort) {
  fs::path file = m_dir / "events.jsonl";
  std::string error;
  {
    // At most 100 bytes a file and two older files beside the current one. Each line is 10 bytes,
    // so 40 lines need at least four files and the oldest lines are dropped.
    AppendFile out(file, {100, 2});
    for (int i = 0; i < 40; ++i)
      ASSERT_TRUE(out.Append("{\"n\":" + std::to_string(100 + i) + "}\n", error)) << error;
    EXPECT_EQ(out.Rotated(1), fs::path(file.string() + ".1"));
  }
  for (const fs::path& p : {file, fs::path(file.string() + ".1"), fs::path(file.string() + ".2")}) {
    ASSERT_TRUE(fs::exists(p)) << p;
    EXPECT_LE(fs::file_size(p), 100u) << p;
  }
  EXPECT_FALSE(fs::exists(file.string() + ".3"));
  // Counting from 100 keeps the lines equally long; the last is 100 + 39.
  EXPECT_TRUE(Slurp(file).ends_with("{\"n\":139}\n")) << Slurp(file);

  // The torn line ends before the first new one.
  fs::path torn = m_dir / "torn.jsonl";
  // Stands for a write that stopped midway: no newline at the end, so a plain append would run the
  // new record into the torn one.
  std::ofstream(torn) << "{\"torn";
  ASSERT_TRUE(AppendFile(torn).Append("{}\n", error)) << error;
  EXPECT_EQ(Slurp(torn), "{\"torn\n{}\n");
}

}  // namespace
