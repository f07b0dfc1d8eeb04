#include "game/economy/DataManager.h"

#include "engine/store/PrefsStore.h"

namespace game {

BX_REGISTER(DataManager, engine::Behaviour);

DataManager* DataManager::Instance = nullptr;

DataManager::~DataManager() {
  if (Instance == this) Instance = nullptr;
}

namespace {

// One read and at most one write, so a refused charge leaves the store untouched.
bool Charge(std::string_view key, float def, float price) {
  float balance = engine::Prefs().GetFloat(key, def);
  if (price > balance) return false;
  engine::Prefs().SetFloat(key, balance - price);
  return true;
}

void Credit(std::string_view key, float def, float amount) {
  engine::Prefs().SetFloat(key, engine::Prefs().GetFloat(key, def) + amount);
}

}  // namespace

int DataManager::GetCurrentLevel() { return engine::Prefs().GetInt(CurrentLevelAsset, 1); }
void DataManager::SetCurrentLevel(int currentLevel) {
  engine::Prefs().SetInt(CurrentLevelAsset, currentLevel);
}

float DataManager::GetCoin() { return engine::Prefs().GetFloat(CoinAsset, CoinDefault); }
void DataManager::SetCoin(float coin) { engine::Prefs().SetFloat(CoinAsset, coin); }
void DataManager::AddCoin(float coinAdd) { Credit(CoinAsset, CoinDefault, coinAdd); }
bool DataManager::RemoveCoin(float coin) { return Charge(CoinAsset, CoinDefault, coin); }

float DataManager::GetGem() { return engine::Prefs().GetFloat(GemAsset, GemDefault); }
void DataManager::SetGem(float gem) { engine::Prefs().SetFloat(GemAsset, gem); }
void DataManager::AddGem(float gemAdd) { Credit(GemAsset, GemDefault, gemAdd); }
bool DataManager::RemoveGem(float gem) { return Charge(GemAsset, GemDefault, gem); }

std::string DataManager::GetFreeSpinTime() { return engine::Prefs().GetString(FreeSpinAsset); }
void DataManager::SetFreeSpinTime(std::string_view time) {
  engine::Prefs().SetString(FreeSpinAsset, time);
}
std::string DataManager::GetRetentType() { return engine::Prefs().GetString(RetentType); }
void DataManager::SetRetentType(std::string_view time) {
  engine::Prefs().SetString(RetentType, time);
}
std::string DataManager::GetDaysPlayedUpdate() {
  return engine::Prefs().GetString(DaysPlayedUpdate);
}
void DataManager::SetDaysPlayedUpdate(std::string_view time) {
  engine::Prefs().SetString(DaysPlayedUpdate, time);
}
int DataManager::GetDaysPlayed() { return engine::Prefs().GetInt(DaysPlayed, 0); }
void DataManager::SetDaysPlayed(int count) { engine::Prefs().SetInt(DaysPlayed, count); }

bool DataManager::GetFirstPlayTime() { return engine::Prefs().GetInt(FirstPlayGame, 1) == 1; }
void DataManager::SetFirstPlayTime(bool value) {
  engine::Prefs().SetInt(FirstPlayGame, value ? 1 : 0);
}

}  // namespace game
