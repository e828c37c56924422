#pragma once
// A real nginx on 127.0.0.1, started by the test in a temporary prefix on a
// free port, serving files the test writes; stopped and removed at the end.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>

namespace marvolt::testing {

class LocalNginx {
 public:
  static constexpr const char* kBinary = "/usr/sbin/nginx";
  static bool Available() { return ::access(kBinary, X_OK) == 0; }

  LocalNginx() = default;
  LocalNginx(const LocalNginx&) = delete;
  LocalNginx& operator=(const LocalNginx&) = delete;
  ~LocalNginx() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      int status = 0;
      ::waitpid(pid_, &status, 0);
    }
    std::error_code ignored;
    if (!prefix_.empty()) std::filesystem::remove_all(prefix_, ignored);
  }

  // files: path below the root ("/gx/kv/new.txt") to its bytes; locations:
  // more lines inside the server block. False when nginx would not serve.
  bool Start(const std::map<std::string, std::string>& files, const std::string& locations = {}) {
    std::string pattern = (std::filesystem::temp_directory_path() / "marvolt-nginx-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return false;
    prefix_ = pattern;
    for (const auto& [path, bytes] : files) PutFile(path, bytes);
    std::filesystem::create_directories(prefix_ / "www");
    for (int attempt = 0; attempt < 5; ++attempt) {
      port_ = FreePort();
      if (port_ > 0 && Launch(locations)) return true;
    }
    return false;
  }

  // Writes (or replaces) a served file; nginx serves the new bytes at once.
  void PutFile(const std::string& path, const std::string& bytes) {
    const std::filesystem::path file = prefix_ / "www" / std::filesystem::path(path).relative_path();
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
  }

  int port() const { return port_; }
  std::string Host() const { return "127.0.0.1:" + std::to_string(port_); }
  std::string Url(const std::string& path) const { return "http://" + Host() + path; }

 private:
  static int FreePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
      port = ntohs(address.sin_port);
    }
    ::close(fd);
    return port;
  }

  static bool Answers(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return ok;
  }

  bool Launch(const std::string& locations) {
    const std::string p = prefix_.string();
    const std::string conf = p + "/nginx.conf";
    std::ofstream(conf, std::ios::trunc)
        << "daemon off;\nmaster_process off;\npid " << p << "/nginx.pid;\nerror_log " << p << "/error.log;\n"
        << "events { worker_connections 64; }\nhttp {\n  access_log off;\n"
        << "  client_body_temp_path " << p << "/body;\n  proxy_temp_path " << p << "/proxy;\n"
        << "  fastcgi_temp_path " << p << "/fastcgi;\n  uwsgi_temp_path " << p << "/uwsgi;\n"
        << "  scgi_temp_path " << p << "/scgi;\n"
        << "  server {\n    listen 127.0.0.1:" << port_ << ";\n    root " << p << "/www;\n"
        << locations << "\n  }\n}\n";
    const std::string errorLog = p + "/error.log";
    std::string a0 = kBinary, a1 = "-p", a3 = "-c", a5 = "-e";
    std::string a2 = p, a4 = conf, a6 = errorLog;
    char* argv[] = {a0.data(), a1.data(), a2.data(), a3.data(), a4.data(), a5.data(), a6.data(), nullptr};
    if (::posix_spawn(&pid_, kBinary, nullptr, nullptr, argv, environ) != 0) {
      pid_ = 0;
      return false;
    }
    // Ready once it accepts a connection; gone when it could not bind.
    for (int i = 0; i < 500; ++i) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = 0;
        return false;
      }
      if (Answers(port_)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = 0;
    return false;
  }

  std::filesystem::path prefix_;
  int port_ = 0;
  pid_t pid_ = 0;
};

}  // namespace marvolt::testing
