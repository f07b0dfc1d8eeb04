/* Times one run of a program from its launch, with no shell in between:
     timed_run PROGRAM [ARGS...]
   takes the clock, puts it in BRAWNIX_STARTUP_T0, spawns the program
   straight away (its standard output goes to /dev/null, its standard error
   is read here), and prints "FIRST_FRAME_US WHOLE_RUN_US": the time to the
   program's "first frame: N us" line (0 when it printed none) and to its
   exit. Exits 1 when the program could not be started or failed. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

static long long NowNs(void) {
  struct timespec t;
  clock_gettime(CLOCK_REALTIME, &t);
  return (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
}

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: timed_run PROGRAM [ARGS...]\n");
    return 2;
  }
  int err[2];
  if (pipe(err) != 0) return 1;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&fa, err[1], 2);
  posix_spawn_file_actions_addclose(&fa, err[0]);
  posix_spawn_file_actions_addclose(&fa, err[1]);
  char stamp[64];
  const long long t0 = NowNs();
  snprintf(stamp, sizeof stamp, "%lld", t0);
  setenv("BRAWNIX_STARTUP_T0", stamp, 1);
  pid_t pid;
  if (posix_spawnp(&pid, argv[1], &fa, NULL, argv + 1, environ) != 0) {
    fprintf(stderr, "timed_run: cannot start %s\n", argv[1]);
    return 1;
  }
  close(err[1]);
  /* Read the child's standard error whole; the line is found afterwards. */
  size_t cap = 1 << 16, len = 0;
  char* text = malloc(cap);
  ssize_t n;
  while (text && (n = read(err[0], text + len, cap - len - 1)) > 0) {
    len += (size_t)n;
    if (cap - len < 4096) {
      cap *= 2;
      text = realloc(text, cap);
    }
  }
  int status = 0;
  waitpid(pid, &status, 0);
  const long long t1 = NowNs();
  long long first = 0;
  if (text) {
    text[len] = '\0';
    const char* line = strstr(text, "first frame: ");
    if (line) first = atoll(line + strlen("first frame: "));
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    fprintf(stderr, "timed_run: %s failed:\n%s", argv[1], text ? text : "");
    return 1;
  }
  printf("%lld %lld\n", first, (t1 - t0) / 1000);
  free(text);
  return 0;
}
