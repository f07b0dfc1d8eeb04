/*
 * Keeps one process-wide function that supplies the template counts; while none is set, callers
 * get the defaults of TemplateCounts.
 */
#include "game/generator/TemplateCounts.h"

namespace game {
namespace {
std::function<TemplateCounts()>& Source() {
  static std::function<TemplateCounts()> source;
  return source;
}
}  // namespace

void SetTemplateCountsSource(std::function<TemplateCounts()> source) {
  Source() = std::move(source);
}

TemplateCounts CurrentTemplateCounts() { return Source() ? Source()() : TemplateCounts{}; }

}  // namespace game
