// Souls laid out on their floors, measured on the screen as drawn: on every
// castle of every shipped level, and with the commander standing on each
// enemy floor he meets on the way to a win (with the power he has then), no
// soul's figure or power label covers another soul's figure or label, within
// a floor or across floors. The boss is the biggest figure of his level, fits
// his storey, is dark red, and wears his crown above his head with his label
// clear over it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "app/backend/BattleScene.h"
#include "engine/content/ContentLibrary.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/TextLabel3D.h"
#include "engine/store/PrefsStore.h"
#include "game/battle/field/Castle.h"
#include "game/battle/field/Floor.h"
#include "game/battle/field/MapManager.h"
#include "game/battle/souls/Commander.h"
#include "game/battle/souls/Player.h"
#include "game/battle/souls/Soul.h"
#include "game/battle/souls/StatShow.h"
#include "game/level/LevelFile.h"
#include "game/solver/EncounterModel.h"
#include "game/solver/Solver.h"
#include "support/WorldFixture.h"

namespace {

using engine::Vec2;
using engine::Vec3;

struct Box {
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  bool Empty() const { return x1 < x0; }
  void Add(Vec2 p) {
    x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
  }
  // Half a pixel of touching is not covering.
  bool Meets(const Box& o) const {
    return !Empty() && !o.Empty() && x0 + 0.5f < o.x1 && o.x0 + 0.5f < x1 && y0 + 0.5f < o.y1 &&
           o.y0 + 0.5f < y1;
  }
  std::string Text() const {
    char b[96];
    std::snprintf(b, sizeof b, "[x %.0f..%.0f, y %.0f..%.0f]", x0, x1, y0, y1);
    return b;
  }
};

// Every mesh drawn under `root` now, on the screen (y down).
Box FigureBox(const engine::Camera& cam, const engine::SceneNode* root) {
  Box box;
  std::vector<engine::MeshRenderer*> meshes;
  root->GetComponentsInChildren(meshes);
  for (engine::MeshRenderer* m : meshes) {
    const engine::SceneNode* n = m->Node();
    if (!n->ActiveInHierarchy() || !m->Enabled()) continue;
    for (int i = 0; i < 8; ++i) {
      const Vec3 unit{i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f};
      box.Add(cam.WorldToScreenPoint(n->TransformPoint(m->center + Vec3::Scale(unit, m->size))).xy());
    }
  }
  return box;
}

// The label's text as the font draws it (its width measured, the digits'
// height of 0.75 em) with its outline round it.
Box LabelBox(const engine::Camera& cam, engine::RenderDevice& device, const game::StatShow* s) {
  Box box;
  const engine::TextLabel3D* text = s ? s->textLabel.Get() : nullptr;
  if (!text || !text->Node()->ActiveInHierarchy() || text->text.empty()) return box;
  const Vec3 at = text->Node()->Position();
  const Vec3 scale = text->Node()->LossyScale();
  const Vec2 c = cam.WorldToScreenPoint(at).xy();
  const float ppu = std::fabs(cam.WorldToScreenPoint(at + Vec3{0, 1, 0}).y - c.y);
  const float px = text->fontSize * std::fabs(scale.y) * ppu;
  const Vec2 size = device.MeasureText(text->text, px);
  const float w = size.x * std::fabs(scale.x / scale.y) / 2 + text->outlineWidth;
  const float h = 0.75f * px / 2 + text->outlineWidth;
  box.Add({c.x - w, c.y - h});
  box.Add({c.x + w, c.y + h});
  return box;
}

struct Shown {
  std::string name;
  Box figure, label;
};

std::string LevelPath(int level) {
  char name[32];
  std::snprintf(name, sizeof name, "/levels/%03d.json", level);
  return engine::ContentLibrary::DefaultDirectory() + name;
}

class SoulLayoutTest : public testsupport::WorldTest {
 protected:
  void SetUp() override {
    engine::SetPrefs(nullptr);
    device = engine::RenderDevice::CreateOffscreen(540, 960);
    ASSERT_TRUE(library.Load(engine::ContentLibrary::DefaultDirectory()));
    world.Services().SetContentFolder(engine::ContentLibrary::DefaultDirectory());
    world.Services().Set<engine::ContentLibrary>(library);
    world.Services().Set<engine::PrefsStore>(engine::Prefs());
    services.content = &library;
    services.contentDir = engine::ContentLibrary::DefaultDirectory();
    services.headless = true;
    services.level = 1;
    ASSERT_TRUE(app::BuildBattle(world, services));
    frame = 1.0f / 60;
    Frames(2);
    map = game::MapManager::Instance;
    camera = engine::Camera::Main(world);
    ASSERT_NE(map, nullptr);
    ASSERT_NE(camera, nullptr);
  }
  void TearDown() override { world.Services().Remove<engine::ContentLibrary>(library); }

  // A level file on the map, every soul standing and idling.
  void Build(const game::LevelData& level) {
    map->Init(level);
    Frames(3);
  }

  // What every soul of `castle` shows, and the player's commander when he
  // stands there.
  std::vector<Shown> ShownIn(const game::Castle& castle) {
    std::vector<Shown> out;
    game::Player* player = map->GetPlayer();
    for (const auto& floor : castle.Floors())
      for (const auto& ref : floor->Souls()) {
        const game::Soul* s = ref.Get();
        if (!s || s == player) continue;
        out.push_back({s->Node()->Name() + " on floor " + std::to_string(FloorNumber(castle, floor.Get())),
                       FigureBox(*camera, s->Node()), LabelBox(*camera, *device, s->GetStatShow())});
      }
    if (player && player->CurrentFloor() && player->CurrentFloor()->GetPlayerType() != game::PlayerType::Player)
      for (const auto& floor : castle.Floors())
        if (floor.Get() == player->CurrentFloor())
          out.push_back({"the commander", FigureBox(*camera, player->Node()),
                         LabelBox(*camera, *device, player->GetStatShow())});
    return out;
  }
  static int FloorNumber(const game::Castle& castle, const game::Floor* floor) {
    const auto& floors = castle.Floors();
    for (std::size_t i = 0; i < floors.size(); ++i)
      if (floors[i].Get() == floor) return static_cast<int>(i);
    return -1;
  }

  // No two souls' figures or labels meet; `what` names the moment.
  void ExpectApart(const game::Castle& castle, const std::string& what) {
    const std::vector<Shown> shown = ShownIn(castle);
    for (std::size_t i = 0; i < shown.size(); ++i)
      for (std::size_t j = i + 1; j < shown.size(); ++j) {
        const Shown& a = shown[i];
        const Shown& b = shown[j];
        const struct {
          const Box &p, &q;
          const char* how;
        } pairs[] = {{a.figure, b.figure, "figure over figure"},
                     {a.figure, b.label, "figure under label"},
                     {a.label, b.figure, "label over figure"},
                     {a.label, b.label, "label over label"}};
        for (const auto& pair : pairs)
          EXPECT_FALSE(pair.p.Meets(pair.q))
              << what << ": " << a.name << " " << pair.p.Text() << " and " << b.name << " "
              << pair.q.Text() << ", " << pair.how;
      }
    checked += static_cast<int>(shown.size());
  }

  std::unique_ptr<engine::RenderDevice> device;
  engine::ContentLibrary library{world};
  app::AppServices services;
  game::MapManager* map = nullptr;
  engine::Camera* camera = nullptr;
  int checked = 0;
};

TEST_F(SoulLayoutTest, NoSoulCoversAnotherOnAnyShippedFloorNorWhereTheCommanderStands) {
  if (!device) GTEST_SKIP() << "no software renderer";
  int visits = 0;
  for (int n = 1; n <= 50; ++n) {
    game::LevelParseResult parsed = game::LoadLevelFile(LevelPath(n));
    ASSERT_TRUE(parsed.Ok()) << parsed.error;
    const game::LevelData& level = parsed.level;
    const std::string name = "level " + std::to_string(n);
    Build(level);
    const auto& castles = map->CompetitorCastles();
    for (std::size_t c = 0; c < castles.size(); ++c)
      ExpectApart(*castles[c], name + ", castle " + std::to_string(c) + " as built");

    // The winning line, drop by drop: the souls the drops before used up are
    // gone, and the commander stands on the floor with the power he has.
    const game::SolveResult plan = game::Solve(level);
    ASSERT_TRUE(plan.Winnable()) << name;
    const game::EncounterModel model(level);
    std::vector<engine::Ref<game::Soul>> live(static_cast<std::size_t>(model.SoulCount()));
    std::vector<engine::Ref<game::Floor>> floors(static_cast<std::size_t>(model.FloorCount()));
    for (int f = 0; f < model.FloorCount(); ++f) {
      const auto& mf = model.Floors()[static_cast<std::size_t>(f)];
      game::Floor* floor = castles[static_cast<std::size_t>(mf.castle)]
                               ->Floors()[static_cast<std::size_t>(mf.index)].Get();
      floors[static_cast<std::size_t>(f)] = floor;
      ASSERT_EQ(floor->Souls().size(), mf.souls.size()) << name;
      for (std::size_t k = 0; k < mf.souls.size(); ++k)
        live[static_cast<std::size_t>(mf.souls[k])] = floor->Souls()[k];
    }
    game::Player* player = map->GetPlayer();
    ASSERT_NE(player, nullptr);
    auto showPower = [&](float power) {
      player->SetStat(power, false);
      if (game::StatShow* label = player->GetStatShow()) label->SetStat(power);
    };
    // What the model used up leaves the floor as in play (a chest or a girl
    // stays, opened or dancing).
    auto useUp = [&](const game::PlayState& s) {
      for (int i = 0; i < model.SoulCount(); ++i)
        if (!s.alive.Has(i))
          if (game::Soul* soul = live[static_cast<std::size_t>(i)].Get(); soul && !soul->Dead())
            soul->OnDead();
    };
    game::PlayState s = model.Start();
    for (const game::Drop& drop : plan.winningOrder) {
      const int f = model.FloorIndex(drop);
      game::Floor* floor = floors[static_cast<std::size_t>(f)].Get();
      ASSERT_NE(floor, nullptr) << name;
      useUp(s);
      showPower(s.power);
      player->SetFoor(floor);
      const game::Castle& castle = *castles[static_cast<std::size_t>(drop.castle)];
      const std::string at = name + ", the commander (" + std::to_string(int(s.power)) +
                             ") dropped on castle " + std::to_string(drop.castle) + " floor " +
                             std::to_string(drop.floor);
      ExpectApart(castle, at);
      // He stays there with what he won while the rest of the floor waits.
      model.DropOn(s, drop);
      if (s.outcome != game::Outcome::Playing) break;
      useUp(s);
      showPower(s.power);
      if (player->CurrentFloor() == floor) ExpectApart(castle, at + ", after the encounter");
      ++visits;
    }
  }
  EXPECT_GT(visits, 100);
  EXPECT_GT(checked, 500);
}

TEST_F(SoulLayoutTest, TheBossIsTheBiggestFigureDarkRedWithHisCrownAboveHisHeadAndHisLabelOverIt) {
  if (!device) GTEST_SKIP() << "no software renderer";
  int bosses = 0;
  for (int n = 1; n <= 50; ++n) {
    game::LevelParseResult parsed = game::LoadLevelFile(LevelPath(n));
    ASSERT_TRUE(parsed.Ok()) << parsed.error;
    bool hasBoss = false;
    for (const auto& c : parsed.level.Castles)
      for (const auto& f : c.floors)
        for (const auto& soul : f.souls) hasBoss |= soul.type == game::SoulData::SoulType::Boss;
    if (!hasBoss) continue;
    SCOPED_TRACE("level " + std::to_string(n));
    Build(parsed.level);
    game::Commander* boss = nullptr;
    game::Floor* bossFloor = nullptr;
    float tallestOther = 0;
    for (const auto& castle : map->CompetitorCastles())
      for (const auto& floor : castle->Floors())
        for (const auto& ref : floor->Souls()) {
          const Box b = FigureBox(*camera, ref->Node());
          if (ref->GetSoulType() == game::SoulData::SoulType::Boss) {
            boss = dynamic_cast<game::Commander*>(ref.Get());
            bossFloor = floor.Get();
          } else {
            tallestOther = std::max(tallestOther, b.y1 - b.y0);
          }
        }
    ASSERT_NE(boss, nullptr);
    ++bosses;
    const Box player = FigureBox(*camera, map->GetPlayer()->Node());
    tallestOther = std::max(tallestOther, player.y1 - player.y0);
    const Box figure = FigureBox(*camera, boss->Node());
    // The biggest figure by a head, and still inside his storey.
    EXPECT_GT(figure.y1 - figure.y0, tallestOther * 1.1f);
    const Vec3 base = bossFloor->Node()->Position();
    const float storeyTop = camera->WorldToScreenPoint(base + Vec3{0, bossFloor->SizeHeight(), 0}).y;
    EXPECT_GE(figure.y0, storeyTop);
    // Crowned: the crown is the top of him, and his label stands clear above it.
    engine::SceneNode* crown = boss->Node()->FindDeep("Crown");
    ASSERT_NE(crown, nullptr);
    ASSERT_TRUE(crown->ActiveInHierarchy());
    const Box crownBox = FigureBox(*camera, crown);
    EXPECT_NEAR(crownBox.y0, figure.y0, 0.5f);
    const Box label = LabelBox(*camera, *device, boss->GetStatShow());
    ASSERT_FALSE(label.Empty());
    EXPECT_LE(label.y1, crownBox.y0);
    EXPECT_FALSE(label.Meets(figure));
    // Dark red: his skin.
    const engine::Color skin =
        boss->Node()->FindDeep("Face")->GetComponent<engine::MeshRenderer>()->color;
    EXPECT_GT(skin.r, 2 * skin.g);
    EXPECT_GT(skin.r, 2 * skin.b);
    EXPECT_LT(skin.r, 0.7f);
  }
  EXPECT_GE(bosses, 10);
}

}  // namespace
