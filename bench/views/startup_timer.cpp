// Times two programs from just before each is started to its first drawn
// frame ("first_frame_ns" on its standard error, printed when
// MARVOLT_REPORT_FIRST_FRAME is set), alternating them run by run, and reads
// each one's resident memory a moment after that frame. Then ends them.
// Also prints the processor time the program's main thread had used by its
// first frame, which a busy machine does not stretch.
//   startup_timer RUNS SETTLE_MS WAITS_MS -- BARE [ARGS...] -- PROGRAM [ARGS...]
// WAITS_MS: the program's own deliberate waits, taken off before the ratio
// to the bare window.
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

long long NowNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

long ResidentKiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

struct Result {
  double ms = -1;
  double cpuMs = -1;
  double mib = -1;
};

// Reads what the child writes until `deadline` (ns); true once `out` holds
// the marker or the child closed its end.
bool ReadUntil(int fd, std::string& out, long long deadline, const char* marker) {
  char buffer[4096];
  while (NowNs() < deadline) {
    if (marker && out.find(marker) != std::string::npos) return true;
    pollfd p{fd, POLLIN, 0};
    const int left = static_cast<int>((deadline - NowNs()) / 1000000) + 1;
    if (poll(&p, 1, left) <= 0) continue;
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) return marker == nullptr;
    out.append(buffer, static_cast<size_t>(n));
  }
  return marker == nullptr;
}

Result RunOnce(char** argv, int settleMs) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  env.emplace_back("MARVOLT_REPORT_FIRST_FRAME=1");
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", 0, 0);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  pid_t pid = 0;
  const long long start = NowNs();
  const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    return {};
  }
  std::string out;
  Result result;
  const char* marker = "first_frame_ns ";
  if (ReadUntil(fds[0], out, start + 20'000'000'000LL, marker)) {
    const size_t at = out.find(marker);
    result.ms = static_cast<double>(std::atoll(out.c_str() + at + std::strlen(marker)) - start) / 1e6;
    const size_t cpu = out.find("cpu_ns ", at);
    if (cpu != std::string::npos) result.cpuMs = static_cast<double>(std::atoll(out.c_str() + cpu + 7)) / 1e6;
    // Whatever the program does right after its first frame settles first.
    ReadUntil(fds[0], out, NowNs() + settleMs * 1'000'000LL, nullptr);
    result.mib = static_cast<double>(ResidentKiB(pid)) / 1024.0;
  } else {
    std::fprintf(stderr, "startup_timer: no first frame from %s:\n%s\n", argv[0], out.c_str());
  }
  kill(pid, SIGTERM);
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return result;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

struct Series {
  char** argv;
  std::vector<double> ms;
  std::vector<double> cpuMs;
  std::vector<double> mib;
  void Print(const char* label) const {
    std::printf("%-10s first frame: median %7.1f ms (min %.1f, max %.1f), main thread's processor time %.1f ms;"
                "  resident: median %.1f MiB\n",
                label, Median(ms), *std::min_element(ms.begin(), ms.end()), *std::max_element(ms.begin(), ms.end()),
                Median(cpuMs), Median(mib));
  }
};

}  // namespace

int main(int argc, char** argv) {
  // Split the two command lines at "--".
  std::vector<int> cuts;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--") == 0) cuts.push_back(i);
  }
  if (argc < 8 || cuts.size() != 2 || cuts[0] != 4) {
    std::fprintf(stderr, "usage: startup_timer RUNS SETTLE_MS WAITS_MS -- BARE [ARGS...] -- PROGRAM [ARGS...]\n");
    return 2;
  }
  const int runs = std::atoi(argv[1]);
  const int settleMs = std::atoi(argv[2]);
  const double waitsMs = std::atof(argv[3]);
  argv[cuts[1]] = nullptr;
  Series bare{argv + cuts[0] + 1, {}, {}, {}};
  Series program{argv + cuts[1] + 1, {}, {}, {}};
  // Warm the file cache once each.
  RunOnce(bare.argv, 0);
  RunOnce(program.argv, 0);
  for (int i = 0; i < runs; ++i) {
    for (Series* s : {&bare, &program}) {
      const Result r = RunOnce(s->argv, settleMs);
      if (r.ms < 0) return 1;
      s->ms.push_back(r.ms);
      s->cpuMs.push_back(r.cpuMs);
      s->mib.push_back(r.mib);
    }
  }
  bare.Print("bare");
  program.Print("organizer");
  const double own = Median(program.ms) - waitsMs;
  std::printf("own work (organizer - %.0f ms of waits): %.1f ms = %.2f x bare;  memory: +%.1f MiB over bare\n", waitsMs,
              own, own / Median(bare.ms), Median(program.mib) - Median(bare.mib));
  std::printf("processor time to the first frame: organizer %.1f ms = %.2f x bare\n", Median(program.cpuMs),
              Median(program.cpuMs) / Median(bare.cpuMs));
  return 0;
}
