// Every floor of every castle, and the power label over each soul, stands in
// the band between the HUD (with the gameplay buttons) and the banner's
// strip, for castles of one floor up to the tallest the generator makes,
// during the preview pan and in play, at window sizes the game letterboxes
// to; and a drop on the top floor lands there.
#include <algorithm>
#include <string>

#include "PlayFixture.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/TextLabel3D.h"
#include "game/battle/field/Castle.h"
#include "game/battle/field/Floor.h"
#include "game/battle/field/MapManager.h"
#include "game/battle/souls/Player.h"
#include "game/battle/souls/Soul.h"
#include "game/battle/souls/StatShow.h"
#include "game/services/AdBanner.h"

namespace {

using engine::Vec2;
using engine::Vec3;

// Two castles of `floors` floors, each floor full: an enemy, a weapon, an
// enemy (each with a label). The player is strong enough for any of them.
std::string TowerLevel(int floors) {
  std::string cells;
  for (int f = 0; f < floors; ++f) {
    if (f) cells += ", ";
    cells += "\"Commander-" + std::to_string(1 + f % 6) + "-1\", \"Weapon-5-2\", \"Commander-" +
             std::to_string(1 + (f + 3) % 6) + "-1\"";
  }
  const std::string castle = "{\"data\": [" + cells + "]}";
  return "{\"Castles\": [" + castle + ", " + castle +
         "], \"PlayerStat\": 100, \"WeaponStat\": 0, \"Quest\": 1}";
}

struct Extent {
  float top = 1e9f, bottom = -1e9f;
  void Add(float y) {
    top = std::min(top, y);
    bottom = std::max(bottom, y);
  }
};

class CastleFramingTest : public testsupport::PlayTest,
                          public ::testing::WithParamInterface<std::tuple<int, Vec2>> {
 protected:
  // Screen heights of every floor box and label now, of every castle whose
  // middle is in view (the pan passes the others).
  void Measure(Extent& e) {
    game::MapManager* map = game::MapManager::Instance;
    ASSERT_NE(map, nullptr);
    const float width = engine::Pointer().ScreenSize().x;
    auto castles = map->CompetitorCastles();
    castles.insert(castles.end(), map->PlayerCastles().begin(), map->PlayerCastles().end());
    for (const auto& castle : castles) {
      for (const auto& ref : castle->Floors()) {
        const game::Floor* floor = ref.Get();
        const engine::BoxCollider* box = floor->boxCollider.Get();
        const Vec3 at = floor->Node()->Position();
        const float mid = ScreenOf(at).x;
        if (mid < 0 || mid > width) continue;
        e.Add(ScreenOf(at + Vec3{0, box->center.y - box->size.y / 2, 0}).y);
        e.Add(ScreenOf(at + Vec3{0, box->center.y + box->size.y / 2, 0}).y);
        for (const auto& soul : floor->Souls()) {
          const game::StatShow* label = soul ? soul->GetStatShow() : nullptr;
          if (!label) continue;
          const engine::TextLabel3D* text = label->textLabel.Get();
          const Vec3 p = text->Node()->Position();
          const float half = text->fontSize * text->Node()->LossyScale().y / 2;
          e.Add(ScreenOf(p + Vec3{0, half, 0}).y);
          e.Add(ScreenOf(p - Vec3{0, half, 0}).y);
          ++labels;
        }
      }
    }
  }
  // The lowest edge of anything the HUD and the gameplay screen draw over
  // the battlefield, from their laid-out elements (full-screen surfaces aside).
  float HudBottom() {
    LayoutAll();
    const Vec2 view = engine::Pointer().ScreenSize();
    float low = 0;
    for (engine::Canvas* canvas : Canvases())
      for (const engine::UiElement& e : canvas->Elements()) {
        if (e.alpha < 0.01f || std::abs(e.local.h) * canvas->ScaleFactor() > view.y / 2) continue;
        for (Vec2 corner : {Vec2{e.local.x, e.local.y}, Vec2{e.local.x + e.local.w, e.local.y},
                            Vec2{e.local.x, e.local.y + e.local.h},
                            Vec2{e.local.x + e.local.w, e.local.y + e.local.h}})
          low = std::max(low, e.toScreen.Apply(corner).y);
      }
    return low;
  }
  float BannerTop() {
    const Vec2 view = engine::Pointer().ScreenSize();
    const float scale = world.Find("HUD")->GetComponent<engine::Canvas>()->ScaleFactor();
    return view.y - game::AdBanner::kHeight * scale;
  }
  int labels = 0;
};

TEST_P(CastleFramingTest, EveryFloorAndLabelStandsBetweenTheHudAndTheBanner) {
  const auto [floors, view] = GetParam();
  SetView(view);
  Extent preview, play;
  onPreview = [&] { Measure(preview); };
  Play(TowerLevel(floors));
  Measure(play);
  ASSERT_GT(labels, 0);
  const float hud = HudBottom(), banner = BannerTop();
  ASSERT_GT(hud, view.y * 0.2f);  // the HUD and the buttons were measured
  for (const Extent* e : {&preview, &play}) {
    const char* when = e == &preview ? "preview" : "play";
    EXPECT_GE(e->top, hud) << when << ": under the HUD";
    EXPECT_LE(e->bottom, banner) << when << ": under the banner";
  }
  // The castle in play and the player's tower are whole in view across.
  game::MapManager* map = game::MapManager::Instance;
  for (game::Castle* c : {map->CompetitorCastles()[0].Get(), map->PlayerCastles()[0].Get()}) {
    const game::Floor* f = c->Floors()[0].Get();
    const Vec3 at = f->Node()->Position();
    EXPECT_GE(ScreenOf(at - Vec3{f->SizeWidth() / 2, 0, 0}).x, 0);
    EXPECT_LE(ScreenOf(at + Vec3{f->SizeWidth() / 2, 0, 0}).x, view.x);
  }
}

INSTANTIATE_TEST_SUITE_P(HeightsAndWindows, CastleFramingTest,
                         ::testing::Combine(::testing::Values(1, 2, 3, 4),
                                            ::testing::Values(Vec2{540, 960}, Vec2{1080, 1920},
                                                              Vec2{720, 1280})));

// A finger drops the commander on the top floor of a four-floor castle and,
// once he has beaten the enemy there, picks him up again on that floor (where
// the skip button sat over him) and drops him on the ground floor.
TEST_F(CastleFramingTest, TheCommanderIsDroppedOnAndPickedUpFromTheTopFloor) {
  // An enemy in the last slot of each floor: he stands in the middle one.
  std::string cells;
  for (int f = 0; f < 4; ++f)
    cells += std::string(f ? ", " : "") + R"({"souls": [{"type": 0, "stat": 1, "SouldId": )" +
             std::to_string(f + 1) + R"(, "PositionIndex": 5}]})";
  Play(R"({"Castles": [{"floors": [)" + cells + R"(]}], "PlayerStat": 100, "Quest": 1})");
  game::MapManager* map = game::MapManager::Instance;
  game::Player* player = map->GetPlayer();
  ASSERT_NE(player, nullptr);
  const auto& floors = map->CompetitorCastles()[0]->Floors();
  game::Floor* top = floors.back().Get();
  game::Floor* ground = floors.front().Get();
  auto drop = [&](game::Floor* onto) {
    const Vec2 from = ScreenOf(player->Node()->Position() + Vec3{0, 0.9f, 0});
    const Vec2 to = ScreenOf(onto->Node()->Position() + Vec3{0, onto->SizeHeight() / 2, 0});
    Press(from);
    DragTo(from, to);
    Release(to);
  };
  drop(top);
  EXPECT_EQ(player->CurrentFloor(), top);
  Advance(3);  // the duel
  ASSERT_TRUE(gc->ControllGameEnabled());
  drop(ground);
  EXPECT_EQ(player->CurrentFloor(), ground);
}

}  // namespace
