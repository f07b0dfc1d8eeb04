#include "engine/store/PrefsLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/base/Log.h"

namespace fs = std::filesystem;

namespace engine {
namespace {

std::string FolderName(const fs::path& file) {
  fs::path folder = file.parent_path();
  return folder.empty() ? std::string(".") : folder.string();
}

// Something other than a plain file where the lock belongs (a folder, a link to a device, a
// dangling link) would make every launch fail to lock, or lock something else: it is taken
// out of the way. A link is removed (never what it points to); a folder moved aside.
bool ClearNonFile(const fs::path& lock, std::string& error) {
  struct stat st {};
  if (::lstat(lock.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return true;
  if (S_ISDIR(st.st_mode)) {
    fs::path aside = lock;
    aside += ".broken-" + std::to_string(::getpid());
    if (::rename(lock.c_str(), aside.c_str()) != 0 && errno != ENOENT) {
      error = "the lock " + lock.string() +
              " is a folder and cannot be moved aside: " + std::strerror(errno);
      return false;
    }
    Log::Warning("The lock " + lock.string() + " was a folder; moved aside to " + aside.string());
    return true;
  }
  const char* what = S_ISLNK(st.st_mode) ? "a symbolic link" : "not a regular file";
  if (::unlink(lock.c_str()) != 0 && errno != ENOENT) {
    error = "the lock " + lock.string() + " is " + what +
            " and cannot be removed: " + std::strerror(errno);
    return false;
  }
  Log::Warning("The lock " + lock.string() + " was " + std::string(what) + "; replaced");
  return true;
}

}  // namespace

int LockStore(const fs::path& file, std::string& error) {
  fs::path lock = file;
  lock += ".lock";
  // A lock that another launch removed and made anew between our open and our lock is not
  // the one the path names: try again with the new one.
  for (int attempt = 0; attempt < 8; ++attempt) {
    if (!ClearNonFile(lock, error)) return -1;
    int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd < 0) {
      if (errno == ELOOP || errno == EISDIR || errno == ENXIO || errno == EWOULDBLOCK) continue;
      // The folder cannot be written: the store cannot be either, and falls back to memory.
      return -2;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      ::close(fd);
      continue;
    }
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      if (errno == EINTR) continue;
      bool held = errno == EWOULDBLOCK;
      ::close(fd);
      if (!held) return -2;
      error = "the game is already running with the data folder " + FolderName(file);
      return -1;
    }
    struct stat now {};
    if (::lstat(lock.c_str(), &now) == 0 && now.st_dev == st.st_dev && now.st_ino == st.st_ino)
      return fd;
    ::close(fd);
  }
  error = "the lock " + lock.string() + " keeps changing; is another program replacing it?";
  return -1;
}

}  // namespace engine
