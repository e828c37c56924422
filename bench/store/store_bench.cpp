// The section query and the search on an encrypted store and on a plain copy
// of the same rows, side by side: straight after each other, and as a user
// meets them, after the program's memory trim (which runs every 10 s, after
// each section change and after a search), the trim as it was and as it is.
// Prints the encrypted / plain ratios at the end. Goal: within 1.2x after
// the trim as it is.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/memory_trim.h"
#include "settings/setting_keys.h"
#include "store/catalogue.h"
#include "store/link_store.h"
#include "template_store.h"
#include "../store_pair.h"

namespace {

using marvolt::store::LinkStore;
namespace sql = marvolt::store::sql;
namespace tools = marvolt::tools;

constexpr std::int64_t kSectionItems = 10'000;
constexpr std::int64_t kTotalItems = 100'000;
// Matches "条目 004242", "…/item-004242" and the 04242x items: a handful of
// rows, so the time is the scan.
const char* const kSearchText = "04242";
const std::string kPassword{marvolt::settings::key::kStorePassword.fallback};

// Both stores, made once per run.
LinkStore& StoreFor(const benchmark::State& state) {
  static marvolt::bench::StorePair stores(kPassword, [](const std::string& path, const std::string& password) {
    return tools::WriteTemplateStore(path, password, {kSectionItems, kTotalItems});
  });
  return stores.For(state.range(0) != 0);
}

// The memory trim between two queries: 0 none, 1 the trim as it was (the
// engine's page cache dropped, then the heap trimmed), 2 the trim as it is
// (the heap only).
void Trim(benchmark::State& state, LinkStore& store) {
  if (state.range(1) == 0) return;
  state.PauseTiming();
  if (state.range(1) == 1 && !store.Execute({"PRAGMA shrink_memory", {}})) state.SkipWithError("shrink failed");
  marvolt::platform::TrimWorkingSet();
  state.ResumeTiming();
}

// The item list's load: open the section's items in order and read each row.
void BM_SectionQuery(benchmark::State& state) {
  LinkStore& store = StoreFor(state);
  const auto query = sql::SelectItemsOrdered(tools::kBenchCategory, tools::kBenchSection);
  for (auto _ : state) {
    Trim(state, store);
    if (!store.Open(query)) state.SkipWithError("open failed");
    std::size_t bytes = 0;
    for (store.MoveFirst(); !store.AtEnd(); store.MoveNext()) {
      bytes += store.ReadText("项目名").size() + store.ReadText("项目路径").size();
      benchmark::DoNotOptimize(store.ReadInteger("位置标识"));
    }
    benchmark::DoNotOptimize(bytes);
    if (store.RecordCount() != kSectionItems) state.SkipWithError("wrong row count");
    store.Close();
  }
}

// The search window's query over every item.
void BM_Search(benchmark::State& state) {
  LinkStore& store = StoreFor(state);
  const auto query = sql::SearchItems(kSearchText);
  for (auto _ : state) {
    Trim(state, store);
    if (!store.Open(query)) state.SkipWithError("open failed");
    for (; !store.AtEnd(); store.MoveNext()) benchmark::DoNotOptimize(store.ReadText("项目路径"));
    if (store.RecordCount() == 0) state.SkipWithError("nothing found");
    store.Close();
  }
}

BENCHMARK(BM_SectionQuery)
    ->ArgNames({"encrypted", "trim"})
    ->ArgsProduct({{1, 0}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Search)
    ->ArgNames({"encrypted", "trim"})
    ->ArgsProduct({{1, 0}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond);

// The console's table, then each encrypted run against its plain twin.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      // With --benchmark_repetitions the median stands for the repetitions.
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if ((run.run_type != Run::RT_Iteration && !median) || run.error_occurred) continue;
      std::string name = run.run_name.str();
      const bool encrypted = name.find("encrypted:1") != std::string::npos;
      name.erase(name.find(encrypted ? "/encrypted:1" : "/encrypted:0"), 12);
      (encrypted ? encrypted_ : plain_)[name] = {run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\nencrypted / plain (real time, processor time); trim 0: none, 1: as it was, 2: as it is\n");
    for (const auto& [name, times] : encrypted_) {
      const auto plain = plain_.find(name);
      if (plain == plain_.end()) continue;
      std::printf("  %-40s %5.2fx %5.2fx\n", name.c_str(), times.first / plain->second.first,
                  times.second / plain->second.second);
    }
  }

 private:
  std::map<std::string, std::pair<double, double>> encrypted_;
  std::map<std::string, std::pair<double, double>> plain_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
