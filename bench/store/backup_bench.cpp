// What the start's backup adds to a start, on a store of 100,000 items:
// the day's first start copies, syncs and checks the copy; every later start
// only finds today's copy.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "settings/setting_keys.h"
#include "store/store_backup.h"
#include "template_store.h"

namespace {

namespace fs = std::filesystem;
namespace store = marvolt::store;
using namespace std::chrono;

const std::string kPassword{marvolt::settings::key::kStorePassword.fallback};

// The store and its backup folder, made once per run in a temporary folder.
class Folder {
 public:
  static Folder& Get() {
    static Folder folder;
    return folder;
  }
  const fs::path& Store() const { return store_; }
  const fs::path& Backups() const { return backups_; }

 private:
  Folder() {
    std::string pattern = (fs::temp_directory_path() / "marvolt-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    dir_ = pattern;
    store_ = dir_ / "kv.dit";
    backups_ = dir_ / "backup";
    if (!marvolt::tools::WriteTemplateStore(store_.string(), kPassword, {10'000, 100'000})) std::abort();
  }
  ~Folder() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  fs::path dir_;
  fs::path store_;
  fs::path backups_;
};

constexpr year_month_day kToday = year{2024} / month{3} / day{1};

void BM_FirstStartOfTheDay(benchmark::State& state) {
  Folder& folder = Folder::Get();
  for (auto _ : state) {
    state.PauseTiming();
    std::error_code ec;
    fs::remove_all(folder.Backups(), ec);
    state.ResumeTiming();
    if (store::BackupStore(folder.Store(), folder.Backups(), kToday, kPassword).outcome != store::BackupOutcome::kMade) {
      state.SkipWithError("no copy made");
    }
  }
  state.counters["store_MiB"] = static_cast<double>(fs::file_size(folder.Store())) / (1 << 20);
}

void BM_LaterStartOfTheDay(benchmark::State& state) {
  Folder& folder = Folder::Get();
  if (store::BackupStore(folder.Store(), folder.Backups(), kToday, kPassword).outcome == store::BackupOutcome::kFailed) {
    state.SkipWithError("no copy");
  }
  for (auto _ : state) {
    if (store::BackupStore(folder.Store(), folder.Backups(), kToday, kPassword).outcome !=
        store::BackupOutcome::kAlreadyToday) {
      state.SkipWithError("copied again");
    }
  }
}

BENCHMARK(BM_FirstStartOfTheDay)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_LaterStartOfTheDay)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
