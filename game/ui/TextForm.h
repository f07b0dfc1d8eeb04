#pragma once
// Texts from content with a number put in: "BEST: {drops} DROPS".
#include <string>
#include <string_view>

namespace game {

// The form with every "{name}" replaced by the number.
inline std::string FillForm(std::string form, std::string_view name, int value) {
  const std::string key = "{" + std::string(name) + "}";
  const std::string digits = std::to_string(value);
  for (std::size_t at = form.find(key); at != std::string::npos;
       at = form.find(key, at + digits.size()))
    form.replace(at, key.size(), digits);
  return form;
}

}  // namespace game
