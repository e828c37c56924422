// The section query and the search on an encrypted store and on a plain copy
// of the same rows, side by side. Goal: the encrypted search within 1.2x.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "settings/setting_keys.h"
#include "store/catalogue.h"
#include "store/link_store.h"
#include "template_store.h"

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

// Both stores, made once per run in a temporary folder.
class Stores {
 public:
  static Stores& Get() {
    static Stores stores;
    return stores;
  }
  LinkStore& Encrypted() { return *encrypted_; }
  LinkStore& Plain() { return *plain_; }

 private:
  Stores() {
    std::string pattern = (std::filesystem::temp_directory_path() / "marvolt-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    dir_ = pattern;
    encrypted_ = Make("encrypted.dit", kPassword);
    plain_ = Make("plain.dit", "");
  }
  ~Stores() {
    encrypted_.reset();
    plain_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  std::unique_ptr<LinkStore> Make(const char* name, const std::string& password) {
    const std::string path = (dir_ / name).string();
    if (!tools::WriteTemplateStore(path, password, {kSectionItems, kTotalItems})) std::abort();
    auto store = std::make_unique<LinkStore>();
    if (!store->Connect(path, password) || !store->AttachRecordSet()) std::abort();
    return store;
  }

  std::filesystem::path dir_;
  std::unique_ptr<LinkStore> encrypted_;
  std::unique_ptr<LinkStore> plain_;
};

LinkStore& StoreFor(const benchmark::State& state) {
  return state.range(0) != 0 ? Stores::Get().Encrypted() : Stores::Get().Plain();
}

void SetLabel(benchmark::State& state) { state.SetLabel(state.range(0) != 0 ? "encrypted" : "plain"); }

// The item list's load: open the section's items in order and read each row.
void BM_SectionQuery(benchmark::State& state) {
  LinkStore& store = StoreFor(state);
  const auto query = sql::SelectItemsOrdered(tools::kBenchCategory, tools::kBenchSection);
  for (auto _ : state) {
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
  SetLabel(state);
}

// The search window's query over every item.
void BM_Search(benchmark::State& state) {
  LinkStore& store = StoreFor(state);
  const auto query = sql::SearchItems(kSearchText);
  for (auto _ : state) {
    if (!store.Open(query)) state.SkipWithError("open failed");
    for (; !store.AtEnd(); store.MoveNext()) benchmark::DoNotOptimize(store.ReadText("项目路径"));
    if (store.RecordCount() == 0) state.SkipWithError("nothing found");
    store.Close();
  }
  SetLabel(state);
}

BENCHMARK(BM_SectionQuery)->ArgName("encrypted")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Search)->ArgName("encrypted")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
