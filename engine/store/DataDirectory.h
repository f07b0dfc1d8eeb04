#pragma once
// Where the player's data lives.
#include <filesystem>
#include <string>

namespace engine {

// $XDG_DATA_HOME/brawnix, or ~/.local/share/brawnix when the variable is unset, empty or
// relative; a non-empty override (from --data-dir) wins. Missing folders are created with
// mode 0700. Gives the path even when it cannot be created (opening the store then falls back
// to memory and says so).
std::filesystem::path DataDirectory(const std::string& overrideDir = "");
// The same place without creating anything, for tools that only look. `why`, when given,
// gets how it was chosen ("--data-dir", "$XDG_DATA_HOME", "$XDG_DATA_HOME is not set: the
// home folder's .local/share", ...).
std::filesystem::path DataDirectoryPath(const std::string& overrideDir = "",
                                        std::string* why = nullptr);

}  // namespace engine
