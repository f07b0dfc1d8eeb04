#pragma once
// Forwards attribution events and ad revenue to the attribution service,
// which here is the ads.jsonl record in the player's data folder (see
// AdsJournal.h). A failed write is logged and swallowed: ads never stop the
// game.
#include <memory>
#include <string>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Instance.h"
#include "game/services/AdsJournal.h"

namespace game {

class AttributionTracking : public engine::Behaviour {
  BX_BEHAVIOUR(AttributionTracking)
 public:
  static constexpr engine::InstanceOf<AttributionTracking> Instance{};

  void LogEvent(const std::string& eventName);
  // The tokens are the ones the attribution dashboard is set up with: the
  // interstitial path sends "RewardAll" and the rewarded path "InterAll".
  void RevenueInterstitialAds(const std::string& adUnitId);
  void RevenueRewardAds(const std::string& adUnitId);

  // The journal's file: ads.jsonl in the data folder of the run's options.
  std::string JournalPath() const;

  void Awake() override;

 private:
  void Revenue(const char* token, const std::string& adUnitId);
  void Write(const AdsRecord& record);

  std::unique_ptr<AdsJournal> m_journal;
};

}  // namespace game
