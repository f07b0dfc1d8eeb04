#pragma once
// Reading a whole file from outside the program: a size cap, and only regular files (a device
// such as /dev/zero never ends, a FIFO would block until someone writes to it).
#include <cstddef>
#include <string>

namespace engine {

// False with `error` saying why ("not a regular file", "larger than the 8 MiB limit", ...),
// without the path; true with the whole file in `text`.
bool ReadFileCapped(const std::string& path, std::size_t maxBytes, std::string& text,
                    std::string& error);

// "8 MiB", "512 KiB" or "300 bytes", for error messages.
std::string ByteSize(std::size_t bytes);

}  // namespace engine
