/*
 * Runs nginx as a foreground child serving a folder on a loopback port, from a fresh temporary
 * prefix holding its configuration, pid file, logs and temporary folders. Start picks a free port,
 * writes the configuration, spawns nginx and polls until the port accepts connections, trying up
 * to five times. The destructor sends SIGTERM, reaps the child and removes the prefix. AccessLog
 * parses the custom "ranges" log format that Config defines, and PeakParallelRequests turns those
 * lines into the most overlapping requests.
 */
#include "nginx_host.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace marvolt::testing {

namespace fs = std::filesystem;

namespace {

// Owns one TCP descriptor and closes it on destruction; get() returns -1 when socket() failed.
// SOCK_CLOEXEC keeps the descriptor out of the spawned nginx.
class Socket {
 public:
  Socket() : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {}
  ~Socket() {
    if (fd_ >= 0) ::close(fd_);
  }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

sockaddr_in Loopback(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

// A port nobody listens on right now (nginx takes it a moment later; a
// start that loses the race is retried on another).
int FreePort() {
  // Binding to port 0 lets the kernel choose a port, and getsockname reads the choice back. The
  // socket closes on return, which frees the port. Returns 0 on any failure.
  Socket s;
  sockaddr_in address = Loopback(0);
  socklen_t size = sizeof address;
  if (s.get() < 0 || ::bind(s.get(), reinterpret_cast<sockaddr*>(&address), size) != 0 ||
      ::getsockname(s.get(), reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    return 0;
  }
  return ntohs(address.sin_port);
}

// True once something listens on the port; Start uses this as the sign that nginx is ready.
bool Accepts(int port) {
  Socket s;
  const sockaddr_in address = Loopback(port);
  return s.get() >= 0 && ::connect(s.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

// daemon off and master_process off keep nginx as the spawned process itself, so Start waits for
// and kills the right pid. The log format's field order must match the order AccessLog reads the
// fields.
std::string Config(const fs::path& prefix, const fs::path& root, int port, const NginxOptions& options) {
  const std::string p = prefix.string();
  std::ostringstream c;
  c << "daemon off;\nmaster_process off;\npid " << p << "/nginx.pid;\nerror_log " << p << "/error.log;\n"
    << "events { worker_connections 256; }\n"
    << "http {\n"
    << "  log_format ranges '$connection $request_method $uri $status \"$http_range\" $body_bytes_sent $msec "
       "$request_time';\n"
    << "  access_log " << p << "/access.log ranges;\n";
  // Every temporary path lies under the prefix, so nginx writes nothing outside it.
  for (const char* temp : {"client_body", "proxy", "fastcgi", "uwsgi", "scgi"}) {
    c << "  " << temp << "_temp_path " << p << "/" << temp << ";\n";
  }
  // sendfile hands a whole range to the socket at once, past the cap.
  c << "  default_type application/octet-stream;\n  sendfile " << (options.limitRate.empty() ? "on" : "off") << ";\n"
    << "  server {\n    listen 127.0.0.1:" << port << ";\n    root " << root.string() << ";\n";
  if (!options.limitRate.empty()) c << "    limit_rate " << options.limitRate << ";\n";
  c << options.extra << "\n  }\n}\n";
  return c.str();
}

// Falls back to the bare name, which posix_spawnp then looks up on PATH.
std::string NginxProgram() {
  for (const char* candidate : {"/usr/sbin/nginx", "/usr/local/sbin/nginx"}) {
    if (::access(candidate, X_OK) == 0) return candidate;
  }
  return "nginx";
}

// -p sets the prefix, -c the configuration and -e the error log. The child's stdout and stderr go
// to /dev/null. Returns 0 when the spawn fails.
pid_t Spawn(const fs::path& prefix, const fs::path& conf) {
  const std::string program = NginxProgram();
  const std::string p = prefix.string() + "/";
  const std::string c = conf.string();
  const std::string e = prefix.string() + "/error.log";
  std::vector<std::string> args = {program, "-p", p, "-c", c, "-e", e};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int failed = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return failed == 0 ? pid : 0;
}

// Empty when the file cannot be opened.
std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

std::unique_ptr<NginxHost> NginxHost::Start(const fs::path& root, const NginxOptions& options, std::string* error) {
  // mkdtemp fills in the XXXXXX in place, so tmpl then names the created folder.
  std::string tmpl = (fs::temp_directory_path() / "marvolt-nginx-XXXXXX").string();
  if (::mkdtemp(tmpl.data()) == nullptr) {
    if (error) *error = "no temporary folder";
    return nullptr;
  }
  const fs::path prefix(tmpl);
  std::string why = "nginx did not start";
  for (int attempt = 0; attempt < 5; ++attempt) {
    const int port = FreePort();
    if (port == 0) continue;
    const fs::path conf = prefix / "nginx.conf";
    // The configuration is rewritten on each attempt with that attempt's port. root is made
    // absolute so the path nginx serves does not depend on the working directory.
    std::ofstream(conf) << Config(prefix, fs::absolute(root), port, options);
    const pid_t pid = Spawn(prefix, conf);
    // A failed spawn ends the loop, since another port would not help.
    if (pid == 0) {
      why = "nginx could not be run (is nginx-light installed?)";
      break;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    bool exited = false;
    while (std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      // If nginx exits, for example because its port was taken in the meantime, the wait ends
      // early; waitpid has already reaped it.
      if (::waitpid(pid, &status, WNOHANG) == pid) {
        exited = true;
        break;
      }
      // The prefix and pid now belong to the NginxHost, whose destructor cleans them up.
      if (Accepts(port)) return std::unique_ptr<NginxHost>(new NginxHost(prefix, pid, port));
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // A process still not listening after 10 seconds is killed and reaped before the next attempt.
    if (!exited) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
    // Each failure replaces the last reason, so the final attempt's error log is the one reported.
    why = "nginx did not start: " + ReadAll(prefix / "error.log");
  }
  std::error_code ignored;
  fs::remove_all(prefix, ignored);
  if (error) *error = why;
  return nullptr;
}

// waitpid blocks until nginx has exited, so the prefix is removed only once nginx has stopped.
NginxHost::~NginxHost() {
  ::kill(pid_, SIGTERM);
  ::waitpid(pid_, nullptr, 0);
  std::error_code ignored;
  fs::remove_all(prefix_, ignored);
}

std::string NginxHost::Host() const { return "127.0.0.1:" + std::to_string(port_); }

std::string NginxHost::Url(std::string_view path) const { return "http://" + Host() + std::string(path); }

// Each log line gives one AccessLine. The Range field arrives quoted and is unquoted here, and
// nginx's "-" for a missing header becomes "".
std::vector<AccessLine> NginxHost::AccessLog() const {
  std::vector<AccessLine> lines;
  std::istringstream in(ReadAll(prefix_ / "access.log"));
  std::string text;
  while (std::getline(in, text)) {
    std::istringstream fields(text);
    AccessLine line;
    std::string quotedRange;
    fields >> line.connection >> line.method >> line.uri >> line.status >> quotedRange >> line.bytes >> line.end >>
        line.seconds;
    if (quotedRange.size() >= 2) line.range = quotedRange.substr(1, quotedRange.size() - 2);
    if (line.range == "-") line.range.clear();
    lines.push_back(std::move(line));
  }
  return lines;
}

// Each request's start is its end minus its duration, both rounded to whole milliseconds. Sorting
// the pairs puts -1 before +1 at equal times. So [0,100] and [100,200] peak at 1, while [0,100]
// and [50,150] peak at 2.
int PeakParallelRequests(const std::vector<AccessLine>& lines) {
  // Starts as +1, ends as -1; at the same millisecond an end goes first.
  std::vector<std::pair<long long, int>> steps;
  for (const AccessLine& line : lines) {
    const auto endMs = static_cast<long long>(line.end * 1000 + 0.5);
    steps.emplace_back(endMs - static_cast<long long>(line.seconds * 1000 + 0.5), +1);
    steps.emplace_back(endMs, -1);
  }
  std::sort(steps.begin(), steps.end());
  int now = 0;
  int peak = 0;
  // now is the number of requests open after each step; peak keeps its largest value.
  for (const auto& step : steps) peak = std::max(peak, now += step.second);
  return peak;
}

}  // namespace marvolt::testing
