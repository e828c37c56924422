#pragma once
// A real web server for tests: nginx serving a folder on a free loopback
// port, from a private prefix (its configuration, logs and temporary files),
// stopped and cleaned up when the object goes. Every request is logged with
// its connection number and Range header, so tests can see how a client
// spread its download.
#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace marvolt::testing {

struct NginxOptions {
  std::string limitRate;  // nginx's limit_rate per connection ("2m"); empty: no cap
  std::string extra;      // more directives for the server block
};

struct AccessLine {
  long connection = 0;  // nginx's serial number of the connection
  std::string method;
  std::string uri;
  int status = 0;
  std::string range;  // the request's Range header, "" without one
  long long bytes = 0;
  double end = 0;      // when the request ended, seconds since the epoch (ms steps)
  double seconds = 0;  // how long it took (ms steps)
};

// The most requests that were being served at the same time.
int PeakParallelRequests(const std::vector<AccessLine>& lines);

class NginxHost {
 public:
  // nullptr when nginx is not installed or would not start; error says why.
  static std::unique_ptr<NginxHost> Start(const std::filesystem::path& root, const NginxOptions& options = {},
                                          std::string* error = nullptr);
  ~NginxHost();
  NginxHost(const NginxHost&) = delete;
  NginxHost& operator=(const NginxHost&) = delete;

  int Port() const { return port_; }
  // "127.0.0.1:port", as an update host's name.
  std::string Host() const;
  // "http://127.0.0.1:port" + path.
  std::string Url(std::string_view path) const;
  // The requests served so far (nginx logs a request when it has ended).
  std::vector<AccessLine> AccessLog() const;

 private:
  NginxHost(std::filesystem::path prefix, pid_t pid, int port) : prefix_(std::move(prefix)), pid_(pid), port_(port) {}

  std::filesystem::path prefix_;
  pid_t pid_;
  int port_;
};

}  // namespace marvolt::testing
