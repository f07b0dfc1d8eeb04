#include "app/backend/RunProfile.h"

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "app/CommandRegistry.h"
#include "engine/base/Log.h"
#include "engine/store/DataDirectory.h"
#include "engine/store/PrefsStore.h"
#include "game/services/AdsOptions.h"

namespace app {

game::AdsOptions RunAdsOptions(const GlobalOptions& opts, const RunProfile& profile) {
  game::AdsBehaviour ads;
  if (!opts.ads.empty())
    ads = game::ParseAdsBehaviour(opts.ads).value_or(game::AdsBehaviour{});
  else if (profile.noAdsUnlessAsked)
    ads = {game::AdsMode::Off, 1};
  return {ads, engine::DataDirectory(opts.dataDir).string()};
}

std::filesystem::path LogFilePath(const std::filesystem::path& dataDir) {
  return dataDir / "brawnix.log";
}

namespace {

void StartLogFile(const std::filesystem::path& dataDir) {
#ifndef __EMSCRIPTEN__
  std::string error;
  if (!engine::Log::OpenFile(LogFilePath(dataDir), error)) return;  // it said why
  char when[64] = "";
  std::time_t now = std::time(nullptr);
  std::tm local{};
  if (localtime_r(&now, &local)) std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S %z", &local);
  engine::Log::Info(std::string("Run started ") + when);
#else
  // The browser keeps the data folder in its storage and saves it after every frame that
  // wrote to it; the console already holds the lines.
  (void)dataDir;
#endif
}

}  // namespace

bool OpenRunServices(const GlobalOptions& opts, const RunProfile& profile, std::string& error) {
  if (!profile.savedStore) {
    engine::SetPrefs(nullptr);  // a fresh store in memory
    return true;
  }
  const std::filesystem::path data = engine::DataDirectory(opts.dataDir);
  // What the store says as it opens (a damaged file set aside, a backup restored) belongs in
  // the log file too, which only the run that holds the data folder may turn over: held back
  // until then.
  std::vector<engine::LogLine> early;
  std::unique_ptr<engine::PrefsStore> prefs;
  {
    engine::LogCapture capture;
    prefs = engine::PrefsStore::Open(data / "prefs.db", error);
    early = capture.Lines();
  }
  if (prefs) StartLogFile(data);
  for (const engine::LogLine& line : early) engine::Log::Write(line.level, line.text);
  if (!prefs) return false;
  engine::SetPrefs(std::move(prefs));
  return true;
}

void CloseRunServices() {
  engine::Prefs().Backup();  // a clean shutdown; nothing for a store kept in memory
  engine::SetPrefs(nullptr);
  engine::Log::CloseFile();
}

}  // namespace app
