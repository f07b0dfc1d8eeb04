#pragma once
// The lengths of the template catalogue's arrays that bound the template ids
// the generator draws. The template catalogue sits above this module, so it
// installs a source when it is created; until then the defaults hold (the
// least the generator needs: one monster and trap, two weapons and shields).
#include <functional>

namespace game {

struct TemplateCounts {
  int Monsters = 1;
  int WeaponInfos = 2;
  int Traps = 1;
  int Shields = 2;
};

void SetTemplateCountsSource(std::function<TemplateCounts()> source);
// From the installed source, else the defaults.
TemplateCounts CurrentTemplateCounts();

}  // namespace game
