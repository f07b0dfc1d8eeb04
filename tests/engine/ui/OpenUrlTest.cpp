/*
 * Checks by a table of addresses which ones OpenUrl passes to the installed opener and which it
 * refuses with a warning.
 */
#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/ui/OpenUrl.h"

using namespace engine;

TEST(OpenUrlTest, OnlyWebAndStoreAddressesReachTheOpener) {
  RecordingUrlOpener rec;
  // The opener is shared by the whole program and rec lives just for this test, so the old one is
  // kept and put back at the end.
  UrlOpener* old = SetUrlOpener(&rec);
  struct Case {
    const char* address;
    bool opens;
  } cases[] = {
      {"https://example.org/app?id=com.brawnix", true},
      {"HTTP://example.org", true},
      {"market://details?id=com.brawnix", true},
      {"itms-apps://apps.example.com/app/id1", true},
      {"", false},
      {"https://", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"https://example.org/a b", false},
      {"https://example.org/\n", false},
      {"example.org", false},
  };
  LogCapture log;
  for (const Case& c : cases) EXPECT_EQ(OpenUrl(c.address), c.opens) << c.address;
  EXPECT_EQ(rec.opened.size(), 4u);
  EXPECT_EQ(rec.opened[0], "https://example.org/app?id=com.brawnix");
  // The seven refused rows leave seven warnings.
  EXPECT_EQ(log.Count(LogLevel::Warning), 7u);
  SetUrlOpener(nullptr);
  EXPECT_FALSE(OpenUrl("https://example.org"));  // no opener: nothing opens
  SetUrlOpener(old);
}
