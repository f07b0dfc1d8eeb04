/*
 * Keeps one process-wide store, made in memory on first use if none was installed.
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
  if (!store) store = PrefsStore::OpenInMemory();
  auto& installed = Installed();
  if (!installed) {
    installed = std::move(store);
    return;
  }
  // Only the insides change hands, so references already given out by Prefs() stay valid.
  installed->m_impl.swap(store->m_impl);  // the old file closes as `store` goes
}

}  // namespace engine
