#pragma once
// One running game per data folder; the data tools that change the folder take the same lock.
#include <filesystem>
#include <string>

namespace engine {

// Takes the advisory lock on <file>.lock beside the store; kept until the descriptor is
// closed (the kernel lets go when the process dies). A folder, link or device in the lock's
// place is taken out of the way first (a warning says so). -1 with `error` set when another
// process holds the lock, or when what is in its place cannot be moved; -2 when no lock file
// can be made there (the folder is unwritable, so the store falls back to memory anyway).
int LockStore(const std::filesystem::path& file, std::string& error);

}  // namespace engine
