/*
 * Runs shell commands and forked functions and reports how each ended. A command's two output
 * streams are drained through pipes until both close, and only then is the shell reaped; a forked
 * function has no capture and is simply waited for. Both paths decode the wait status in the same
 * helper.
 */
#include "support/Processes.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace testsupport {
namespace {

// At most one field changes: a child killed by SIGKILL keeps code -1 and gets signal 9.
ProcessEnd Ended(int status) {
  ProcessEnd end;
  if (WIFEXITED(status)) end.code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) end.signal = WTERMSIG(status);
  return end;
}

int WaitFor(pid_t child) {
  int status = 0;
  while (::waitpid(child, &status, 0) < 0)
    if (errno != EINTR) return -1;
  return status;
}

}  // namespace

// A final newline adds no empty entry, but blank lines inside count: "a\n\nb\n" gives "a", "",
// "b".
std::vector<std::string> ProcessEnd::Lines() const {
  std::vector<std::string> lines;
  std::string line;
  for (char c : out) {
    if (c == '\n') {
      lines.push_back(std::move(line));
      line.clear();
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

ProcessEnd RunCommand(const std::string& command) {
  int outPipe[2], errPipe[2];
  // Close-on-exec drops the original pipe ends in the shell; the dup2 copies don't inherit the
  // flag and stay open.
  if (::pipe2(outPipe, O_CLOEXEC) != 0) return {};
  if (::pipe2(errPipe, O_CLOEXEC) != 0) {
    ::close(outPipe[0]);
    ::close(outPipe[1]);
    return {};
  }
  pid_t child = ::fork();
  if (child == 0) {
    ::dup2(outPipe[1], STDOUT_FILENO);
    ::dup2(errPipe[1], STDERR_FILENO);
    ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(outPipe[1]);
  ::close(errPipe[1]);
  std::string out, err;
  // Both pipes at once: a program that fills one while we wait on the other must not stall.
  std::array<pollfd, 2> fds{{{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}}};
  std::string* sinks[2] = {&out, &err};
  int open = 2;
  std::array<char, 4096> buf;
  while (child > 0 && open > 0) {
    if (::poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      ssize_t n = ::read(fds[i].fd, buf.data(), buf.size());
      if (n > 0) {
        sinks[i]->append(buf.data(), static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        ::close(fds[i].fd);
        // poll skips negative descriptors, so the finished stream is ignored while the other
        // drains.
        fds[i].fd = -1;
        --open;
      }
    }
  }
  for (const pollfd& f : fds)
    if (f.fd >= 0) ::close(f.fd);
  if (child < 0) return {};
  ProcessEnd end = Ended(WaitFor(child));
  end.out = std::move(out);
  end.err = std::move(err);
  return end;
}

pid_t StartChild(const std::function<int()>& body) {
  pid_t child = ::fork();
  // _exit skips the atexit handlers and stdio buffers copied from the parent.
  if (child == 0) ::_exit(body());
  return child;
}

ProcessEnd WaitChild(pid_t child) {
  // waitpid would take -1 as any child and 0 as any in the process group.
  if (child <= 0) return {};
  return Ended(WaitFor(child));
}

ProcessEnd RunInChild(const std::function<int()>& body) { return WaitChild(StartChild(body)); }

}  // namespace testsupport
