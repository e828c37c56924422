// The fetch against a real nginx on 127.0.0.1, and against a socket in the
// test for answers nginx will not give (no length, none at all).
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "local_nginx.h"
#include "online/http_fetch.h"
#include "online/update_host.h"
#include "socket_server.h"

namespace {

using namespace marvolt::online;
using marvolt::testing::LocalNginx;
using marvolt::testing::SocketServer;
using namespace std::string_literals;

// With default limits the tests expect a body of exactly this many bytes to be taken and one byte
// more to fail as TooLarge.
constexpr std::size_t kMiB = 1024 * 1024;

// /hopN redirects N times before it reaches /gx/kv/new.txt.
std::string HopLocations() {
  // Extra nginx locations: /missing answers 404 with a short body, and /to-ftp redirects to a URL
  // of another scheme.
  std::string lines = "    location = /missing { return 404 \"nothing here\\n\"; }\n"
                      "    location = /to-ftp { return 302 ftp://127.0.0.1/gx/kv/new.txt; }\n"
                      "    location = /hop1 { return 302 /gx/kv/new.txt; }\n";
  // Each /hopN points at /hop(N-1), so /hop5 needs five redirects to reach the file and /hop6
  // needs six.
  for (int n = 2; n <= 6; ++n) {
    lines += "    location = /hop" + std::to_string(n) + " { return 302 /hop" + std::to_string(n - 1) + "; }\n";
  }
  return lines;
}

class FetchFromNginx : public ::testing::Test {
 protected:
  // Runs once for the suite; when nginx is absent or will not start, server stays null and SetUp
  // skips every test.
  static void SetUpTestSuite() {
    if (!LocalNginx::Available()) return;
    server = std::make_unique<LocalNginx>();
    // The s suffix keeps the zero byte and the tail; a plain literal would end at the zero.
    const bool started = server->Start({{"/gx/kv/new.txt", "4\r\n\0tail"s},
                                        {"/exactly.txt", std::string(kMiB, 'x')},
                                        {"/over.txt", std::string(kMiB + 1, 'x')}},
                                       HopLocations());
    if (!started) server.reset();
  }
  static void TearDownTestSuite() { server.reset(); }
  void SetUp() override {
    if (!server) GTEST_SKIP() << "nginx is not installed or would not start";
  }
  static std::unique_ptr<LocalNginx> server;
};
std::unique_ptr<LocalNginx> FetchFromNginx::server;

// Fetch keeps all eight bytes, the zero included, while FetchText stops at the zero and gives only
// the three bytes before it.
TEST_F(FetchFromNginx, BodyWithAZeroByteIsTakenWholeAndTheTextEndsThere) {
  const Fetched fetched = Fetch(server->Url("/gx/kv/new.txt"));
  ASSERT_TRUE(fetched.ok()) << fetched.detail;
  EXPECT_EQ(fetched.status, 200);
  EXPECT_EQ(fetched.body, "4\r\n\0tail"s);
  EXPECT_EQ(FetchText(server->Url("/gx/kv/new.txt")), "4\r\n");
}

// An error status still counts as ok(): the status is reported, its body is kept, and FetchText
// gives that body too.
TEST_F(FetchFromNginx, ErrorStatusBodyIsTaken) {
  const Fetched fetched = Fetch(server->Url("/missing"));
  ASSERT_TRUE(fetched.ok()) << fetched.detail;
  EXPECT_EQ(fetched.status, 404);
  EXPECT_EQ(fetched.body, "nothing here\n");
  EXPECT_EQ(FetchText(server->Url("/missing")), "nothing here\n");
}

// The bound is inclusive: 1048576 bytes pass, while 1048577 fail with no partial body left behind.
TEST_F(FetchFromNginx, BodySizeBound) {
  EXPECT_EQ(Fetch(server->Url("/exactly.txt")).body.size(), kMiB);
  const Fetched over = Fetch(server->Url("/over.txt"));
  EXPECT_EQ(over.error, FetchError::TooLarge);
  EXPECT_EQ(over.body, "");
  EXPECT_EQ(FetchText(server->Url("/over.txt")), "");
}

TEST_F(FetchFromNginx, RedirectsUpToFiveAreFollowed) {
  const Fetched five = Fetch(server->Url("/hop5"));
  ASSERT_TRUE(five.ok()) << five.detail;
  EXPECT_EQ(five.body, "4\r\n\0tail"s);

  // Six redirects go past the limit of five, and the failure leaves the body empty.
  const Fetched six = Fetch(server->Url("/hop6"));
  EXPECT_EQ(six.error, FetchError::TooManyRedirects);
  EXPECT_EQ(six.body, "");
}

// A scheme that Fetch refuses as a starting address (ftp here) is refused as a redirect target
// too.
TEST_F(FetchFromNginx, RedirectToAnotherSchemeIsRefused) {
  const Fetched fetched = Fetch(server->Url("/to-ftp"));
  EXPECT_EQ(fetched.error, FetchError::BadAddress);
  EXPECT_EQ(fetched.body, "");
}

TEST(Fetch, RequestIsHttp10WithTheUserAgentAndNoCache) {
  SocketServer server("HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\n12");
  ASSERT_GT(server.port(), 0);
  EXPECT_EQ(FetchText(server.Url("/gx/kv/new.txt")), "12");
  const std::vector<std::string> requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  const std::string& head = requests[0];
  // rfind from position 0 can only match at the start, so this checks that the request line comes
  // first.
  EXPECT_EQ(head.rfind("GET /gx/kv/new.txt HTTP/1.0\r\n", 0), 0u) << head;
  EXPECT_NE(head.find("\r\nUser-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)\r\n"), std::string::npos)
      << head;
  EXPECT_NE(head.find("\r\nPragma: no-cache\r\n"), std::string::npos) << head;
  EXPECT_NE(head.find("\r\nCache-Control: no-cache\r\n"), std::string::npos) << head;
}

TEST(Fetch, BodyWithoutALengthOverTheBoundIsAFailure) {
  // Without a Content-Length the size is known only while it arrives.
  SocketServer server("HTTP/1.0 200 OK\r\n\r\n" + std::string(kMiB + 10, 'y'));
  const Fetched fetched = Fetch(server.Url("/big"));
  EXPECT_EQ(fetched.error, FetchError::TooLarge);
  EXPECT_EQ(fetched.body, "");

  // 100 bytes against a bound of 99: the bound applies to streamed bytes, not only to very large
  // bodies.
  SocketServer small("HTTP/1.0 200 OK\r\n\r\n" + std::string(100, 'y'));
  FetchLimits limits;
  limits.maxBody = 99;
  EXPECT_EQ(Fetch(small.Url("/small"), limits).error, FetchError::TooLarge);
}

TEST(Fetch, AServerThatNeverAnswersEndsInTheTimeOut) {
  SocketServer silent("", /*hang=*/true);
  FetchLimits limits;
  // With a 200 ms budget for the whole fetch, the silent server makes it end as TimedOut.
  limits.whole = std::chrono::milliseconds(200);
  const Fetched fetched = Fetch(silent.Url("/gx/kv/new.txt"), limits);
  EXPECT_EQ(fetched.error, FetchError::TimedOut);
  EXPECT_EQ(fetched.body, "");
}

TEST(Fetch, AStopRequestEndsAWaitingFetch) {
  SocketServer silent("", /*hang=*/true);
  std::stop_source stop;
  FetchLimits limits;
  limits.stop = stop.get_token();
  Fetched fetched;
  std::thread fetcher([&] { fetched = Fetch(silent.Url("/gx/kv/new.txt"), limits); });
  // Waits up to 1000 x 5 ms for the server to record the request, so the stop arrives while Fetch
  // waits for an answer rather than before it connects.
  for (int i = 0; i < 1000 && silent.Requests().empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  stop.request_stop();
  fetcher.join();
  EXPECT_EQ(fetched.error, FetchError::Cancelled);
}

TEST(Fetch, RefusedConnectionAndBadAddressesGiveEmptyText) {
  int closedPort = 0;
  {
    // The server ends with this block, so its port is closed by the time the fetch below connects.
    SocketServer gone("");
    closedPort = gone.port();
  }
  const Fetched refused = Fetch("http://127.0.0.1:" + std::to_string(closedPort) + "/gx/kv/new.txt");
  EXPECT_EQ(refused.error, FetchError::Connect);
  EXPECT_EQ(Fetch("ftp://127.0.0.1/x").error, FetchError::BadAddress);
  EXPECT_EQ(Fetch("file:///etc/hostname").error, FetchError::BadAddress);
  // An empty address is rejected as BadAddress, the same as an unsupported scheme.
  EXPECT_EQ(Fetch("").error, FetchError::BadAddress);
}

TEST(Fetch, ReservedInvalidNamesAreNeverLookedUp) {
  // The reserved .invalid name is matched in any letter case, with a port and with a trailing dot,
  // and fails as Connect with a fixed detail.
  for (const char* url : {"http://marvolt.invalid/gx/kv/new.txt", "http://a.b.INVALID:8080/x", "http://invalid./"}) {
    const Fetched fetched = Fetch(url);
    EXPECT_EQ(fetched.error, FetchError::Connect) << url;
    EXPECT_EQ(fetched.detail, "the host's name is reserved as invalid") << url;
  }
}

TEST(UpdateHost, UrlsOnTheHost) {
  // HostUrl puts the http scheme before the host, port included, and appends the path constant.
  EXPECT_EQ(HostUrl("127.0.0.1:8080", kNewVersionPath), "http://127.0.0.1:8080/gx/kv/new.txt");
  EXPECT_EQ(HostUrl("h.example", kTutorialPagePath), "http://h.example/kv/");
  EXPECT_EQ(HostUrl("h.example", kHomePagePath), "http://h.example/");
}

}  // namespace
