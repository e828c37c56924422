// Starts the real main window on the store given, waits zeroed, and exits as
// soon as the views are loaded and painted. Prints the resident memory then.
// startup_probe PROGRAM_DIR      (PROGRAM_DIR/Files/kv.dit must exist)
// startup_probe --bare           (a plain tab bar and list, the floor)
#include <QApplication>
#include <QTabBar>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <time.h>

#include "app/main_window.h"
#include "organize/qt_questions.h"
#include "platform/memory_trim.h"
#include "platform/window_control.h"
#include "widgets/item_list.h"

namespace {

long ResidentKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

// Once the first frame is out: the monotonic clock (for the launcher that
// started this process) and the resident memory.
void ReportAndQuit() {
  QTimer::singleShot(0, [] {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::printf("ready_ns %lld\nrss_kib %ld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec,
                ResidentKiB());
    std::fflush(stdout);
    QCoreApplication::exit(0);
  });
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc == 2 && std::strcmp(argv[1], "--bare") == 0) {
    QWidget window;
    auto* tabs = new QTabBar(&window);
    tabs->addTab("分要");
    auto* list = new QTreeWidget(&window);
    list->setHeaderHidden(true);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(tabs);
    layout->addWidget(list);
    window.resize(289, 570);
    window.show();
    ReportAndQuit();
    return app.exec();
  }
  if (argc != 2) {
    std::fprintf(stderr, "usage: startup_probe PROGRAM_DIR | --bare\n");
    return 2;
  }
  marvolt::QtQuestions questions;
  const auto control = marvolt::platform::CreateWindowControl();
  marvolt::MainWindowEnv env;
  env.programDir = QString::fromLocal8Bit(argv[1]);
  env.waits = {std::chrono::milliseconds(0), std::chrono::milliseconds(0), std::chrono::milliseconds(0)};
  env.questions = &questions;
  env.windowControl = control.get();
  env.endProgram = [] { std::exit(1); };
  marvolt::MainWindow window(env);
  window.show();
  if (!window.RunCreationSequence()) return 1;
  std::fprintf(stderr, "rows %d\n", window.findChild<marvolt::widgets::ItemList*>(QStringLiteral("超级列表框1"))->RowCount());
  ReportAndQuit();
  return app.exec();
}
