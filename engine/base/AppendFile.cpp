/*
 * Appends lines to one regular file and moves it aside when it grows too large. Append opens the
 * file on demand, calls Rotate when the next line would not fit, and opens a new file after that.
 * m_fd is -1 while nothing is open, and m_size follows the file's length from the value Open
 * reads.
 */
#include "engine/base/AppendFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

AppendFile::AppendFile(std::filesystem::path file, Rotation rotation)
    : m_file(std::move(file)), m_rotation(rotation) {}

AppendFile::~AppendFile() {
  if (m_fd >= 0) ::close(m_fd);
}

std::filesystem::path AppendFile::Rotated(int n) const {
  std::filesystem::path p = m_file;
  p += "." + std::to_string(n);
  return p;
}

bool AppendFile::Open(std::string& error) {
  if (m_fd >= 0) return true;
  // Non-blocking so that a FIFO cannot hold the open; read-write so that the last byte can be
  // looked at through the same descriptor.
  int fd =
      ::open(m_file.c_str(),
             O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0600);
  if (fd < 0) {
    int e = errno;
    if (e == ELOOP)
      error = m_file.string() + " is a symbolic link; it is not followed";
    else if (e == EISDIR)
      error = m_file.string() + " is a folder, not a file";
    else
      error = m_file.string() + ": cannot open: " + std::strerror(e);
    return false;
  }
  struct stat st {};
  // The check is made on the open descriptor, so it concerns the very file that will be written
  // to.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    error = m_file.string() + " is not a regular file";
    return false;
  }
  ::fcntl(fd, F_SETFL, O_APPEND);  // a regular file: writes may wait for the disk again
  m_size = static_cast<std::uintmax_t>(st.st_size);
  char last = '\n';
  if (m_size > 0 && ::pread(fd, &last, 1, static_cast<off_t>(m_size - 1)) == 1 && last != '\n') {
    if (::write(fd, "\n", 1) == 1) ++m_size;
  }
  m_fd = fd;
  return true;
}

void AppendFile::Rotate() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
  // rename moves names, never what a link points to.
  std::filesystem::path oldest = Rotated(m_rotation.keep);
  ::unlink(oldest.c_str());
  // Runs from the oldest down so that each rename finds its target name free. With keep = 3: .3 is
  // deleted, .2 becomes .3, .1 becomes .2, and the file itself becomes .1.
  for (int n = m_rotation.keep - 1; n >= 1; --n)
    ::rename(Rotated(n).c_str(), Rotated(n + 1).c_str());
  if (m_rotation.keep >= 1)
    ::rename(m_file.c_str(), Rotated(1).c_str());
  else
    ::unlink(m_file.c_str());
}

bool AppendFile::Append(std::string_view line, std::string& error) {
  if (!Open(error)) return false;
  // With maxBytes 100 and 90 bytes in the file, a line of 20 rotates first. An empty file takes a
  // line of any length, since rotating would gain nothing.
  if (m_size > 0 && m_size + line.size() > m_rotation.maxBytes) {
    Rotate();
    if (!Open(error)) return false;
  }
  ssize_t n;
  do {
    n = ::write(m_fd, line.data(), line.size());
  } while (n < 0 && errno == EINTR);
  if (n > 0) m_size += static_cast<std::uintmax_t>(n);
  // An empty line writes 0 bytes and succeeds, which lets Log::OpenFile use one just to open the
  // file.
  if (n == static_cast<ssize_t>(line.size())) return true;
  error = m_file.string() + (n < 0 ? std::string(": cannot write: ") + std::strerror(errno)
                                   : std::string(": short write"));
  if (n > 0 && ::write(m_fd, "\n", 1) == 1) ++m_size;  // the torn line ends here
  return false;
}

}  // namespace engine
