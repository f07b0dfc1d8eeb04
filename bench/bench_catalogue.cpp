// Skin and template catalogue costs: reading both files happens once at start; the equipped
// lookups run whenever a commander or the avatar is dressed; they allocate only inside the
// store's reads.
#include <benchmark/benchmark.h>

#include "engine/base/Log.h"
#include "engine/content/ContentLibrary.h"
#include "engine/scene/World.h"
#include "engine/store/PrefsStore.h"
#include "game/battle/templates/TemplateManager.h"
#include "game/economy/ItemSkinCatalogue.h"
#include "game/economy/UIShop.h"
#include "support/AllocCounter.h"
#include "support/QuietMain.h"

namespace {

std::string ContentFolder() { return engine::ContentLibrary::DefaultDirectory(); }
std::string SkinsFile() { return ContentFolder() + "/skins.json"; }

void BM_LoadSkinCatalogue(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(game::LoadSkinCatalogue(SkinsFile()));
}
BENCHMARK(BM_LoadSkinCatalogue)->Unit(benchmark::kMicrosecond);

void BM_TemplateManagerCreate(benchmark::State& state) {
  for (auto _ : state) {
    engine::World world;
    world.Services().SetContentFolder(ContentFolder());
    engine::SceneNode* node = world.CreateNode("TemplateManager");
    benchmark::DoNotOptimize(node->AddComponent<game::TemplateManager>());
  }
}
BENCHMARK(BM_TemplateManagerCreate)->Unit(benchmark::kMicrosecond);

// The last weapon equipped: the walk reads every use key of the list before it.
void BM_GetItemDataUsedAt(benchmark::State& state) {
  engine::SetPrefs(nullptr);
  engine::World world;
  world.Services().Set<engine::PrefsStore>(engine::Prefs());
  world.Services().SetContentFolder(ContentFolder());
  game::UIShop* shop = world.CreateNode("Shop")->AddComponent<game::UIShop>();
  world.Tick(0.01f);
  game::ItemSkinData& last = shop->weaponItemDatas.back();
  last.SetUnlocked(true);
  shop->Equip(last);
  std::size_t before = bench::AllocationCount();
  for (auto _ : state)
    benchmark::DoNotOptimize(shop->GetItemDataUsedAt(game::ItemSkinData::TypeSkin::WEAPON));
  state.counters["allocs/op"] = benchmark::Counter(
      static_cast<double>(bench::AllocationCount() - before), benchmark::Counter::kAvgIterations);
  state.counters["entries"] = static_cast<double>(shop->weaponItemDatas.size());
  // Not per frame: a commander or the avatar is dressed once.
  state.SetLabel("one store read per entry walked, 1 SQLite allocation each (see bench_store)");
}
BENCHMARK(BM_GetItemDataUsedAt)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { bench::RunQuiet(argc, argv); }
