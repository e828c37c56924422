/*
 * Fetches one address over HTTP or HTTPS with libcurl, within the caller's limits on time,
 * redirects and body size, and with a stop token that can cancel it. Fetch refuses hosts under
 * .invalid before any setup and initialises libcurl once per process. It sends HTTP/1.0 requests
 * with no-cache headers, collects the body into a Sink through Collect and maps libcurl's code to
 * a FetchError through ErrorOf. FetchText turns a successful body into text through ServerText and
 * returns an empty string on any failure.
 */
#include "online/http_fetch.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <mutex>
#include <string_view>

#include "online/server_text.h"

namespace marvolt::online {
namespace {

constexpr const char* kUserAgent = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)";

struct EasyDeleter {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
using EasyHandle = std::unique_ptr<CURL, EasyDeleter>;

struct HeaderListDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using HeaderList = std::unique_ptr<curl_slist, HeaderListDeleter>;

// curl_global_init is not safe to race with the first easy handle of another
// thread; the worker and the main thread may fetch at the same time.
bool GlobalInit() {
  static std::once_flag once;
  static CURLcode result = CURLE_OK;
  std::call_once(once, [] { result = curl_global_init(CURL_GLOBAL_DEFAULT); });
  return result == CURLE_OK;
}

struct UrlDeleter {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
struct CurlTextDeleter {
  void operator()(char* text) const { curl_free(text); }
};

// A name under the reserved top-level domain .invalid never resolves; it is
// not even asked for, so an unconfigured build sends nothing anywhere.
bool NamesReservedInvalidHost(const std::string& url) {
  // An address libcurl cannot parse, or one without a host, is not treated as reserved; it goes on
  // to the transfer, where libcurl reports it.
  std::unique_ptr<CURLU, UrlDeleter> parsed(curl_url());
  if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) return false;
  char* rawHost = nullptr;
  if (curl_url_get(parsed.get(), CURLUPART_HOST, &rawHost, 0) != CURLUE_OK) return false;
  const std::unique_ptr<char, CurlTextDeleter> owned(rawHost);
  std::string host(rawHost);
  std::transform(host.begin(), host.end(), host.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  // The trailing dot is dropped and the case folded, so "Shop.Example.INVALID." matches as
  // "shop.example.invalid" does. "notinvalid" does not end in ".invalid" and is not matched.
  if (!host.empty() && host.back() == '.') host.pop_back();
  constexpr std::string_view kInvalid = "invalid";
  return host == kInvalid || (host.size() > kInvalid.size() && host.ends_with(".invalid"));
}

// Shared by Collect and Progress through libcurl's user pointer for one transfer; it lives on
// Fetch's stack, which outlasts curl_easy_perform.
struct Sink {
  std::string body;
  std::size_t limit = 0;
  bool overflow = false;
  std::stop_token stop;
};

// Called about once a second and on every bit of progress, also while
// resolving and connecting.
int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  // A nonzero return makes libcurl abort with CURLE_ABORTED_BY_CALLBACK, which ErrorOf maps to
  // Cancelled.
  return static_cast<Sink*>(user)->stop.stop_requested() ? 1 : 0;
}

std::size_t Collect(char* data, std::size_t size, std::size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  const std::size_t bytes = size * count;
  // With a limit of 1000 and 900 bytes held, a 200-byte chunk overflows and none of it is kept, so
  // the body only ever holds whole chunks.
  if (sink->body.size() + bytes > sink->limit) {
    sink->overflow = true;
    return 0;  // a short count ends the transfer with CURLE_WRITE_ERROR
  }
  sink->body.append(data, bytes);
  return bytes;
}

FetchError ErrorOf(CURLcode code, const Sink& sink) {
  // Overflow is checked first because the transfer then ends with CURLE_WRITE_ERROR, which on its
  // own would map to Transfer.
  if (sink.overflow) return FetchError::TooLarge;
  switch (code) {
    case CURLE_OK: return FetchError::None;
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL: return FetchError::BadAddress;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT: return FetchError::Connect;
    case CURLE_OPERATION_TIMEDOUT: return FetchError::TimedOut;
    case CURLE_FILESIZE_EXCEEDED: return FetchError::TooLarge;
    case CURLE_TOO_MANY_REDIRECTS: return FetchError::TooManyRedirects;
    case CURLE_ABORTED_BY_CALLBACK: return FetchError::Cancelled;
    default: return FetchError::Transfer;
  }
}

Fetched Failure(FetchError error, std::string detail) {
  Fetched result;
  result.error = error;
  result.detail = std::move(detail);
  return result;
}

}  // namespace

Fetched Fetch(const std::string& url, const FetchLimits& limits) {
  // Reported as Connect, like a host that does not resolve, before libcurl is even initialised.
  if (NamesReservedInvalidHost(url)) return Failure(FetchError::Connect, "the host's name is reserved as invalid");
  if (!GlobalInit()) return Failure(FetchError::Setup, "curl_global_init failed");
  EasyHandle easy(curl_easy_init());
  if (!easy) return Failure(FetchError::Setup, "curl_easy_init failed");

  // Both headers: Pragma is what an HTTP/1.0 cache reads, Cache-Control what
  // later ones do.
  HeaderList headers(curl_slist_append(nullptr, "Pragma: no-cache"));
  // If the second append fails, the reset frees the first node and the fetch ends as "out of
  // memory".
  if (headers) {
    curl_slist* longer = curl_slist_append(headers.get(), "Cache-Control: no-cache");
    if (!longer) headers.reset();
  }
  if (!headers) return Failure(FetchError::Setup, "out of memory");

  Sink sink;
  sink.limit = limits.maxBody;
  sink.stop = limits.stop;
  CURL* h = easy.get();
  // Every option's result is gathered before any is checked, and the first failure ends the fetch
  // as Setup. CURLOPT_MAXFILESIZE_LARGE stops a body whose announced size exceeds maxBody, and
  // Collect catches one sent without a size. NOPROGRESS set to 0 is needed, or Progress is never
  // called and the stop token is never seen.
  const CURLcode setup[] = {
      curl_easy_setopt(h, CURLOPT_URL, url.c_str()),
      curl_easy_setopt(h, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0)),
      curl_easy_setopt(h, CURLOPT_USERAGENT, kUserAgent),
      curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get()),
      curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https"),
      curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https"),
      curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L),
      curl_easy_setopt(h, CURLOPT_MAXREDIRS, limits.maxRedirects),
      curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connect.count())),
      curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.whole.count())),
      curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBody)),
      // Signals would reach whichever thread; the worker fetches off the main thread.
      curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L),
      curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &Collect),
      curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink),
      curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &Progress),
      curl_easy_setopt(h, CURLOPT_XFERINFODATA, &sink),
      curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L),
  };
  for (const CURLcode code : setup) {
    if (code != CURLE_OK) return Failure(FetchError::Setup, curl_easy_strerror(code));
  }

  // The status is read whatever the outcome. Without CURLOPT_FAILONERROR a 404 is not a libcurl
  // error, so it comes back with error None, its status and its body.
  const CURLcode code = curl_easy_perform(h);
  Fetched result;
  long status = 0;
  if (curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK) result.status = status;
  result.error = ErrorOf(code, sink);
  // On failure the partial body is dropped and detail carries libcurl's text for the code, even
  // when the error is TooLarge.
  if (result.ok()) {
    result.body = std::move(sink.body);
  } else {
    result.detail = curl_easy_strerror(code);
  }
  return result;
}

std::string FetchText(const std::string& url, const FetchLimits& limits) {
  Fetched fetched = Fetch(url, limits);
  // An empty string stands for every failure, so a caller gets the same result from a failed fetch
  // and an empty reply.
  return fetched.ok() ? ServerText(fetched.body) : std::string();
}

}  // namespace marvolt::online
