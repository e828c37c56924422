// Switching to a category of many sections in the real, dressed main window
// as the user meets it: from a category whose open section holds the list,
// the groups come in one by one, window messages run after each (the
// roll-down is repainted then), and the first group opens.
//   bench_category_switch [SECTIONS ...]     (default: 100 1000)
// Prints the median wall time and the main thread's processor time (the
// machine may be shared). Goal: 1,000 sections within 50 ms.
#include <time.h>

#include <QApplication>
#include <QTabBar>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/main_window.h"
#include "app/program_look.h"
#include "bench_store.h"
#include "fallback_icon.h"
#include "settings/setting_keys.h"
#include "widgets/roll_down_menu.h"

namespace {

double ThreadCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

double WallMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

struct Times {
  double wall = -1;
  double cpu = -1;
  double repaint = -1;  // one full repaint of the roll-down, processor time
};

// Switches from the category of one section to the one of `sections`
// sections and back, `runs` times; the medians of the switch there.
Times Switch(int sections, int runs) {
  QTemporaryDir dir;
  const std::string path = (dir.path() + "/Files/kv.dit").toStdString();
  const std::string password{marvolt::settings::key::kStorePassword.fallback};
  if (!marvolt::bench::WriteFallbackIcon(dir.path()) ||
      !marvolt::bench::MakeSectionsStore(path, password, sections, 5)) {
    return {};
  }
  marvolt::MainWindowEnv env;
  env.programDir = dir.path();
  env.waits = {std::chrono::milliseconds(0), std::chrono::milliseconds(0), std::chrono::milliseconds(0)};
  env.endProgram = [] { std::exit(1); };
  marvolt::MainWindow window(env);
  if (!window.RunCreationSequence()) return {};
  window.ShowCreated();
  QCoreApplication::processEvents();
  auto* tabs = window.findChild<QTabBar*>(QStringLiteral("高级选择夹1"));
  auto* groups = window.findChild<marvolt::widgets::RollDownMenu*>(QStringLiteral("卷帘式菜单1"));
  std::vector<double> wall;
  std::vector<double> cpu;
  for (int run = 0; run < runs; ++run) {
    const double startWall = WallMs();
    const double startCpu = ThreadCpuMs();
    tabs->setCurrentIndex(1);
    QCoreApplication::processEvents();
    wall.push_back(WallMs() - startWall);
    cpu.push_back(ThreadCpuMs() - startCpu);
    if (groups->GroupCount() != sections) return {};
    tabs->setCurrentIndex(0);
    QCoreApplication::processEvents();
  }
  tabs->setCurrentIndex(1);
  QCoreApplication::processEvents();
  std::vector<double> repaint;
  for (int run = 0; run < 50; ++run) {
    const double start = ThreadCpuMs();
    groups->repaint();
    repaint.push_back(ThreadCpuMs() - start);
  }
  return {Median(wall), Median(cpu), Median(repaint)};
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  marvolt::ApplyProgramLook(QString());
  std::vector<int> counts;
  for (int i = 1; i < argc; ++i) counts.push_back(std::atoi(argv[i]));
  if (counts.empty()) counts = {100, 1000};
  for (const int n : counts) {
    const Times t = Switch(n, n >= 1000 ? 7 : 15);
    if (t.wall < 0) {
      std::fprintf(stderr, "bench_category_switch: the window did not start\n");
      return 1;
    }
    std::printf("%6d sections: %8.1f ms wall, %8.1f ms processor (%.3f ms per section); a full repaint %.3f ms\n", n,
                t.wall, t.cpu, t.cpu / n, t.repaint);
    std::fflush(stdout);
  }
  return 0;
}
