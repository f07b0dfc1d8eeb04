// brawnix levels check [--json] [DIR]: parse every level file of a folder,
// prove each one winnable with the solver, and build the catalogue's
// re-rolled variants as the game does and prove those winnable too.
// Non-zero exit on a broken or unwinnable level or variant.
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/CliChecks.h"
#include "app/CommandRegistry.h"
#include "app/backend/GameCatalogue.h"
#include "app/commands/LevelsCommand.h"
#include "engine/base/FileRead.h"
#include "engine/json/JsonParse.h"
#include "engine/json/JsonWriter.h"
#include "game/generator/LevelGenerator.h"
#include "game/rules/QuestRules.h"
#include "game/solver/LevelCheck.h"

namespace {

// Solves the level files of a folder one by one, then measures re-rolled variants of those that
// parsed, and prints a line per file and a summary. Run drives it: the first loop fills the checks
// and the list of parsed levels, the variant step works on that list, and the last loop joins both
// results through each file's index. JsonLine and TextLine turn one check into one line, and a
// variant count of -1 tells them to leave variants out. These options are filled by the parser
// before the callback hands them to Run, whose return value becomes the exit code.
struct CheckOptions {
  std::string dir;
  bool json = false;
  bool noVariants = false;
  bool plainVariants = false;
  int castlesAhead = 0;
};

// Writes its keys into an object the caller has already begun and will end. That lets one routine
// serve both the level itself and the nested weapon offer.
void WriteResult(engine::JsonWriter& w, const game::SolveResult& r) {
  w.Key("winnable").Bool(r.Winnable());
  w.Key("status").String(game::ToString(r.status));
  if (!r.problem.empty()) w.Key("problem").String(r.problem);
  w.Key("difficulty").Float(r.difficulty);  // null when unwinnable
  w.Key("winShare").Float(r.winShare);
  w.Key("winChance").Float(r.winChance);
  w.Key("orders").Float(r.orders);
  w.Key("decisions").Int(r.decisions);
  w.Key("critical").Int(r.critical);
  w.Key("fractionalPower").Bool(r.fractionalPower);
  w.Key("states").Int(static_cast<std::int64_t>(r.states));
  w.Key("drops").BeginArray();
  // Each drop becomes a [castle, floor] pair, in the order the winning play makes them.
  for (const game::Drop& d : r.winningOrder) w.BeginArray().Int(d.castle).Int(d.floor).EndArray();
  w.EndArray();
}

std::string JsonLine(const game::LevelCheck& c, int variants) {
  engine::JsonWriter w;
  w.BeginObject().Key("file").String(c.file);
  // A broken file gets only its name and error, so a reader of the JSON must test for "error"
  // before looking for the other keys.
  if (c.Broken()) {
    w.Key("error").String(c.error).EndObject();
    return w.Take();
  }
  w.Key("quest").Int(c.level.Quest);
  w.Key("castles").Int(c.level.CastleCount());
  w.Key("playerStat").Int(c.level.PlayerStat);
  WriteResult(w, c.result);
  // The level was solved a second time with the offered weapon. That result has the same keys as
  // the first but sits in its own object, so the two cannot be confused.
  if (c.hasOffer) {
    w.Key("weaponOffer").BeginObject().Key("stat").Int(c.level.WeaponStat);
    WriteResult(w, c.withOffer);
    w.EndObject();
  }
  if (variants >= 0)
    w.Key("variantsWinnable").Int(variants).Key("variants").Int(game::kVariantBatches);
  w.EndObject();
  return w.Take();
}

// The buffer is used again for each part, so every part is added to the line before the next is
// written. A part longer than the buffer is cut by snprintf, while errors and problems are added
// as strings and stay whole.
std::string TextLine(const game::LevelCheck& c, int variants) {
  if (c.Broken()) return c.file + "  BROKEN  " + c.error;
  const game::SolveResult& r = c.result;
  std::string quest = std::string(game::QuestNote(c.level.Quest));
  if (quest.empty()) quest = "(no quest)";
  char buf[512];
  std::snprintf(buf, sizeof buf, "%s  quest %d %-16s castles %d  %-10s", c.file.c_str(),
                c.level.Quest, quest.c_str(), c.level.CastleCount(), game::ToString(r.status));
  std::string line = buf;
  if (r.Winnable()) {
    // The share is printed as a percentage with three significant digits: a winShare of 0.0125
    // shows as 1.25%.
    std::snprintf(buf, sizeof buf,
                  "  difficulty %5.2f  drops %2zu  choices %2d (%d critical)  %.3g%% of %.6g "
                  "orders win",
                  r.difficulty, r.winningOrder.size(), r.decisions, r.critical, 100 * r.winShare,
                  r.orders);
    line += buf;
    if (r.fractionalPower) line += "  (the power gets a fraction the labels do not show)";
  } else if (!r.problem.empty()) {
    line += "  " + r.problem;
  }
  if (c.hasOffer) {
    if (c.withOffer.Winnable())
      std::snprintf(buf, sizeof buf, "  offer +%d: difficulty %.2f", c.level.WeaponStat,
                    c.withOffer.difficulty);
    else
      std::snprintf(buf, sizeof buf, "  offer +%d: %s", c.level.WeaponStat,
                    game::ToString(c.withOffer.status));
    line += buf;
  }
  if (variants >= 0) {
    std::snprintf(buf, sizeof buf, "  variants %d/%d", variants, game::kVariantBatches);
    line += buf;
  }
  return line;
}

// A file that parsed, as the game's catalogue reads it.
game::LevelAsset ReadAsset(const game::LevelFileRef& ref) {
  // The asset starts with its name and no text. A read error is reported on stderr and the asset
  // is still returned, so the caller gets one asset for each call.
  game::LevelAsset asset{ref.name, {}};
  std::string error;
  if (!engine::ReadFileCapped(ref.path, engine::kJsonMaxFileBytes, asset.text, error))
    std::fprintf(stderr, "%s: %s\n", ref.name.c_str(), error.c_str());
  return asset;
}

int Run(const CheckOptions& o, const app::GlobalOptions& opts) {
  // A given DIR replaces only the levels that are checked; the variant step below still takes its
  // content from the resolved content folder.
  const std::string dir = o.dir.empty() ? app::ResolveContentDir(opts) + "/levels" : o.dir;
  std::vector<game::LevelFileRef> files;
  std::string error;
  if (!game::ListLevelFiles(dir, files, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  // Nothing checked is not a pass.
  if (files.empty()) {
    std::fprintf(stderr, "levels check: no level files in %s\n", dir.c_str());
    return 1;
  }
  game::SolveOptions solve;
  // The same solve options go to the file checks and to both kinds of variant check, so --ahead
  // changes all of them alike.
  solve.model.castlesAhead = o.castlesAhead;

  int winnable = 0, unwinnable = 0, unknown = 0, broken = 0;
  std::vector<game::LevelCheck> checks;
  std::vector<game::LevelData> authored;  // the levels that parsed, in catalogue order
  // With three files of which the second is broken, this holds 0, -1, 1. It leads from a file's
  // place in the listing to its place among the parsed levels.
  std::vector<int> authoredIndex;         // per check: its place in authored, or -1
  for (const game::LevelFileRef& ref : files) {
    checks.push_back(game::CheckLevelFile(ref, solve));
    const game::LevelCheck& c = checks.back();
    // The index is the size of authored before this level is added, so this line must stay ahead
    // of the push_back at the end of the loop.
    authoredIndex.push_back(c.Broken() ? -1 : static_cast<int>(authored.size()));
    if (c.Broken()) {
      ++broken;
      continue;
    }
    if (c.result.Winnable())
      ++winnable;
    else if (c.result.status == game::SolveStatus::Unwinnable)
      ++unwinnable;
    else
      ++unknown;
    authored.push_back(c.level);
  }

  game::VariantCheck v;
  game::LevelGenerator::VariantCounts rerolls;
  if (!o.noVariants) {
    // The seed is applied before any variant is drawn, so a run with --seed can be repeated.
    app::ApplySeed(opts);
    const std::string content = app::ResolveContentDir(opts);
    if (o.plainVariants) {
      // The generator's plain re-rolls, within the game's template catalogue: measured only.
      game::LevelGenerator generator(app::ContentTemplateCounts(content));
      // The lambda holds the generator by reference, which is enough because the check that calls
      // it ends within this block. Each level it is given is changed in place.
      game::LevelRegenerate regenerate = [&generator](game::LevelData& level) -> game::LevelData& {
        return generator.GenerateNormal(level);
      };
      v = game::CheckVariants(authored, regenerate, solve);
    } else if (!authored.empty()) {
      // The game's own catalogue, made by the same behaviours as in the game's scene.
      std::vector<game::LevelAsset> assets;
      // The checks hold parsed levels, while the catalogue is built from text, so the files are
      // read again. Broken ones are left out, which keeps the catalogue's first entries in step
      // with authored.
      for (std::size_t i = 0; i < files.size(); ++i)
        if (authoredIndex[i] >= 0) assets.push_back(ReadAsset(files[i]));
      app::GameCatalogue catalogue = app::BuildGameCatalogue(content, std::move(assets));
      // Nothing proved is not a pass: the catalogue starts with every level that parsed.
      if (catalogue.levels.size() < authored.size()) {
        std::fprintf(stderr,
                     "levels check: the game's level catalogue could not be built from %s\n",
                     content.c_str());
        return 1;
      }
      // The size of authored tells the check where the authored levels end and the variants begin.
      v = game::CheckCatalogueVariants(catalogue.levels, static_cast<int>(authored.size()), solve);
      rerolls = catalogue.variants;
    }
  }

  for (std::size_t i = 0; i < checks.size(); ++i) {
    // Winnable variants of this level, out of one per batch; -1 when it has none.
    int variants = -1;
    // Levels before the first regenerated one have no variants, and for them this is negative. If
    // that first level were 2, the parsed level at 5 would be looked up at 3.
    const int at = authoredIndex[i] - static_cast<int>(game::kFirstRegeneratedLevel);
    if (!o.noVariants && authoredIndex[i] >= 0 && at >= 0) variants = v.winnableByLevel[at];
    std::string line = o.json ? JsonLine(checks[i], variants) : TextLine(checks[i], variants);
    std::fprintf(stdout, "%s\n", line.c_str());
  }

  // In --json mode stdout holds only the level objects; the summary goes to stderr.
  FILE* summary = o.json ? stderr : stdout;
  std::fprintf(summary, "%zu files: %d winnable, %d unwinnable, %d unknown, %d broken\n",
               files.size(), winnable, unwinnable, unknown, broken);
  if (!o.noVariants) {
    // Variants are counted over all batches, so dividing gives the number in one batch: 60
    // variants in 3 batches would print as 20.
    std::fprintf(summary, "catalogue: %d levels (%d authored + %d batches of %d variants)\n",
                 v.catalogue, v.authored, game::kVariantBatches,
                 v.variants / game::kVariantBatches);
    // Without variants there is no share to speak of, so the line is left out.
    if (v.variants > 0) {
      std::fprintf(summary, "variants: %d of %d stay winnable (%.1f%%)", v.winnable, v.variants,
                   100 * v.Share());
      if (v.unknown) std::fprintf(summary, ", %d unknown", v.unknown);
      if (!o.plainVariants)
        std::fprintf(summary, "; %d re-rolled to stay winnable, %d kept the authored level",
                     rerolls.rerolled, rerolls.authored);
      std::fprintf(summary, "\n");
    }
  }
  // The game's variants must all be winnable too; the plain re-rolls are only measured.
  const bool variantsFail = !o.noVariants && !o.plainVariants && v.winnable < v.variants;
  // An undecided level fails the run just as an unwinnable one does, because it has not been
  // proved.
  return broken == 0 && unwinnable == 0 && unknown == 0 && !variantsFail ? 0 : 1;
}

app::CommandRegistrar reg([](CLI::App& cli, app::GlobalOptions& opts) {
  CLI::App* check = app::LevelsSubcommand(cli).add_subcommand(
      "check",
      "Prove every level of a folder winnable and measure its difficulty; also measures how "
      "many re-rolled variants stay winnable");
  // The parser writes into these options after this lambda has returned, so the callback shares
  // ownership of them.
  auto o = std::make_shared<CheckOptions>();
  check->add_option("DIR", o->dir,
                    "Folder of level files (its index.json, else every *.json in name order), "
                    "or one file; default: the shipped levels");
  check->add_flag("--json", o->json, "One JSON object per level instead of a line");
  check->add_flag("--no-variants", o->noVariants, "Skip the re-rolled variants");
  check->add_flag("--plain-variants", o->plainVariants,
                  "Measure the generator's plain re-rolls, without the game's winnable check");
  // A value outside 0 to 100 is refused while parsing, before any level is read.
  check
      ->add_option("--ahead", o->castlesAhead,
                   "Enemy castles past the target that a wider camera shows (default 0)")
      ->check(app::WholeNumber(0, 100));
  check->callback([o, &opts] {
    opts.commandRan = true;
    opts.exitCode = Run(*o, opts);
  });
});

}  // namespace
