/*
 * Runs engine::DataDirectory under controlled HOME and XDG_DATA_HOME values and checks both the
 * path it returns and the directories it creates. EnvVar puts the old environment back when its
 * scope ends, so cases don't leak into each other.
 */
#include <sys/stat.h>

#include <cstdlib>
#include <optional>

#include "StoreTestSupport.h"
#include "engine/store/DataDirectory.h"

namespace fs = std::filesystem;

namespace {

// Sets (or unsets, with nullopt) an environment variable for one scope.
class EnvVar {
 public:
  EnvVar(const char* name, std::optional<std::string> value) : m_name(name) {
    // The old value is copied before setenv or unsetenv runs, because either may invalidate the
    // pointer from getenv.
    if (const char* old = std::getenv(name)) m_old = old;
    if (value)
      ::setenv(name, value->c_str(), 1);
    else
      ::unsetenv(name);
  }
  ~EnvVar() {
    if (m_old)
      ::setenv(m_name, m_old->c_str(), 1);
    else
      ::unsetenv(m_name);
  }

 private:
  // Only the pointer is kept, so the name must outlive this object; the tests pass string
  // literals.
  const char* m_name;
  std::optional<std::string> m_old;
};

using DataDir = storetest::ScratchDir;

TEST_F(DataDir, FollowsXdgDataHomeOrFallsBackUnderHome) {
  const fs::path home = Dir() / "home";
  const fs::path xdg = Dir() / "xdg";
  const fs::path fallback = home / ".local" / "share" / "brawnix";
  struct Case {
    std::optional<std::string> xdgValue;
    fs::path expected;
  };
  const Case cases[] = {
      {std::nullopt, fallback},
      {"", fallback},
      {"relative/data", fallback},
      {xdg.string(), xdg / "brawnix"},
  };
  EnvVar homeVar("HOME", home.string());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.xdgValue.value_or("(unset)"));
    EnvVar xdgVar("XDG_DATA_HOME", c.xdgValue);
    EXPECT_EQ(engine::DataDirectory(), c.expected);
    struct stat st {};
    ASSERT_EQ(::stat(c.expected.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
  }
  // The relative value must be ignored, not resolved against the working directory.
  EXPECT_FALSE(fs::exists(fs::current_path() / "relative"));
}

TEST_F(DataDir, OverrideWins) {
  EnvVar xdgVar("XDG_DATA_HOME", (Dir() / "xdg").string());
  fs::path mine = Dir() / "mine" / "deeper";
  EXPECT_EQ(engine::DataDirectory(mine.string()), mine);
  EXPECT_TRUE(fs::is_directory(mine));
  // With an override, the directory the environment points to is not even created.
  EXPECT_FALSE(fs::exists(Dir() / "xdg"));
}

}  // namespace
