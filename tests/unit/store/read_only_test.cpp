// A store that cannot be written is no connection: a read-only file or a
// folder that takes no journal would otherwise open and silently refuse
// every change. Root writes whatever the mode bits say, so each connection
// here runs in a child process under an unprivileged user.
#include <gmock/gmock.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "store/catalogue.h"
#include "store/link_store.h"
#include "store_test.h"

namespace marvolt::store {

void PrintTo(ConnectFailure failure, std::ostream* os) {
  *os << static_cast<int>(failure) << " " << FailureReason(failure);
}

namespace {

using testing::kStorePassword;

constexpr uid_t kNobody = 65534;

struct Outcome {
  bool connected = false;
  ConnectFailure failure = ConnectFailure::kNone;
  bool wrote = false;  // a row could be stored after connecting
};

// Connects to path as an unprivileged user and, when that works, stores a
// category, as the program would. Fails the test when the child cannot run.
Outcome ConnectAsUnprivilegedUser(const std::string& path) {
  int fds[2];
  EXPECT_EQ(::pipe(fds), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(fds[0]);
    if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) {
      ::_exit(3);
    }
    Outcome outcome;
    {
      LinkStore store;
      outcome.connected = store.Connect(path, kStorePassword);
      outcome.failure = store.LastConnectFailure();
      outcome.wrote = outcome.connected && store.Execute(sql::InsertCategory("新分类"));
    }
    const bool sent = ::write(fds[1], &outcome, sizeof outcome) == static_cast<ssize_t>(sizeof outcome);
    ::_exit(sent ? 0 : 4);
  }
  ::close(fds[1]);
  Outcome outcome;
  const ssize_t got = ::read(fds[0], &outcome, sizeof outcome);
  ::close(fds[0]);
  int status = 0;
  EXPECT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child could not run as another user";
  EXPECT_EQ(got, static_cast<ssize_t>(sizeof outcome));
  return outcome;
}

struct ModeCase {
  const char* name;
  mode_t folderMode;
  mode_t fileMode;
  bool connects;
  ConnectFailure failure;
  const char* reason;
};

void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.name; }

class ReadOnlyStoreTest : public ::testing::TestWithParam<ModeCase> {
 protected:
  void SetUp() override {
    path_ = dir_.File("kv.dit");
    ASSERT_TRUE(CreateStore(path_, kStorePassword));
    LinkStore store;
    ASSERT_TRUE(store.Connect(path_, kStorePassword));
    ASSERT_TRUE(store.Execute(sql::InsertCategory("常用")));
  }
  void TearDown() override {
    // Let the folder be emptied again.
    ::chmod(dir_.path().c_str(), 0700);
  }

  testing::TempDir dir_;
  std::string path_;
};

TEST_P(ReadOnlyStoreTest, UnwritableStoreFailsWithItsCauseAndStaysUntouched) {
  const ModeCase& c = GetParam();
  ASSERT_EQ(::chmod(path_.c_str(), c.fileMode), 0);
  ASSERT_EQ(::chmod(dir_.path().c_str(), c.folderMode), 0);
  const std::string before = testing::ReadBytes(path_);
  const auto entries = dir_.Entries();

  const Outcome outcome = ConnectAsUnprivilegedUser(path_);
  EXPECT_EQ(outcome.connected, c.connects);
  EXPECT_EQ(outcome.failure, c.failure);
  EXPECT_EQ(FailureReason(outcome.failure), c.reason);
  if (c.connects) {
    EXPECT_TRUE(outcome.wrote) << "a store that connects takes writes";
  } else {
    EXPECT_EQ(testing::ReadBytes(path_), before) << "a refused store is not touched";
  }
  EXPECT_EQ(dir_.Entries(), entries) << "no journal is left behind";
}

const ModeCase kModeCases[] = {
    {"WritableStore", 0777, 0666, true, ConnectFailure::kNone, ""},
    {"ReadOnlyFile", 0777, 0444, false, ConnectFailure::kReadOnlyFile, "数据库文件是只读的"},
    {"ReadOnlyFolder", 0555, 0666, false, ConnectFailure::kReadOnlyFolder, "数据库所在的文件夹不可写"},
    {"ReadOnlyFileInReadOnlyFolder", 0555, 0444, false, ConnectFailure::kReadOnlyFile, "数据库文件是只读的"},
    {"UnreadableFile", 0777, 0200, false, ConnectFailure::kUnreadable, "数据库文件无法读取"},
};

INSTANTIATE_TEST_SUITE_P(Modes, ReadOnlyStoreTest, ::testing::ValuesIn(kModeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The causes of the other refusals, which need no other user.
TEST(ConnectFailureTest, EachRefusalNamesItsCause) {
  testing::TempDir dir;
  const std::string path = dir.File("kv.dit");
  LinkStore store;
  EXPECT_FALSE(store.Connect(path, kStorePassword));
  EXPECT_EQ(store.LastConnectFailure(), ConnectFailure::kMissing);
  EXPECT_EQ(store.LastFailureReason(), "文件不存在");

  EXPECT_FALSE(store.Connect(dir.path().string(), kStorePassword));
  EXPECT_EQ(store.LastConnectFailure(), ConnectFailure::kNotAFile);

  ASSERT_TRUE(CreateStore(path, kStorePassword));
  EXPECT_FALSE(store.Connect(path, "wrong"));
  EXPECT_EQ(store.LastFailureReason(), "密码错误或文件已损坏");

  testing::WriteBytes(path, std::string(4096, 'x'));
  EXPECT_FALSE(store.Connect(path, kStorePassword));
  EXPECT_EQ(store.LastFailureReason(), "密码错误或文件已损坏");

  std::filesystem::remove(path);
  ASSERT_TRUE(CreateStore(path, kStorePassword));
  ASSERT_TRUE(store.Connect(path, kStorePassword));
  EXPECT_EQ(store.LastConnectFailure(), ConnectFailure::kNone);
  EXPECT_EQ(store.LastFailureReason(), "");
}

// Another connection in the middle of a write holds the file: the probe's
// write cannot start, and the store counts as in use, untouched.
TEST(ConnectFailureTest, StoreLockedForWritingIsInUse) {
  testing::TempDir dir;
  const std::string path = dir.File("kv.dit");
  ASSERT_TRUE(CreateStore(path, kStorePassword));
  LinkStore holder;
  ASSERT_TRUE(holder.Connect(path, kStorePassword));
  ASSERT_TRUE(holder.Execute({"BEGIN IMMEDIATE", {}}));
  ASSERT_TRUE(holder.Execute(sql::InsertCategory("常用")));

  LinkStore store;
  EXPECT_FALSE(store.Connect(path, kStorePassword));
  EXPECT_EQ(store.LastConnectFailure(), ConnectFailure::kInUse);
  EXPECT_EQ(store.LastFailureReason(), "数据库文件正被其他程序使用");
  ASSERT_TRUE(holder.Execute({"COMMIT", {}}));
  EXPECT_TRUE(store.Connect(path, kStorePassword));
}

}  // namespace
}  // namespace marvolt::store
