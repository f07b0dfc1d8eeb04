// The settings panel and the rating prompt as content lays them out
// (content/scenes/screens/80_settings.json, 90_rate.json), driven by taps.
#include <gtest/gtest.h>

#include "ScreenFixture.h"
#include "engine/base/Log.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/Image.h"
#include "game/battle/souls/LabelLook.h"
#include "game/services/SoundManager.h"
#include "game/ui/UIRate.h"
#include "game/ui/UISetting.h"

using game::SoundManager;
using game::UIRate;
using game::UISetting;

namespace {

// Root of the lookups in Switch and ShownOn: each row below it holds a Switch button, and that
// button's On child is what marks the switch as on.
constexpr const char* kSwitches = "Settings/Panel/Table";
constexpr const char* kStorePage = "https://play.google.com/store/apps/details?id=com.vorn.brawnix";

// Shares the store and taps of the screen fixture. Boot and Quit bracket one run of the game, so a
// test can start a second run on the same file.
class SettingsTest : public screentest::ScreenTest {
 protected:
  // The game's start: the sound manager loads its switches, the panel wakes.
  void Boot() {
    sound = Node("Sound")->AddComponent<SoundManager>();
    ASSERT_TRUE(LoadScreen("screens/80_settings"));
    Frames(1);
    ASSERT_NE(UISetting::Instance, nullptr);
  }
  // Leaves the store alone, so what was written outlives the nodes. The sound pointer dangles from
  // here until the next Boot sets it again.
  void Quit() {
    world.DestroyImmediate(world.Find("Settings"));
    world.DestroyImmediate(sound->Node());
  }
  engine::Button* Switch(const char* name) {
    return ButtonAt((std::string(kSwitches) + "/" + name + "/Switch").c_str());
  }
  // Reads the picture, not the setting. Active wants the whole chain of parents active, so this is
  // also false while the panel is closed or when the path finds nothing.
  bool ShownOn(const char* name) {
    return Active((std::string(kSwitches) + "/" + name + "/Switch/On").c_str());
  }
  // The fallback of -1 tells a key that was never written from a switch stored as off, which is 0.
  int Stored(std::string_view key) { return engine::Prefs().GetInt(key, -1); }

  SoundManager* sound = nullptr;
};

TEST_F(SettingsTest, OpensClosedAndShowsTheStoredSwitches) {
  // Written before Boot because the sound manager loads its switches as it starts. The other two
  // keys stay unset, so their switches below show the default, on.
  engine::Prefs().SetInt(SoundManager::MusicOnKey, 0);
  Boot();
  EXPECT_FALSE(Active("Settings/Panel"));
  UISetting::Instance->OnOpen();
  Advance(0.5);
  EXPECT_TRUE(Active("Settings/Panel"));
  EXPECT_EQ(analytics.Count("Button_Open_Setting"), 1);
  EXPECT_TRUE(ShownOn("Sound"));
  EXPECT_FALSE(ShownOn("Music"));
  EXPECT_TRUE(ShownOn("Vibration"));
  Tap(ButtonAt("Settings/Panel/Table/Close"));
  EXPECT_FALSE(Active("Settings/Panel"));
  EXPECT_FALSE(UISetting::Instance->IsOpen());
}

// Each tap flips one switch, stores it at once and shows it; a restart on the
// same store file reads every switch back.
TEST_F(SettingsTest, SwitchesPersistAtOnceAndReadBackAfterARestart) {
  Boot();
  UISetting::Instance->Show();
  Advance(0.5);
  Tap(Switch("Sound"));
  EXPECT_EQ(Stored(SoundManager::SoundOnKey), 0);
  EXPECT_FALSE(sound->IsSoundOn());
  EXPECT_FALSE(ShownOn("Sound"));
  Tap(Switch("Vibration"));
  EXPECT_EQ(Stored(SoundManager::VirationOnKey), 0);
  EXPECT_FALSE(ShownOn("Vibration"));
  Tap(Switch("Music"));
  // The stored value goes to 0 and back to 1. An untouched key would read -1, so the 1 checked
  // next proves that the second tap wrote it.
  Tap(Switch("Music"));  // off and on again
  EXPECT_EQ(Stored(SoundManager::MusicOnKey), 1);
  EXPECT_TRUE(ShownOn("Music"));
  EXPECT_EQ(Stored(SoundManager::SoundOnKey), 0) << "one switch never writes another";

  // The order matters: the old components go first, then the store is reopened, and only then do
  // new ones start, so they can know only what the file kept.
  Quit();
  OpenStore();
  Boot();
  EXPECT_FALSE(SoundManager::Instance->IsSoundOn());
  EXPECT_TRUE(SoundManager::Instance->IsMusicOn());
  EXPECT_FALSE(SoundManager::Instance->IsVirationOn());
  UISetting::Instance->Show();
  Advance(0.5);
  EXPECT_FALSE(ShownOn("Sound"));
  EXPECT_TRUE(ShownOn("Music"));
  EXPECT_FALSE(ShownOn("Vibration"));
}

// The colour-blind-safe palette is the fourth switch: stored at once, and the labels' look
// (LabelLook, on the battlefield's managers in the game) reads it back at the next start.
TEST_F(SettingsTest, TheSafeColoursSwitchStoresThePaletteForTheLabels) {
  game::LabelLook* look = Node("Look")->AddComponent<game::LabelLook>();
  Boot();
  UISetting::Instance->Show();
  Advance(0.5);
  EXPECT_FALSE(ShownOn("SafeColours"));
  Tap(Switch("SafeColours"));
  EXPECT_TRUE(look->SafePalette());
  EXPECT_TRUE(ShownOn("SafeColours"));
  EXPECT_EQ(Stored(game::LabelLook::SafePaletteKey), 1);
  EXPECT_EQ(Stored(SoundManager::SoundOnKey), -1) << "one switch never writes another";

  Quit();
  world.DestroyImmediate(look->Node());
  OpenStore();
  look = Node("Look")->AddComponent<game::LabelLook>();
  EXPECT_TRUE(look->SafePalette());
  Boot();
  UISetting::Instance->Show();
  Advance(0.5);
  EXPECT_TRUE(ShownOn("SafeColours"));
  Tap(Switch("SafeColours"));
  EXPECT_FALSE(look->SafePalette());
  EXPECT_EQ(Stored(game::LabelLook::SafePaletteKey), 0);
}

class RateTest : public screentest::ScreenTest {
 protected:
  // Uses EXPECT because the ASSERT macros return without a value and so can't stand in a function
  // that returns a pointer. A failed load can therefore hand back null.
  UIRate* Boot() {
    EXPECT_TRUE(LoadScreen("screens/90_rate"));
    Frames(1);
    EXPECT_NE(UIRate::Instance, nullptr);
    return UIRate::Instance;
  }
  void Quit() { world.DestroyImmediate(world.Find("Rate")); }
  engine::Button* Star(int n) {
    return ButtonAt(("Rate/Backdrop/Table/Star" + std::to_string(n)).c_str());
  }
};

// Wins at levels 4, 5, 6 and, after a restart, 7: only the win at 5 prompts.
TEST_F(RateTest, ThePromptComesOnceFromTheConfiguredLevelOn) {
  UIRate* rate = Boot();
  rate->Show(4);
  EXPECT_FALSE(rate->IsOpen());
  EXPECT_FALSE(Active("Rate/Backdrop"));
  // A win below the level must not use up the single prompt, so the flag still reads 0.
  EXPECT_EQ(engine::Prefs().GetInt(UIRate::ShowPopupRateKey, 0), 0);
  rate->Show(5);
  Advance(0.5);
  EXPECT_TRUE(rate->IsOpen());
  EXPECT_TRUE(Active("Rate/Backdrop/Table"));
  EXPECT_FALSE(Active("Rate/Backdrop/Table/RateUs")) << "no rate button before a star";
  // The flag is already 1 while the prompt is open and unanswered, so quitting at this point would
  // use up the prompt too.
  EXPECT_EQ(engine::Prefs().GetInt(UIRate::ShowPopupRateKey, 0), 1);
  Tap(ButtonAt("Rate/Backdrop/Table/Later"));
  EXPECT_FALSE(Active("Rate/Backdrop"));
  // Later with no star chosen is reported as zero stars.
  EXPECT_EQ(analytics.events, std::vector<std::string>{"rate_star_0"});
  rate->Show(6);
  EXPECT_FALSE(rate->IsOpen());

  Quit();
  OpenStore();
  rate = Boot();
  rate->Show(7);
  EXPECT_FALSE(rate->IsOpen());
  EXPECT_FALSE(Active("Rate/Backdrop"));
}

// Rating with one to five stars: four and five open the store page built from
// content/settings/store.json, every answer is reported and closes the prompt.
TEST_F(RateTest, FourOrFiveStarsOpenTheStorePage) {
  UIRate* rate = Boot();
  EXPECT_EQ(rate->Url(), kStorePage);
  for (int stars = 1; stars <= 5; ++stars) {
    SCOPED_TRACE(stars);
    // Show(5) in the pass before left this flag at 1, which would keep the prompt shut for the
    // next star count.
    engine::Prefs().SetInt(UIRate::ShowPopupRateKey, 0);
    Quit();
    rate = Boot();
    opener.opened.clear();
    analytics.events.clear();
    rate->Show(5);
    Advance(0.5);
    Tap(Star(stars));
    EXPECT_EQ(rate->NumberRate(), stars);
    for (int i = 1; i <= 5; ++i) {
      auto* star = Star(i)->Node()->GetComponent<engine::Image>();
      // Stars up to the chosen one are opaque and the rest half transparent: for 3, stars 1 to 3
      // have alpha 1 and stars 4 and 5 have 0.5.
      EXPECT_FLOAT_EQ(star->color.a, i <= stars ? 1.0f : 0.5f) << "star " << i;
    }
    Tap(ButtonAt("Rate/Backdrop/Table/RateUs"));
    EXPECT_EQ(opener.opened,
              stars >= 4 ? std::vector<std::string>{kStorePage} : std::vector<std::string>{});
    EXPECT_EQ(analytics.events, std::vector<std::string>{"rate_star_" + std::to_string(stars)});
    EXPECT_FALSE(Active("Rate/Backdrop"));
  }
}

// No application id: no address, the warning, and the prompt still answers.
// An address the opener refuses (not a web or store scheme) opens nothing.
TEST_F(RateTest, AnEmptyOrRefusedAddressOpensNothing) {
  struct Case {
    const char* uri;
    const char* appId;
    // The warning expected in the log; null skips the log checks, as for the last case, where an
    // address is built but the opener turns it down.
    const char* line;
  } cases[] = {
      {"https://example.org/app/{0}", "", "Unable to open URL, invalid OS"},
      {"", "com.vorn.brawnix", "Unable to open URL, invalid OS"},
      {"javascript:alert('{0}')", "x", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.uri);
    // A bare component with no screen around it, so the star and the rate button are driven by
    // direct calls instead of taps.
    engine::SceneNode* root = Node("RateCode");
    auto* rate = root->AddComponent<UIRate>();
    rate->settingsFile = "";
    rate->ratingUri = c.uri;
    rate->AndroidAppID = c.appId;
    Frames(1);
    analytics.events.clear();
    // One capture per case, so the count of exactly one warning can't include a line from the case
    // before.
    engine::LogCapture log;
    rate->Show(5);
    rate->SetStar(5);
    rate->OnRateUs();
    EXPECT_TRUE(opener.opened.empty());
    if (c.line) {
      EXPECT_TRUE(log.Contains(c.line));
      EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u);
    }
    EXPECT_EQ(analytics.events, std::vector<std::string>{"rate_star_5"});
    EXPECT_FALSE(rate->IsOpen());
    // Node and flag are both reset, or the next case would find the prompt already used.
    world.DestroyImmediate(root);
    engine::Prefs().SetInt(UIRate::ShowPopupRateKey, 0);
  }
}

TEST(RateUrl, EveryPlaceholderTakesTheId) {
  EXPECT_EQ(UIRate::BuildUrl("market://details?id={0}", "a.b"), "market://details?id=a.b");
  EXPECT_EQ(UIRate::BuildUrl("https://x/{0}/{0}", "id"), "https://x/id/id");
  EXPECT_EQ(UIRate::BuildUrl("https://x/{0}", ""), "");
  EXPECT_EQ(UIRate::BuildUrl("", "id"), "");
}

}  // namespace
