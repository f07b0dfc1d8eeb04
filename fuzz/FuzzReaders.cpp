#include "fuzz/FuzzReaders.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/SoundRecipe.h"
#include "engine/base/Log.h"
#include "engine/content/ContentLibrary.h"
#include "engine/json/Json.h"
#include "engine/scene/World.h"
#include "engine/store/PrefsStore.h"
#include "game/level/LevelFile.h"

namespace fs = std::filesystem;

namespace fuzz {
namespace {

// Errors are expected from most inputs; kept off the output.
engine::LogCapture& Quiet() {
  static engine::LogCapture log;
  log.Clear();
  return log;
}

void Check(bool ok) {
  if (!ok) std::abort();
}

// The loaded content, made afresh now and then so errors and leftovers never pile up.
// Game behaviours read the player's store from their world, as the app's session sets it.
struct Loaded {
  std::unique_ptr<engine::PrefsStore> store = engine::PrefsStore::OpenInMemory();
  engine::World world;
  engine::ContentLibrary library{world};
  Loaded() {
    world.Services().Set<engine::PrefsStore>(*store);
    library.Load(engine::ContentLibrary::DefaultDirectory());
  }
};

}  // namespace

// Whatever parses is written, and the written text must read back to the same text.
void Json(std::string_view bytes) {
  // The fast path takes only what the full parser takes, and reads it the same.
  engine::JsonValue fast;
  const bool fastOk = engine::ParseWellFormed(bytes, 64, fast);
  engine::JsonDocument full = engine::ParseExplained(bytes, "fuzz.json", 64);
  if (fastOk) {
    Check(full.Ok());
    engine::JsonWriter a, b;
    a.Value(fast);
    b.Value(full.Root());
    Check(a.Take() == b.Take());
  }
  engine::JsonDocument doc = engine::Parse(bytes, "fuzz.json", 64);
  Check(doc.Ok() == full.Ok());
  if (!doc) {
    Check(!doc.Error().empty());
    return;
  }
  engine::JsonWriter once;
  once.Value(doc.Root());
  std::string written = once.Take();
  engine::JsonDocument again = engine::Parse(written, "written.json", 64);
  Check(again.Ok());
  engine::JsonWriter twice;
  twice.Value(again.Root());
  Check(twice.Take() == written);
}

// A level that parses is written in full form, which must parse again.
void Level(std::string_view bytes) {
  game::LevelParseResult parsed = game::ParseLevel(bytes, "levels/fuzz.json");
  if (!parsed.Ok()) return;
  Check(game::ParseLevel(game::LevelToJson(parsed.level, false), "again").Ok());
}

// Odd sizes try the text as a template, even ones as a scene among the real content.
void Content(std::string_view bytes) {
  Quiet();
  // Never destroyed at exit: the scene's object table, a static itself, may be gone by then.
  static Loaded* loaded = nullptr;
  static int uses = 0;
  if (!loaded || ++uses % 2000 == 0) {
    delete loaded;
    loaded = new Loaded();
  }
  if (bytes.size() % 2) {
    auto store = engine::PrefsStore::OpenInMemory();
    engine::World scratch;
    scratch.Services().Set<engine::PrefsStore>(*store);
    engine::ContentLibrary one(scratch);
    if (one.LoadTemplateText("Fuzz", bytes, "templates/Fuzz.json")) one.Instantiate("Fuzz");
    scratch.Tick(0.01f);
  } else {
    std::vector<engine::SceneNode*> roots;
    loaded->library.LoadSceneText(bytes, "scenes/Fuzz.json", &roots);
    loaded->world.Tick(0.01f);
    for (engine::SceneNode* root : roots) loaded->world.DestroyImmediate(root);
  }
}

void SoundRecipe(std::string_view bytes) {
  engine::JsonDocument doc = engine::Parse(bytes, "sounds/fuzz.json");
  if (!doc) return;
  engine::JsonReader r("sounds/fuzz.json");
  engine::SynthRecipe recipe;
  if (engine::ReadSoundRecipe(doc.Root(), r, recipe)) engine::Synthesise(recipe, 7);
}

void Wav(std::string_view bytes) {
  std::string error;
  auto clip = engine::DecodeWavClip(std::string(bytes), "fuzz", 1.0f, error);
  Check(clip || !error.empty());
}

// The input is written as prefs.db and opened as the game opens it. Whatever it holds, the
// store ends up in that file (restored or fresh) and works; only a file of a newer version is
// left alone, with the store in memory.
void SaveFile(std::string_view bytes) {
  engine::LogCapture& log = Quiet();
  // Memory-backed when the system has it: every open syncs, and durability is not the point.
  static const fs::path dir =
      (fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path()) /
      ("brawnix-fuzz-save-" + std::to_string(::getpid()));
  std::error_code ec;
  fs::remove_all(dir, ec);
  fs::create_directories(dir);
  {
    std::ofstream out(dir / "prefs.db", std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  std::string error;
  auto store = engine::PrefsStore::Open(dir / "prefs.db", error);
  Check(store != nullptr);
  Check(store->Path() == dir / "prefs.db" || log.Contains("written by a newer version"));
  for (const char* key : {"CurrentLevel", "Coins", "Name", ""}) {
    store->GetInt(key);
    store->GetFloat(key);
    store->GetString(key);
  }
  store->SetInt("CurrentLevel", 3);
  Check(store->GetInt("CurrentLevel") == 3);
  store.reset();
  fs::remove_all(dir, ec);
}

Reader ReaderNamed(std::string_view name) {
  struct Named {
    std::string_view name;
    Reader reader;
  };
  static const Named readers[] = {{"json", Json},       {"level", Level},
                                  {"content", Content}, {"sound_recipe", SoundRecipe},
                                  {"wav", Wav},         {"save_file", SaveFile}};
  for (const auto& r : readers)
    if (r.name == name) return r.reader;
  return nullptr;
}

}  // namespace fuzz
