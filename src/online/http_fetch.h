#pragma once
// One HTTP GET of a small text file from the update host, the same for the
// organizer and the updater: HTTP/1.0, the program's user agent, no cached
// answers, bounded in time and size. The body is taken whatever the status.
#include <chrono>
#include <cstddef>
#include <stop_token>
#include <string>

namespace marvolt::online {

struct FetchLimits {
  std::chrono::milliseconds connect{5000};
  std::chrono::milliseconds whole{15000};  // the whole request, redirects included
  std::size_t maxBody = 1024 * 1024;       // a longer body is a failure
  long maxRedirects = 5;                   // followed only to http and https
  // A stop request ends the transfer within about a second (Cancelled).
  std::stop_token stop{};
};

enum class FetchError {
  None,
  Setup,         // the transfer could not be prepared (no memory, bad option)
  BadAddress,    // malformed address or a scheme other than http/https
  Connect,       // name not resolved (a name under .invalid is never
                 // looked up), connection refused
  TimedOut,
  TooLarge,      // the body went over FetchLimits::maxBody
  TooManyRedirects,
  Cancelled,     // FetchLimits::stop was requested
  Transfer,      // anything else that broke the exchange
};

struct Fetched {
  FetchError error = FetchError::None;
  long status = 0;     // the last response's HTTP status, 0 without one
  std::string body;    // empty unless error is None
  std::string detail;  // the transfer library's own words for a failure
  bool ok() const { return error == FetchError::None; }
};

// The raw response body of one GET.
Fetched Fetch(const std::string& url, const FetchLimits& limits = {});

// The body as server text: up to its first zero byte, empty on any failure.
// Still code page 936 bytes.
std::string FetchText(const std::string& url, const FetchLimits& limits = {});

}  // namespace marvolt::online
