// The search over 100,000 items as the SearchWindow runs it (the literal
// query, then the pass over every name by pinyin), on an encrypted store and
// on a plain copy of the same rows, side by side in one run. Names are
// everyday Chinese words with numbers, a tenth of them Latin.
// Prints at the end: encrypted / plain for the literal search (goal: within
// 1.2x, as the store's own search benchmark), and with pinyin / literal only
// on the same store (goal: within 3x).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "organize/search_finder.h"
#include "settings/setting_keys.h"
#include "store/catalogue.h"
#include "store/link_store.h"
#include "../store_pair.h"

namespace {

using marvolt::FindItems;
using marvolt::store::LinkStore;
namespace sql = marvolt::store::sql;

constexpr int kItems = 100'000;
const std::string kPassword{marvolt::settings::key::kStorePassword.fallback};

// Few rows each: "zgyh" spells 中国银行 (a handful of items); "yinyue" 音乐
// (one item in 30 by its name); "mail" is in a tenth of the addresses.
const std::array<const char*, 3> kKeywords{"zgyh", "yinyue", "mail"};

constexpr const char* kWords[] = {"百度", "新闻", "地图", "邮箱", "学习", "工作", "视频", "购物", "天气", "翻译",
                                  "文档", "游戏", "论坛", "博客", "下载", "软件", "图片", "网盘", "招聘", "旅游",
                                  "美食", "汽车", "体育", "财经", "科技", "教育", "健康", "重庆", "音乐", "银行"};
constexpr int kWordCount = static_cast<int>(sizeof(kWords) / sizeof(kWords[0]));

std::string ItemName(int i) {
  if (i % 10 == 0) return "Item " + std::to_string(i);
  if (i % 20'000 == 7) return "中国银行";
  return std::string(kWords[(i * 7) % kWordCount]) + kWords[(i / kWordCount) % kWordCount] + std::to_string(i % 100);
}

std::string ItemPath(int i) {
  if (i % 10 == 3) return "https://mail.example.com/" + std::to_string(i);
  if (i % 3 == 0) return "https://www.site" + std::to_string(i) + ".com/page";
  return "/usr/share/doc/item-" + std::to_string(i);
}

// Writes the 100,000 items into a new store.
bool FillStore(const std::string& path, const std::string& password) {
  if (!marvolt::store::CreateStore(path, password)) return false;
  LinkStore store;
  if (!store.Connect(path, password)) return false;
  std::vector<marvolt::store::Statement> rows{sql::InsertCategory("常用"), sql::InsertCategory("工作")};
  for (int i = 0; i < kItems; ++i) {
    const std::string category = i % 2 == 0 ? "常用" : "工作";
    rows.push_back(sql::InsertItemAt(category, "栏目" + std::to_string(i / 1000), ItemName(i), ItemPath(i), "无",
                                     i % 1000 + 1));
  }
  return store.ExecuteAll(rows);
}

LinkStore& StoreFor(bool encrypted) {
  static marvolt::bench::StorePair stores(kPassword, FillStore);
  return stores.For(encrypted);
}

// One whole search: what RunSearch hands the result list.
void BM_Search(benchmark::State& state) {
  LinkStore& store = StoreFor(state.range(0) != 0);
  const bool pinyin = state.range(1) != 0;
  const std::string keyword = kKeywords[static_cast<size_t>(state.range(2))];
  std::size_t found = 0;
  for (auto _ : state) {
    const std::vector<marvolt::SearchRow> rows = FindItems(store, keyword, pinyin);
    found = rows.size();
    benchmark::DoNotOptimize(rows.data());
  }
  state.counters["rows"] = static_cast<double>(found);
}

BENCHMARK(BM_Search)
    ->ArgNames({"encrypted", "pinyin", "keyword"})
    ->ArgsProduct({{1, 0}, {0, 1}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond);

// The console's table, then the two ratios for each keyword.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if ((run.run_type != Run::RT_Iteration && !median) || run.error_occurred) continue;
      times_[run.run_name.str()] = {run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    // Real time, then processor time (steadier on a busy machine).
    auto time = [this](int encrypted, int pinyin, size_t keyword, bool cpu) {
      const std::string name = "BM_Search/encrypted:" + std::to_string(encrypted) +
                               "/pinyin:" + std::to_string(pinyin) + "/keyword:" + std::to_string(keyword);
      const auto found = times_.find(name);
      if (found == times_.end()) return 0.0;
      return cpu ? found->second.second : found->second.first;
    };
    std::printf("\nratios (real time, processor time)\n%-8s %28s %28s %28s\n", "keyword", "literal: encrypted / plain",
                "encrypted: pinyin / literal", "plain: pinyin / literal");
    for (size_t k = 0; k < kKeywords.size(); ++k) {
      double ratios[3][2] = {};
      bool complete = true;
      for (const bool cpu : {false, true}) {
        const double literalPlain = time(0, 0, k, cpu);
        const double literalEncrypted = time(1, 0, k, cpu);
        if (literalPlain <= 0 || literalEncrypted <= 0) complete = false;
        if (!complete) break;
        ratios[0][cpu] = literalEncrypted / literalPlain;
        ratios[1][cpu] = time(1, 1, k, cpu) / literalEncrypted;
        ratios[2][cpu] = time(0, 1, k, cpu) / literalPlain;
      }
      if (!complete) continue;
      std::printf("%-8s", kKeywords[k]);
      for (const auto& r : ratios) std::printf("        %9.2fx %9.2fx", r[0], r[1]);
      std::printf("\n");
    }
  }

 private:
  std::map<std::string, std::pair<double, double>> times_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
