#pragma once
// Other processes for tests: a command line run through the shell (the game binary with its
// arguments), and a function run in a forked child (a second launch, a writer killed midway).
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace testsupport {

// How a command or a child ended, and what a command printed.
struct ProcessEnd {
  int code = -1;    // the exit status; -1 when it did not exit (see signal) or never started
  int signal = 0;   // the signal that ended it, if one did
  std::string out;  // standard output
  std::string err;  // standard error
  // `out` split at newlines, without them.
  std::vector<std::string> Lines() const;
};

// Runs `command` with /bin/sh -c (quoting and redirections are the caller's); standard output
// and standard error are kept apart.
ProcessEnd RunCommand(const std::string& command);
// A path or argument in double quotes, for a command line.
std::string Quoted(const std::string& text);

// Forks a child that runs `body` and exits with what it returns (never returning itself).
pid_t StartChild(const std::function<int()>& body);
// Waits for a child started by StartChild.
ProcessEnd WaitChild(pid_t child);
// StartChild then WaitChild.
ProcessEnd RunInChild(const std::function<int()>& body);

}  // namespace testsupport
