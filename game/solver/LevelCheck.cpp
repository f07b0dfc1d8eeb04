/*
 * Turns a folder or a single file into level references, loads and solves each level, and counts
 * how many regenerated levels can be won. A folder or index that cannot be read fails
 * ListLevelFiles as a whole, while a bad index entry travels on as a reference carrying its error,
 * which CheckLevelFile hands back as a broken check without loading anything. CheckVariants builds
 * the catalogue that CheckCatalogueVariants solves, and that step relies on the authored levels
 * standing first.
 */
#include "game/solver/LevelCheck.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <system_error>

#include "engine/json/JsonParse.h"
#include "game/level/LevelFile.h"

namespace game {

namespace fs = std::filesystem;

namespace {

std::string Join(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  return dir.back() == '/' ? dir + name : dir + "/" + name;
}

// Names in parse errors read "levels/012.json", as the catalogue writes them.
std::string ShortName(const std::string& dir, const std::string& name) {
  fs::path d(dir);
  std::string folder = d.filename().string();
  // A trailing slash leaves the file name empty: for "data/levels/" the parent path is
  // "data/levels", which gives "levels".
  if (folder.empty()) folder = d.parent_path().filename().string();
  return folder.empty() ? name : folder + "/" + name;
}

// Judges the text alone, without looking at the disk. Only a whole ".." component is refused, so
// "a/../b.json" fails while "sub/b.json" and "a..b.json" pass.
bool SafeName(const std::string& name) {
  fs::path p(name);
  if (p.empty() || p.is_absolute()) return false;
  for (const auto& part : p)
    if (part == "..") return false;
  return true;
}

}  // namespace

bool ListLevelFiles(const std::string& dir, std::vector<LevelFileRef>& out, std::string& error) {
  out.clear();
  std::error_code ec;
  if (fs::is_regular_file(dir, ec)) {
    out.push_back({dir, fs::path(dir).filename().string(), {}});
    return true;
  }
  if (!fs::is_directory(dir, ec)) {
    error = dir + ": no such folder";
    return false;
  }
  const std::string indexPath = Join(dir, "index.json");
  if (fs::exists(indexPath, ec)) {
    engine::JsonDocument index = engine::ParseFile(indexPath, ShortName(dir, "index.json"));
    if (!index.Ok()) {
      error = index.Error();
      return false;
    }
    const engine::JsonValue* list = index.Root().IsObject() ? index.Root().Find("levels") : nullptr;
    if (!list || !list->IsArray()) {
      error = index.SourceName() + ": expected an object with a \"levels\" array of file names";
      return false;
    }
    for (std::size_t i = 0; i < list->Size(); ++i) {
      const engine::JsonValue& v = (*list)[i];
      LevelFileRef ref;
      if (!v.IsString()) {
        // No file name exists here, so the entry's position stands in for the path. Positions
        // count from 0 and include skipped empty entries.
        ref.path = index.SourceName() + ": levels[" + std::to_string(i) + "]";
        ref.error = ref.path + ": expected a file name";
      } else if (v.AsString().empty()) {
        continue;  // an empty entry is skipped, as the catalogue does
      } else if (!SafeName(v.AsString())) {
        ref.path = Join(dir, v.AsString());
        ref.error = index.SourceName() + ": levels[" + std::to_string(i) + "]: \"" + v.AsString() +
                    "\" must be a file name inside the levels folder";
      } else {
        ref.path = Join(dir, v.AsString());
        ref.name = ShortName(dir, v.AsString());
      }
      // Unusable entries are kept too, so one bad line neither hides the others nor shifts their
      // order.
      out.push_back(std::move(ref));
    }
    return true;
  }
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    if (entry.path().extension() == ".json" && entry.is_regular_file(ec))
      names.push_back(entry.path().filename().string());
  }
  if (ec) {
    error = dir + ": " + ec.message();
    return false;
  }
  // Directory iteration has no guaranteed order. This one compares characters, so "10.json" comes
  // before "2.json".
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) out.push_back({Join(dir, name), ShortName(dir, name), {}});
  return true;
}

LevelCheck CheckLevelFile(const LevelFileRef& ref, const SolveOptions& options) {
  LevelCheck check;
  check.file = ref.path;
  if (!ref.error.empty()) {
    check.error = ref.error;
    return check;
  }
  LevelParseResult parsed = LoadLevelFile(ref.path, ref.name.empty() ? ref.path : ref.name);
  if (!parsed.Ok()) {
    check.error = parsed.error;
    return check;
  }
  check.level = std::move(parsed.level);
  SolveOptions plain = options;
  // Overrides the caller's setting, so result means "without the offer" whatever the options said.
  plain.model.takeWeaponOffer = false;
  check.result = Solve(check.level, plain);
  // With a stat of zero or less there is no second search, and withOffer keeps its default Unknown
  // status.
  check.hasOffer = check.level.WeaponStat > 0;
  if (check.hasOffer) {
    SolveOptions offer = options;
    offer.model.takeWeaponOffer = true;
    check.withOffer = Solve(check.level, offer);
  }
  return check;
}

VariantCheck CheckVariants(const std::vector<LevelData>& authored,
                           const LevelRegenerate& regenerate, const SolveOptions& options) {
  // Every batch is drawn from the authored levels alone, as the catalogue does.
  std::vector<LevelData> catalogue = authored;
  for (int batch = 0; batch < kVariantBatches; ++batch) {
    std::vector<LevelData> variants = LevelCatalogue::Clone(authored, regenerate);
    std::move(variants.begin(), variants.end(), std::back_inserter(catalogue));
  }
  return CheckCatalogueVariants(catalogue, static_cast<int>(authored.size()), options);
}

VariantCheck CheckCatalogueVariants(const std::vector<LevelData>& catalogue, int authored,
                                    const SolveOptions& options) {
  VariantCheck vc;
  vc.authored = authored;
  const std::size_t first = static_cast<std::size_t>(authored);
  // The comparison comes first because the subtraction is unsigned and would wrap for a short
  // list. With 14 authored levels and regeneration from the 12th, this is 3.
  const std::size_t regenerated =
      first > kFirstRegeneratedLevel ? first - kFirstRegeneratedLevel : 0;
  vc.winnableByLevel.assign(regenerated, 0);
  SolveOptions plain = options;
  plain.model.takeWeaponOffer = false;
  // With nothing regenerated the loop must not run, since the remainder below would divide by
  // zero.
  for (std::size_t i = first; regenerated > 0 && i < catalogue.size(); ++i) {
    SolveResult r = Solve(catalogue[i], plain);
    ++vc.variants;
    if (r.Winnable()) {
      ++vc.winnable;
      // Needs every batch to hold one variant per regenerated level, in level order. With 3 per
      // batch, the variant at offset 4 counts for slot 1, the 13th level.
      ++vc.winnableByLevel[(i - first) % regenerated];
    } else if (r.status == SolveStatus::Unknown) {
      ++vc.unknown;
    }
  }
  vc.catalogue = static_cast<int>(catalogue.size());
  return vc;
}

}  // namespace game
