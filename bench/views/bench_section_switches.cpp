// Resident memory over many section switches: two sections of 10,000 items
// each, 400 group changes back and forth, the list painted after each and the
// heap trimmed as the program does after a group change.
//   bench_section_switches [SWITCHES] [ITEMS]
// Goal: no growth beyond noise (the image list took one entry per loaded row).
#include <QApplication>
#include <QTabBar>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "bench_store.h"
#include "fallback_icon.h"
#include "platform/memory_trim.h"
#include "settings/setting_keys.h"
#include "views/link_views.h"
#include "widgets/item_list.h"
#include "widgets/roll_down_menu.h"

namespace {

double ResidentMiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int switches = argc > 1 ? std::atoi(argv[1]) : 400;
  const int items = argc > 2 ? std::atoi(argv[2]) : 10'000;
  QTemporaryDir dir;
  const std::string path = (dir.path() + "/kv.dit").toStdString();
  const std::string password{marvolt::settings::key::kStorePassword.fallback};
  if (!marvolt::bench::MakeSectionsStore(path, password, 2, items) ||
      !marvolt::bench::WriteFallbackIcon(dir.path())) {
    return 1;
  }
  marvolt::store::LinkStore store;
  if (!store.Connect(path, password) || !store.AttachRecordSet()) return 1;
  QTabBar tabs;
  tabs.addTab("分要");
  marvolt::widgets::RollDownMenu groups;
  groups.resize(274, 440);
  marvolt::widgets::ItemList list(&groups);
  marvolt::views::ViewHooks hooks;
  hooks.letMessagesRun = [] { QCoreApplication::processEvents(); };
  hooks.trimWorkingSet = [] { marvolt::platform::TrimWorkingSet(); };
  marvolt::views::LinkViews views(store, tabs, groups, list, dir.path(), hooks);
  views.CreateItemImageList(list);
  if (!views.LoadAtStart()) return 1;
  tabs.setCurrentIndex(1);
  groups.show();
  QCoreApplication::processEvents();
  // Both sections seen once: what a user has after looking at each.
  for (int i = 0; i < 2; ++i) {
    groups.SetCurrentGroup(1 - groups.CurrentGroup());
    QCoreApplication::processEvents();
  }
  const double before = ResidentMiB();
  for (int i = 0; i < switches; ++i) {
    groups.SetCurrentGroup(1 - groups.CurrentGroup());
    QCoreApplication::processEvents();
  }
  const double after = ResidentMiB();
  std::printf("%d switches between two sections of %d items: resident %.1f -> %.1f MiB (%+.1f MiB), "
              "%d images in the image list\n",
              switches, items, before, after, after - before, views.ImageList()->Count());
  return list.RowCount() == items ? 0 : 1;
}
