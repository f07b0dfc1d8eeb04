/*
 * Reads the ads behaviour from its text form and finds the run's options among the world's
 * services.
 */
#include "game/services/AdsOptions.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/scene/World.h"

namespace game {

std::optional<AdsBehaviour> ParseAdsBehaviour(std::string_view text) {
  if (text == "off") return AdsBehaviour{AdsMode::Off};
  if (text == "always") return AdsBehaviour{AdsMode::Always};
  if (text == "fail") return AdsBehaviour{AdsMode::Fail};
  if (text == "noshow") return AdsBehaviour{AdsMode::NoShow};
  // Plain decimals only: no signs, spaces, hex or "inf".
  if (text.empty() || text.size() > 32) return std::nullopt;
  for (char c : text)
    if (!std::isdigit(static_cast<unsigned char>(c)) && c != '.') return std::nullopt;
  std::string s(text);
  char* end = nullptr;
  double rate = std::strtod(s.c_str(), &end);
  // strtod stops at the first character it can't use, so 0.5.1 ends at the second dot and a lone
  // dot converts nothing; both leave `end` short of the text's end.
  if (end != s.c_str() + s.size() || !std::isfinite(rate) || rate < 0 || rate > 1)
    return std::nullopt;
  return AdsBehaviour{AdsMode::Rate, static_cast<float>(rate)};
}

const AdsOptions& AdsOptionsOf(engine::World& world) {
  // Static, because the caller gets a reference that must outlive this call.
  static const AdsOptions defaults;
  const AdsOptions* options = world.Services().Find<AdsOptions>();
  return options ? *options : defaults;
}

}  // namespace game
