#pragma once
// Inside engine/store only: rebuilding a store row by row from what still verifies.
#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

namespace engine {

// Fills `into` (an empty store, in a transaction of the caller's) with every row of `damaged`
// that verifies, and takes each damaged or missing row from the newest of `backups` (newest
// first) that holds it verified. A row is missing when the damaged file lost part of itself
// (it cannot be read through, or a key of its own is garbled); a sound file that simply has no
// such key keeps it absent. An empty `damaged` stands for a file that is gone. Logs what was
// kept, what came from which backup, and what was lost. False, with `reason`, when `into`
// cannot be written.
bool RestoreRows(const std::filesystem::path& damaged,
                 const std::vector<std::filesystem::path>& backups, sqlite3* into,
                 std::string& reason);

}  // namespace engine
