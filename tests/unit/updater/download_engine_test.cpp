#include "updater/download_engine.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <random>
#include <thread>

#include "nginx_host.h"
#include "updater_test_files.h"

namespace marvolt::updater {
namespace {

namespace fs = std::filesystem;
using testing::NginxHost;
using testing::NginxOptions;
using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;

constexpr std::int64_t kMiB = 1048576;

// The events the engine reports, from its thread.
class EventLog {
 public:
  EventRoutine Routine() {
    return [this](int event, TaskHandle task, std::int64_t value) {
      std::lock_guard lock(mutex_);
      events_.push_back({event, task, value});
      changed_.notify_all();
      return 0;
    };
  }
  struct Event {
    int type;
    TaskHandle task;
    std::int64_t value;
  };
  // Waits for an event of the type; a generous bound only keeps a broken
  // engine from hanging the test.
  std::optional<Event> WaitFor(int type) {
    std::unique_lock lock(mutex_);
    std::optional<Event> found;
    changed_.wait_for(lock, std::chrono::seconds(120), [&] {
      for (const Event& e : events_) {
        if (e.type == type) found = e;
      }
      return found.has_value();
    });
    return found;
  }
  std::vector<Event> Events() {
    std::lock_guard lock(mutex_);
    return events_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Event> events_;
};

std::string RandomBytes(std::size_t size) {
  std::mt19937_64 random(42);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

class Engine : public ::testing::Test {
 protected:
  void Serve(std::int64_t size, const std::string& limitRate) {
    served_ = RandomBytes(static_cast<std::size_t>(size));
    WriteFile(www_.path() / "update.zip", served_);
    std::string why;
    nginx_ = NginxHost::Start(www_.path(), NginxOptions{limitRate, {}}, &why);
    ASSERT_NE(nginx_, nullptr) << why;
  }
  DownloadSettings Settings(const std::string& address) {
    return UpdateDownloadSettings({}, address, archive_.string(), events_.Routine());
  }

  TempFolder www_;
  TempFolder program_;
  fs::path archive_ = program_.path() / "kvupdate.temp";
  std::string served_;
  std::unique_ptr<NginxHost> nginx_;
  EventLog events_;
  DownloadEngine engine_;
};

TEST_F(Engine, DownloadsOverFiveConnectionsByteForByte) {
  // Capped per connection, so all five connections get their share.
  Serve(6 * kMiB, "1m");
  const TaskHandle task = engine_.Add(Settings(nginx_->Url("/update.zip")));
  ASSERT_NE(task, 0u);

  const auto size = events_.WaitFor(kSizeKnown);
  ASSERT_TRUE(size.has_value());
  EXPECT_EQ(size->value, 6 * kMiB);
  EXPECT_EQ(size->task, task);
  const auto ended = events_.WaitFor(kTaskEnded);
  ASSERT_TRUE(ended.has_value());
  EXPECT_EQ(ended->value, 0);  // complete
  EXPECT_EQ(ended->task, task);
  EXPECT_TRUE(ReadFile(archive_) == served_) << "the archive differs from the served file";
  EXPECT_FALSE(fs::exists(program_.path() / "kvupdate.temp.aria2"));

  // Five connections at once: the first asks for the whole file (that is
  // how the size becomes known), the four others for ranges of it; one
  // that is done early may take over part of a slower one's range.
  const std::vector<testing::AccessLine> log = nginx_->AccessLog();
  int ranges = 0;
  long long bytes = 0;
  for (const testing::AccessLine& line : log) {
    ASSERT_EQ(line.uri, "/update.zip");
    if (!line.range.empty()) {
      EXPECT_EQ(line.status, 206) << line.range;
      ++ranges;
    }
    bytes += line.bytes;
  }
  EXPECT_EQ(testing::PeakParallelRequests(log), 5);
  EXPECT_GE(ranges, 4);
  EXPECT_GE(bytes, 6 * kMiB);
  // Counted once more after the end: the last count of the task stays.
  EXPECT_EQ(engine_.Downloaded(task), 6 * kMiB);
  EXPECT_EQ(engine_.Downloaded(0), 0);
  EXPECT_EQ(engine_.Downloaded(task + 1), 0);
}

TEST_F(Engine, StoppedMidwayTheTaskEndsWithoutAnEndEvent) {
  Serve(8 * kMiB, "100k");
  const TaskHandle task = engine_.Add(Settings(nginx_->Url("/update.zip")));
  ASSERT_NE(task, 0u);
  ASSERT_TRUE(events_.WaitFor(kSizeKnown).has_value());
  while (engine_.Downloaded(task) == 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));

  EXPECT_TRUE(engine_.Stop(task));
  // Stop returns once the engine's thread has ended: no event can follow.
  for (const auto& e : events_.Events()) EXPECT_NE(e.type, kTaskEnded);
  EXPECT_LT(fs::file_size(archive_), static_cast<std::uintmax_t>(8 * kMiB + 1));
  EXPECT_TRUE(engine_.Stop(task));  // already ended
  EXPECT_TRUE(engine_.Stop(0));
}

TEST_F(Engine, AnAddressOfNoKnownSchemeMakesNoTask) {
  for (const char* address :
       {"", "update.zip", "file:///etc/passwd", "gopher://127.0.0.1/x", "http:/x", "127.0.0.1:80/update.zip"}) {
    EXPECT_EQ(engine_.Add(Settings(address)), 0u) << address;
  }
  EXPECT_TRUE(events_.Events().empty());
  EXPECT_FALSE(fs::exists(archive_));
}

TEST_F(Engine, ADownloadThatCannotBeHadEndsWithAnError) {
  Serve(1000, "");
  for (const std::string& address : {nginx_->Url("/missing.zip"), std::string("http://127.0.0.1:1/update.zip")}) {
    EventLog events;
    DownloadEngine engine;
    const TaskHandle task = engine.Add(UpdateDownloadSettings({}, address, archive_.string(), events.Routine()));
    ASSERT_NE(task, 0u) << address;
    const auto ended = events.WaitFor(kTaskEnded);
    ASSERT_TRUE(ended.has_value()) << address;
    EXPECT_NE(ended->value, 0) << address;
  }
}

TEST(DownloadScheme, HttpHttpsAndFtpOnly) {
  EXPECT_TRUE(HasDownloadScheme("http://h/a.zip"));
  EXPECT_TRUE(HasDownloadScheme("HTTPS://h/a.zip"));
  EXPECT_TRUE(HasDownloadScheme("ftp://h/a.zip"));
  EXPECT_FALSE(HasDownloadScheme("sftp://h/a.zip"));
  EXPECT_FALSE(HasDownloadScheme(" http://h/a.zip"));
  EXPECT_FALSE(HasDownloadScheme(""));
}

}  // namespace
}  // namespace marvolt::updater
