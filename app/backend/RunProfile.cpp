#include "app/backend/RunProfile.h"

#include "app/CommandRegistry.h"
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

bool OpenRunServices(const GlobalOptions& opts, const RunProfile& profile, std::string& error) {
  if (!profile.savedStore) {
    engine::SetPrefs(nullptr);  // a fresh store in memory
    return true;
  }
  auto prefs = engine::PrefsStore::Open(engine::DataDirectory(opts.dataDir) / "prefs.db", error);
  if (!prefs) return false;
  engine::SetPrefs(std::move(prefs));
  return true;
}

void CloseRunServices() {
  engine::Prefs().Backup();  // a clean shutdown; nothing for a store kept in memory
  engine::SetPrefs(nullptr);
}

}  // namespace app
