/*
 * Takes an exclusive lock on a file beside the store without waiting, so a second game is turned
 * away at once.
 */
#include "engine/store/PrefsLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace engine {

int LockStore(const std::filesystem::path& file, std::string& error) {
  std::filesystem::path lock = file;
  lock += ".lock";
  int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return -2;
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // A signal cut the call short, which says nothing about the lock.
    if (errno == EINTR) continue;
    // Noted before close, which may change errno.
    bool held = errno == EWOULDBLOCK;
    ::close(fd);
    if (!held) return -2;
    std::filesystem::path folder = file.parent_path();
    error = "the game is already running with the data folder " +
            (folder.empty() ? std::string(".") : folder.string());
    return -1;
  }
  return fd;
}

}  // namespace engine
