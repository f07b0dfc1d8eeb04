// brawnix data show [--json]: the player's saved values, read without changing anything.
// brawnix data reset --yes: starts over; the old store is kept beside it under a dated name.
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/CommandRegistry.h"
#include "engine/json/JsonWriter.h"
#include "engine/scene/World.h"
#include "engine/store/DataDirectory.h"
#include "engine/store/PrefsLock.h"
#include "engine/store/PrefsStore.h"
#include "game/economy/DataManager.h"
#include "game/economy/ItemSkinCatalogue.h"
#include "game/services/SoundManager.h"

namespace fs = std::filesystem;

namespace {

// Adds the data command, whose two subcommands share only the store's name and folder. Showing
// installs a store as the one engine::Prefs() returns, opened read-only, or in memory when there
// is no file. It then gathers the player's values and skin states into one Saved value and prints
// that as JSON or text. Resetting works on files alone: under the store's lock it renames the
// store, its journal and its backups to one dated name. Show and Reset each return an exit code,
// which the callbacks pass on in opts.exitCode.
constexpr const char* kStoreName = "prefs.db";
// The store's own backups: a missing store with these beside it is restored from them.
constexpr int kBackupCount = 3;

const char* UnlockName(game::ItemSkinData::TypeUnlock t) {
  // The names are indexed by the enum's value, so their order must follow TypeUnlock. A value
  // outside the table, or a negative one that the cast turns huge, gives "?" instead of a read
  // past the end.
  static const char* const kNames[] = {"Coin", "Gem", "Reward", "Purchase", "Spin", "Default"};
  auto i = static_cast<std::size_t>(t);
  return i < std::size(kNames) ? kNames[i] : "?";
}

// The entry points into the catalogue's own lists, so the catalogue must outlive this value and
// its lists must not grow or shrink meanwhile. Show keeps the catalogue alive until the printing
// is done.
struct SkinState {
  const game::ItemSkinData* entry;
  bool unlocked;
  bool equipped;
  int views;
};

// A snapshot of the saved values: once it is filled, printing no longer needs the store, only the
// catalogue that the skin entries point into.
struct Saved {
  int level = 0;
  float coins = 0;
  float gems = 0;
  std::string freeSpinTime;
  bool soundOn = true, musicOn = true, virationOn = true;
  std::vector<SkinState> skins;
};

// Only a stored 1 is on, as the sound manager reads them.
bool SwitchOn(std::string_view key) { return engine::Prefs().GetInt(key, 1) == 1; }

// The preferences must be installed with SetPrefs before this call. The catalogue is taken by
// non-const reference because each entry gets its type and ID written here.
Saved ReadSaved(game::SkinCatalogue& catalogue) {
  // The game reads the player's values through a world's store; this world has nothing else.
  engine::World reader;
  reader.Services().Set<engine::PrefsStore>(engine::Prefs());
  // DataManager's getters take no world argument, so the reader has to be the current world before
  // the first of them is called, and stays so until this function returns.
  engine::World::CurrentScope current(reader);
  Saved s;
  s.level = game::DataManager::GetCurrentLevel();
  s.coins = game::DataManager::GetCoin();
  s.gems = game::DataManager::GetGem();
  s.freeSpinTime = game::DataManager::GetFreeSpinTime();
  s.soundOn = SwitchOn(game::SoundManager::SoundOnKey);
  s.musicOn = SwitchOn(game::SoundManager::MusicOnKey);
  s.virationOn = SwitchOn(game::SoundManager::VirationOnKey);
  using TypeSkin = game::ItemSkinData::TypeSkin;
  // Pointers to the lists, not copies, so the loop below fills in the catalogue itself and the
  // addresses it stores stay good after this function ends.
  std::pair<std::vector<game::ItemSkinData>*, TypeSkin> lists[] = {
      {&catalogue.headItemDatas, TypeSkin::HEAD},
      {&catalogue.skinItemDatas, TypeSkin::SKIN},
      {&catalogue.costumeItemDatas, TypeSkin::COSTUME},
      {&catalogue.weaponItemDatas, TypeSkin::WEAPON}};
  for (auto& [list, type] : lists) {
    // Saved keys follow list positions, as the shop numbers them.
    for (std::size_t i = 0; i < list->size(); ++i) {
      game::ItemSkinData& e = (*list)[i];
      // Type and ID are set before the three queries below, which depend on them: the third entry
      // of the weapon list is asked about as WEAPON with ID 2.
      e.type = type;
      e.ID = static_cast<int>(i);
      s.skins.push_back({&e, e.isUnlocked(), e.GetUsed(), e.GetViewReward()});
    }
  }
  return s;
}

// The keys of the player's values are the game's own constants, so the output follows them if one
// changes. The text is printed in one go, after the document is complete.
void PrintJson(const fs::path& dir, bool stored, const Saved& s) {
  engine::JsonWriter w(true);
  w.BeginObject().Key("dataDir").String(dir.string()).Key("saved").Bool(stored);
  w.Key(game::DataManager::CurrentLevelAsset).Int(s.level);
  w.Key(game::DataManager::CoinAsset).Float(s.coins);
  w.Key(game::DataManager::GemAsset).Float(s.gems);
  w.Key(game::DataManager::FreeSpinAsset).String(s.freeSpinTime);
  w.Key(game::SoundManager::SoundOnKey).Bool(s.soundOn);
  w.Key(game::SoundManager::MusicOnKey).Bool(s.musicOn);
  w.Key(game::SoundManager::VirationOnKey).Bool(s.virationOn);
  w.Key("skins").BeginArray();
  for (const SkinState& k : s.skins) {
    w.BeginObject()
        .Key("category")
        .String(game::ItemSkinData::TypeSkinName(k.entry->type))
        .Key("index")
        .Int(k.entry->ID)
        .Key("avatar")
        .String(k.entry->avatar)
        .Key("typeUnlock")
        .String(UnlockName(k.entry->typeUnlock))
        .Key("price")
        .Float(k.entry->price)
        .Key("unlocked")
        .Bool(k.unlocked)
        .Key("equipped")
        .Bool(k.equipped)
        .Key("viewCount")
        .Int(k.views)
        .EndObject();
  }
  w.EndArray().EndObject();
  std::printf("%s\n", w.Text().c_str());
}

void PrintText(const fs::path& dir, bool stored, const Saved& s) {
  // Only the heading depends on whether a store exists. The values are printed either way, since
  // an empty in-memory store answers with the defaults.
  if (stored)
    std::printf("Saved data in %s\n", (dir / kStoreName).c_str());
  else
    std::printf("Nothing saved yet in %s; a new game starts with:\n", dir.c_str());
  std::printf("  level           %d\n", s.level);
  std::printf("  coins           %g\n", static_cast<double>(s.coins));
  std::printf("  gems            %g\n", static_cast<double>(s.gems));
  std::printf("  last free spin  %s\n", s.freeSpinTime.empty() ? "never" : s.freeSpinTime.c_str());
  std::printf("  sound           %s\n", s.soundOn ? "on" : "off");
  std::printf("  music           %s\n", s.musicOn ? "on" : "off");
  std::printf("  vibration       %s\n", s.virationOn ? "on" : "off");
  if (!s.skins.empty()) std::printf("Skins:\n");
  for (const SkinState& k : s.skins) {
    const game::ItemSkinData& e = *k.entry;
    std::string how = UnlockName(e.typeUnlock);
    // A default skin has no price to show. For the others the price is cut to a whole number, so a
    // coin price of 250.0 reads "Coin 250", while the JSON output keeps the float.
    if (e.typeUnlock != game::ItemSkinData::TypeUnlock::Default)
      how += " " + std::to_string(static_cast<long long>(e.price));
    std::string views;
    if (e.typeUnlock == game::ItemSkinData::TypeUnlock::Reward)
      views = "  views " + std::to_string(k.views);
    // The widths pad short values and do not cut long ones, so a long avatar name shifts the rest
    // of its row. The type name goes through a std::string to get a terminated C string, and that
    // temporary lives until printf returns.
    std::printf("  %-7s %2d  %-22s %-12s %-8s%s%s\n",
                std::string(game::ItemSkinData::TypeSkinName(e.type)).c_str(), e.ID,
                e.avatar.c_str(), how.c_str(), k.unlocked ? "unlocked" : "locked",
                k.equipped ? "  equipped" : "", views.c_str());
  }
}

// Returns 1 when the folder is missing, the store cannot be read or the skins cannot be loaded.
// Messages go to stderr, so with --json stdout carries nothing but the document.
int Show(const app::GlobalOptions& opts, bool json) {
  fs::path dir = engine::DataDirectoryPath(opts.dataDir);
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) {
    std::fprintf(stderr, "brawnix: no data folder at %s (nothing saved there)\n", dir.c_str());
    return 1;
  }
  fs::path file = dir / kStoreName;
  // symlink_status does not follow a link, so a dangling link under the store's name counts as
  // stored and goes on to the open below, instead of being shown as a new game.
  bool stored = fs::exists(fs::symlink_status(file, ec));
  std::unique_ptr<engine::PrefsStore> store;
  if (stored) {
    std::string reason;
    store = engine::PrefsStore::OpenReadOnly(file, reason);
    if (!store) {
      std::fprintf(stderr,
                   "brawnix: the saved data in %s cannot be read: %s (the file was left as it "
                   "is; the game sets a damaged store aside at its next start)\n",
                   file.c_str(), reason.c_str());
      return 1;
    }
  } else {
    store = engine::PrefsStore::OpenInMemory();  // the values a new game starts with
  }
  // This has to come before ReadSaved, which reads through engine::Prefs(). Ownership passes on
  // here, and the local pointer is empty afterwards.
  engine::SetPrefs(std::move(store));

  int rc = 0;
  std::string content = app::ResolveContentDir(opts);
  game::SkinCatalogueLoad skins =
      game::LoadSkinCatalogue((fs::path(content) / "skins.json").string(), "skins.json");
  // A failed catalogue does not stop the command: level, coins and settings are still printed, and
  // only the exit code tells of the failure.
  if (!skins.ok) {
    std::fprintf(stderr, "brawnix: skins are not listed: %s\n", skins.error.c_str());
    rc = 1;
  }
  Saved saved = ReadSaved(skins.catalogue);
  if (json)
    PrintJson(dir, stored, saved);
  else
    PrintText(dir, stored, saved);
  // The store is let go only after the values have been read and printed.
  engine::SetPrefs(nullptr);
  return rc;
}

// Local time in a fixed width, so the names sort by time; five past nine and seven seconds in the
// morning ends in -090507. The 15 characters and the terminator fit well within the buffer.
std::string Timestamp() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

fs::path WithSuffix(const fs::path& p, const std::string& suffix) {
  fs::path r = p;
  r += suffix;
  return r;
}

int Reset(const app::GlobalOptions& opts, bool yes) {
  fs::path dir = engine::DataDirectoryPath(opts.dataDir);
  fs::path file = dir / kStoreName;
  // Asked before the lock is taken, so a reset without --yes touches nothing and ends with 2.
  if (!yes) {
    std::fprintf(stderr,
                 "brawnix: data reset starts a new game: the saved progress in %s is moved aside "
                 "(kept as a backup). Run it again with --yes to do so.\n",
                 dir.c_str());
    return 2;
  }
  // Not under a running game, which would go on writing into the moved file.
  std::string busy;
  int lock = engine::LockStore(file, busy);
  // Only -1 stops the reset. Another negative value goes on, and the guard below then has no
  // descriptor to close.
  if (lock == -1) {
    std::fprintf(stderr, "brawnix: %s; quit it first, then reset\n", busy.c_str());
    return 1;
  }
  // Closes the lock's descriptor on every way out of Reset, so the lock is held through all the
  // renames.
  struct Unlock {
    int fd;
    ~Unlock() {
      if (fd >= 0) ::close(fd);
    }
  } unlock{lock};
  // The store with its journal, then its backups: left in place, the backups would bring the
  // old progress back at the next start.
  std::vector<std::string> suffixes = {"", "-wal", "-shm"};
  for (int i = 1; i <= kBackupCount; ++i) suffixes.push_back(".bak" + std::to_string(i));
  std::error_code ec;
  std::vector<std::string> present;
  for (const std::string& s : suffixes)
    if (fs::exists(fs::symlink_status(WithSuffix(file, s), ec))) present.push_back(s);
  if (present.empty()) {
    std::printf("Nothing saved in %s; nothing to reset\n", dir.c_str());
    return 0;
  }
  fs::path aside = WithSuffix(file, ".reset-" + Timestamp());
  // A second reset within the same second would find its name taken, so -2, -3 and so on are
  // tried. The .bak1 name is tested too, because an earlier reset may have had backups to move but
  // no store, and a rename would replace a file already there.
  for (int n = 2; fs::exists(fs::symlink_status(aside, ec)) ||
                  fs::exists(fs::symlink_status(WithSuffix(aside, ".bak1"), ec));
       ++n)
    aside = WithSuffix(file, ".reset-" + Timestamp() + "-" + std::to_string(n));
  // Each file keeps its own suffix behind the common new name, so the moved store, journal and
  // backups still belong together by name.
  for (const std::string& s : present) {
    fs::rename(WithSuffix(file, s), WithSuffix(aside, s), ec);
    if (ec) {
      std::fprintf(stderr, "brawnix: cannot move %s aside: %s\n", WithSuffix(file, s).c_str(),
                   ec.message().c_str());
      return 1;
    }
  }
  std::printf("Saved progress moved aside to %s; the next start is a new game\n", aside.c_str());
  return 0;
}

app::CommandRegistrar reg([](CLI::App& cli, app::GlobalOptions& opts) {
  CLI::App* data =
      cli.add_subcommand("data", "The player's saved progress in the data folder (--data-dir)");
  // Plain "brawnix data" is refused by the parser, so one of the two callbacks below is what does
  // the work.
  data->require_subcommand(1);

  CLI::App* show = data->add_subcommand("show", "Print the saved values; changes nothing");
  // The parser keeps a reference to the flag and writes it after this lambda has returned. The
  // callback's copy of the shared pointer keeps the flag alive until then.
  auto json = std::make_shared<bool>(false);
  show->add_flag("--json", *json, "Print them as JSON");
  show->callback([json, &opts] {
    opts.commandRan = true;
    opts.exitCode = Show(opts, *json);
  });

  CLI::App* reset =
      data->add_subcommand("reset", "Start a new game; the old store is kept under a dated name");
  auto yes = std::make_shared<bool>(false);
  reset->add_flag("--yes", *yes, "Really reset");
  reset->callback([yes, &opts] {
    opts.commandRan = true;
    opts.exitCode = Reset(opts, *yes);
  });
});

}  // namespace
