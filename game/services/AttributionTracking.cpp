/*
 * Writes ad events and ad revenue as records to a journal. The public calls all end in Write,
 * which makes the journal on first use and turns a failure into a warning, so callers get no
 * result to check.
 */
#include "game/services/AttributionTracking.h"

#include "engine/base/Log.h"
#include "engine/store/DataDirectory.h"
#include "game/services/AdNetwork.h"
#include "game/services/AdsOptions.h"

namespace game {

BX_REGISTER(AttributionTracking, engine::Behaviour);

void AttributionTracking::Awake() {}

std::string AttributionTracking::JournalPath() const {
  return (engine::DataDirectory(AdsOptionsOf(GetWorld()).dataFolder) / "ads.jsonl").string();
}

void AttributionTracking::Write(const AdsRecord& record) {
  // The path is worked out once, at the first record; options changed later do not move an open
  // journal.
  if (!m_journal) m_journal = std::make_unique<AdsJournal>(JournalPath());
  std::string error;
  if (!m_journal->Append(record, error) && !error.empty())
    engine::Log::Warning("Ad records are not kept this run: " + error);
}

void AttributionTracking::LogEvent(const std::string& eventName) {
  AdsRecord r;
  r.time = AdsJournal::NowUtc();
  r.kind = "event";
  r.token = eventName;
  Write(r);
}

void AttributionTracking::Revenue(const char* token, const std::string& adUnitId) {
  // One call leaves two records: the token as an event, then the revenue.
  LogEvent(token);
  AdInfo info;
  // Without an ad network, info stays default-made and the revenue record is still written.
  if (AdNetwork* n = AdNetwork::Instance) info = n->GetAdInfo(adUnitId);
  AdsRecord r;
  r.time = AdsJournal::NowUtc();
  r.kind = "revenue";
  r.unitId = info.adUnitId;
  r.network = info.networkName;
  r.placement = info.placement;
  r.revenue = info.revenue;
  r.currency = "USD";
  Write(r);
}

void AttributionTracking::RevenueInterstitialAds(const std::string& adUnitId) {
  Revenue("RewardAll", adUnitId);
}

void AttributionTracking::RevenueRewardAds(const std::string& adUnitId) {
  Revenue("InterAll", adUnitId);
}

}  // namespace game
