// Times a program from just before it is started to the moment it reports
// "ready_ns" on its standard output, over several runs:
//   startup_timer RUNS PROGRAM [ARGS...]
// Prints the median and the range in milliseconds.
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace {

long long NowNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// One run: milliseconds to "ready_ns", or a negative value on failure.
double RunOnce(char** argv) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  pid_t pid = 0;
  const long long start = NowNs();
  const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeFds[1]);
  if (rc != 0) {
    close(pipeFds[0]);
    return -1;
  }
  std::string out;
  char buffer[256];
  ssize_t n;
  while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<size_t>(n));
  close(pipeFds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  const size_t at = out.find("ready_ns ");
  if (at == std::string::npos) return -1;
  return static_cast<double>(std::atoll(out.c_str() + at + 9) - start) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: startup_timer RUNS PROGRAM [ARGS...]\n");
    return 2;
  }
  const int runs = std::atoi(argv[1]);
  std::vector<double> times;
  RunOnce(argv + 2);  // warm the page cache
  for (int i = 0; i < runs; ++i) {
    const double ms = RunOnce(argv + 2);
    if (ms < 0) {
      std::fprintf(stderr, "startup_timer: run %d failed\n", i + 1);
      return 1;
    }
    times.push_back(ms);
  }
  std::sort(times.begin(), times.end());
  std::printf("%s: median %.1f ms (min %.1f, max %.1f, %d runs)\n", argv[2], times[times.size() / 2], times.front(),
              times.back(), runs);
  return 0;
}
