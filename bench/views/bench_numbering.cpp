// The first load of a section whose items have no position yet, against a
// load of the same section already numbered, and the numbering itself as it
// was (one update per row, matched by name, each its own transaction) and as
// it is (by rowid, one transaction). Every run works on a fresh copy of the
// same store file.
//   bench_numbering [N ...]        (default: 1000 10000)
// Goal: the first load of 10,000 unnumbered items within 3 x the numbered
// load.
#include <QApplication>
#include <QTabBar>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bench_store.h"
#include "settings/setting_keys.h"
#include "store/numbering.h"
#include "views/link_views.h"
#include "widgets/item_list.h"
#include "widgets/roll_down_menu.h"

namespace {

namespace sql = marvolt::store::sql;
using marvolt::store::LinkStore;
using Clock = std::chrono::steady_clock;

const std::string kPassword{marvolt::settings::key::kStorePassword.fallback};
constexpr const char* kCategory = "基准";
constexpr const char* kSection = "大栏目";

// The numbering statement the load used to send for each unpositioned row.
marvolt::store::Statement OldNumberItem(const std::string& name, const std::string& path, std::int64_t n) {
  return {"update 项目表 set [项目名]=?,[项目路径]=?,[位置标识]=? where 分类名=? and 栏目名=? and 项目名=?",
          {name, path, n, std::string(kCategory), std::string(kSection), name}};
}

struct Row {
  std::string name;
  std::string path;
  std::int64_t rowid;
  bool positioned;
};

std::vector<Row> ReadSection(LinkStore& store) {
  std::vector<Row> rows;
  if (!store.Open(sql::SelectItemsOrdered(kCategory, kSection))) std::abort();
  for (; !store.AtEnd(); store.MoveNext()) {
    rows.push_back({store.ReadText("项目名"), store.ReadText("项目路径"), store.ReadInteger(sql::kRowId),
                    store.ReadInteger("位置标识", 0) != 0});
  }
  store.Close();
  return rows;
}

void NumberAsBefore(LinkStore& store) {
  const auto rows = ReadSection(store);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].positioned) continue;
    if (!store.Execute(OldNumberItem(rows[i].name, rows[i].path, static_cast<std::int64_t>(i + 1)))) std::abort();
  }
}

void NumberAsNow(LinkStore& store) {
  const auto rows = ReadSection(store);
  std::vector<marvolt::store::RowPosition> unnumbered;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (!rows[i].positioned) unnumbered.push_back({rows[i].rowid, static_cast<std::int64_t>(i + 1)});
  }
  if (!marvolt::store::NumberRows(store, marvolt::store::NumberedTable::kItems, unnumbered)) std::abort();
}

// The item list's load through the views, icons included.
void LoadThroughViews(LinkStore& store, const QString& programDir) {
  QTabBar tabs;
  tabs.addTab(kCategory);
  marvolt::widgets::RollDownMenu groups;
  groups.resize(274, 440);
  marvolt::widgets::ItemList list(&groups);
  list.resize(272, 374);
  marvolt::views::LinkViews views(store, tabs, groups, list, programDir, {});
  views.CreateItemImageList(list);
  if (!views.LoadItems(kCategory, kSection)) std::abort();
  QCoreApplication::processEvents();
}

// Every row numbered, none lost: the check that a run did its work.
void CheckNumbered(LinkStore& store, int n) {
  const auto rows = ReadSection(store);
  const bool whole = static_cast<int>(rows.size()) == n &&
                     std::all_of(rows.begin(), rows.end(), [](const Row& r) { return r.positioned; });
  if (!whole) {
    std::fprintf(stderr, "bench_numbering: a run left rows unnumbered\n");
    std::exit(1);
  }
}

// Milliseconds of `work` on fresh copies of `source`, median of `runs`.
double Median(const std::string& source, const std::string& dir, int runs, int n,
              const std::function<void(LinkStore&)>& work) {
  std::vector<double> times;
  for (int run = 0; run < runs; ++run) {
    const std::string copy = dir + "/run.dit";
    std::filesystem::copy_file(source, copy, std::filesystem::copy_options::overwrite_existing);
    LinkStore store;
    if (!store.Connect(copy, kPassword) || !store.AttachRecordSet()) std::abort();
    const auto start = Clock::now();
    work(store);
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    CheckNumbered(store, n);
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  std::vector<int> sizes;
  for (int i = 1; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
  if (sizes.empty()) sizes = {1000, 10000};

  QTemporaryDir temp;
  const std::string dir = temp.path().toStdString();
  std::printf("%8s %14s %14s %14s %14s %8s\n", "items", "old numbering", "new numbering", "numbered load",
              "first load", "ratio");
  for (const int n : sizes) {
    const std::string numbered = dir + "/numbered-" + std::to_string(n) + ".dit";
    const std::string unnumbered = dir + "/unnumbered-" + std::to_string(n) + ".dit";
    if (!marvolt::bench::MakeSectionStore(numbered, kPassword, n, true) ||
        !marvolt::bench::MakeSectionStore(unnumbered, kPassword, n, false)) {
      std::fprintf(stderr, "bench_numbering: cannot make the stores\n");
      return 1;
    }
    const int runs = n <= 1000 ? 5 : 3;
    // The old way is quadratic with a disk sync per row: one run of it.
    const double old = Median(unnumbered, dir, n <= 1000 ? 3 : 1, n, NumberAsBefore);
    const double now = Median(unnumbered, dir, runs, n, NumberAsNow);
    const double loaded = Median(numbered, dir, runs, n, [&](LinkStore& s) { LoadThroughViews(s, temp.path()); });
    const double first = Median(unnumbered, dir, runs, n, [&](LinkStore& s) { LoadThroughViews(s, temp.path()); });
    std::printf("%8d %11.1f ms %11.1f ms %11.1f ms %11.1f ms %7.2fx\n", n, old, now, loaded, first, first / loaded);
    std::fflush(stdout);
  }
  return 0;
}
