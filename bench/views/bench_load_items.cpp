// Loading a section into the item list, icons included.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTabBar>
#include <QTemporaryDir>

#include "bench_store.h"
#include "settings/setting_keys.h"
#include "widgets/item_list.h"
#include "views/link_views.h"
#include "widgets/roll_down_menu.h"

namespace {

void LoadSection(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  QTemporaryDir dir;
  const std::string path = (dir.path() + "/kv.dit").toStdString();
  const std::string password{marvolt::settings::key::kStorePassword.fallback};
  if (!marvolt::bench::MakeSectionStore(path, password, n)) {
    state.SkipWithError("cannot make the store");
    return;
  }
  marvolt::store::LinkStore store;
  if (!store.Connect(path, password) || !store.AttachRecordSet()) {
    state.SkipWithError("cannot open the store");
    return;
  }
  QTabBar tabs;
  tabs.addTab("基准");
  marvolt::widgets::RollDownMenu groups;
  groups.resize(274, 440);
  marvolt::widgets::ItemList list(&groups);
  list.resize(272, 374);
  marvolt::views::LinkViews views(store, tabs, groups, list, dir.path(), {});
  for (auto _ : state) {
    views.CreateItemImageList(list);
    list.ClearRows();
    views.LoadItems("基准", "大栏目");
    QCoreApplication::processEvents();
  }
  state.counters["rows"] = list.RowCount();
}
BENCHMARK(LoadSection)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
