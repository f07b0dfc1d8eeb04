#pragma once
// The lengths of the template catalogue's arrays that bound the template ids
// the generator draws. The template catalogue sits above this module, so it
// puts itself in its world's services as a TemplateCountsSource; without one
// the defaults hold (the least the generator needs: one monster and trap, two
// weapons and shields).
namespace game {

struct TemplateCounts {
  int Monsters = 1;
  int WeaponInfos = 2;
  int Traps = 1;
  int Shields = 2;
};

class TemplateCountsSource {
 public:
  virtual TemplateCounts Counts() const = 0;

 protected:
  ~TemplateCountsSource() = default;
};

}  // namespace game
