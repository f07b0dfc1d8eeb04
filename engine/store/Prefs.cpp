/*
 * Holds the process's one store in a function-local static, made on first use, with an in-memory
 * store wherever none was given.
 */
#include "engine/store/PrefsStore.h"

namespace engine {
namespace {
std::unique_ptr<PrefsStore>& Installed() {
  static std::unique_ptr<PrefsStore> store;
  return store;
}
}  // namespace

PrefsStore& Prefs() {
  auto& store = Installed();
  if (!store) store = PrefsStore::OpenInMemory();
  return *store;
}

void SetPrefs(std::unique_ptr<PrefsStore> store) {
  Installed() = store ? std::move(store) : PrefsStore::OpenInMemory();
}

}  // namespace engine
