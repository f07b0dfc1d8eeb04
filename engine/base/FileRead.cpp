/*
 * Loads a whole regular file into a string under a size cap and words each refusal as a short
 * reason. ReadFileCapped checks the descriptor it has opened, not the path, so the file it judges
 * is the file it reads. It then loops on read until end of file, and ByteSize words the cap for
 * the too-large message.
 */
#include "engine/base/FileRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace engine {

// Picks the largest unit that divides evenly, so nothing is rounded: 524288 gives "512 KiB", while
// 1536 stays "1536 bytes".
std::string ByteSize(std::size_t bytes) {
  if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
  if (bytes >= (1u << 10) && bytes % (1u << 10) == 0) return std::to_string(bytes >> 10) + " KiB";
  return std::to_string(bytes) + " bytes";
}

bool ReadFileCapped(const std::string& path, std::size_t maxBytes, std::string& text,
                    std::string& error) {
  text.clear();
  // Non-blocking, so opening a FIFO returns at once and fstat can turn it away.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    error = std::string("cannot open: ") + std::strerror(errno);
    return false;
  }
  struct stat st {};
  bool ok = false;
  if (::fstat(fd, &st) != 0) {
    error = std::string("cannot read: ") + std::strerror(errno);
  } else if (S_ISDIR(st.st_mode)) {
    error = "is a folder, not a file";
  } else if (!S_ISREG(st.st_mode)) {
    error = "not a regular file";
  } else if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) {
    error = "larger than the " + ByteSize(maxBytes) + " limit (" +
            std::to_string(static_cast<std::uintmax_t>(st.st_size)) + " bytes)";
  } else {
    ok = true;
    text.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    // Read one byte past the size seen, to notice a file that grew meanwhile.
    char extra = 0;
    // For a size of 10, reads fill `text` until `got` is 10, then aim at `extra`: a result of 0
    // confirms the end, 1 means the file grew.
    while (ok) {
      char* into = got < text.size() ? text.data() + got : &extra;
      std::size_t want = got < text.size() ? text.size() - got : 1;
      ssize_t n = ::read(fd, into, want);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        error = std::string("cannot read: ") + std::strerror(errno);
        ok = false;
      } else if (n == 0) {
        text.resize(got);  // shrank meanwhile: what is there
        break;
      } else if (got >= text.size()) {
        error = "changed while being read";
        ok = false;
      } else {
        got += static_cast<std::size_t>(n);
      }
    }
  }
  ::close(fd);
  // A failure halfway must not hand back part of a file.
  if (!ok) text.clear();
  return ok;
}

}  // namespace engine
