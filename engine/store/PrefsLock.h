#pragma once
// Inside engine/store only: one running game per data folder.
#include <filesystem>
#include <string>

namespace engine {

// Takes the advisory lock on <file>.lock beside the store; kept until the descriptor is
// closed (the kernel lets go when the process dies). -1 with `error` set when another process
// holds it; -2 when no lock file can be made there (the folder is unwritable, so the store
// falls back to memory anyway).
int LockStore(const std::filesystem::path& file, std::string& error);

}  // namespace engine
