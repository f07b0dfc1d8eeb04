/*
 * Backs the typed service slots: NextSlot hands out process-wide indices, atomic so that no two
 * types share one, and Missing logs the type's readable name, or the raw one if demangling fails,
 * then aborts.
 */
#include "engine/scene/Services.h"

#include <cxxabi.h>

#include <atomic>
#include <cstdlib>
#include <memory>

#include "engine/base/Log.h"

namespace engine {

std::size_t Services::NextSlot() {
  static std::atomic<std::size_t> next{0};
  return next++;
}

void Services::Missing(const std::type_info& type) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> name(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  Log::Error(std::string("No ") + (status == 0 && name ? name.get() : type.name()) +
             " in this world's services: the scene builder must set it");
  std::abort();
}

}  // namespace engine
