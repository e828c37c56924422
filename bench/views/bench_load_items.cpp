// A group change as the user meets it: the open section switches to another
// of n items, the rows are loaded and the list's first frame is painted
// (icons of the rows in view included). The image list is not recreated
// between changes, as in the program. Beside it, on the same store, the
// section query alone (LinkStore::Open and Close of the rows the load
// reads): the floor under the load.
// Goal: 10,000 items within 10 ms, 100,000 within 100 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTabBar>
#include <QTemporaryDir>
#include <map>
#include <memory>

#include "bench_store.h"
#include "fallback_icon.h"
#include "settings/setting_keys.h"
#include "store/catalogue.h"
#include "views/link_views.h"
#include "widgets/item_list.h"
#include "widgets/roll_down_menu.h"

namespace {

// A store of two sections of n items, open in the views, the second
// section's rows on screen. Made once per n.
struct Rig {
  explicit Rig(int n) {
    const std::string path = (dir.path() + "/kv.dit").toStdString();
    const std::string password{marvolt::settings::key::kStorePassword.fallback};
    ok = marvolt::bench::MakeSectionsStore(path, password, 2, n) && marvolt::bench::WriteFallbackIcon(dir.path()) &&
         store.Connect(path, password) && store.AttachRecordSet();
    if (!ok) return;
    tabs.addTab("分要");
    groups.resize(274, 440);
    list.setParent(&groups);
    list.SetHotTracking(true);
    marvolt::views::ViewHooks hooks;
    hooks.letMessagesRun = [] { QCoreApplication::processEvents(); };
    views = std::make_unique<marvolt::views::LinkViews>(store, tabs, groups, list, dir.path(), hooks);
    views->CreateItemImageList(list);
    ok = views->LoadAtStart();
    tabs.setCurrentIndex(1);
    groups.show();
    QCoreApplication::processEvents();
  }

  // Made on first use, gone before the application.
  static std::map<int, std::unique_ptr<Rig>>& All() {
    static std::map<int, std::unique_ptr<Rig>> rigs;
    return rigs;
  }
  static Rig& For(int n) {
    auto& rig = All()[n];
    if (!rig) rig = std::make_unique<Rig>(n);
    return *rig;
  }

  QTemporaryDir dir;
  marvolt::store::LinkStore store;
  QTabBar tabs;
  marvolt::widgets::RollDownMenu groups;
  marvolt::widgets::ItemList list;
  std::unique_ptr<marvolt::views::LinkViews> views;
  bool ok = false;
};

void GroupChange(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Rig& rig = Rig::For(n);
  if (!rig.ok) {
    state.SkipWithError("cannot make or load the store");
    return;
  }
  for (auto _ : state) {
    rig.groups.SetCurrentGroup(1 - rig.groups.CurrentGroup());
    rig.list.viewport()->repaint();
  }
  if (rig.list.RowCount() != n) state.SkipWithError("wrong row count");
  state.counters["rows"] = rig.list.RowCount();
}

void SectionQuery(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Rig& rig = Rig::For(n);
  if (!rig.ok) {
    state.SkipWithError("cannot make or load the store");
    return;
  }
  int section = 1;
  for (auto _ : state) {
    section = 3 - section;
    if (!rig.store.Open(marvolt::store::sql::SelectItemsOrdered("基准", "栏目" + std::to_string(section)))) {
      state.SkipWithError("open failed");
    }
    if (rig.store.RecordCount() != n) state.SkipWithError("wrong row count");
    rig.store.Close();
  }
}

BENCHMARK(GroupChange)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(SectionQuery)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  Rig::All().clear();
  return 0;
}
