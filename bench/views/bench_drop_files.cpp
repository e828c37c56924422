// A drop of many files onto a section of many items in the real, dressed
// main window, side by side with its floor: the same rows inserted straight
// into a bare store in one transaction, and with one commit per row.
//   bench_drop_files [FILES] [ITEMS]     (default: 1000 1000)
// Goal: 1,000 files onto 1,000 items within one second, the list repainted
// all along.
#include <time.h>

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

#include "app/main_window.h"
#include "bench_store.h"
#include "fallback_icon.h"
#include "organize/questions.h"
#include "settings/setting_keys.h"
#include "widgets/item_list.h"

namespace {

// Uses the monotonic clock in milliseconds, so changes to the system time cannot skew a measured
// span.
double WallMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Prints every message to stderr and answers OK, and returns empty text for input and file choice,
// so nothing the drop asks can stop it.
class NoQuestions : public marvolt::Questions {
 public:
  int Message(const QString& text, const QString&, unsigned) override {
    std::fprintf(stderr, "message: %s\n", qPrintable(text));
    return marvolt::box::kAnswerOk;
  }
  QString InputText(const QString&, const QString&) override { return {}; }
  QString ChooseFile(const QString&, const QString&) override { return {}; }
};

// Counts paint events reaching the object it filters; returning false lets each paint go on as
// usual.
class PaintCounter : public QObject {
 public:
  int paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

const std::string kPassword{marvolt::settings::key::kStorePassword.fallback};

// Makes n empty files; on the first file that cannot be opened it returns an empty list, which
// main catches by comparing the count with n.
QStringList MakeFiles(const QString& folder, int n) {
  QDir().mkpath(folder);
  QStringList paths;
  for (int i = 0; i < n; ++i) {
    const QString path = folder + QStringLiteral("/文件%1.txt").arg(i);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return {};
    paths << path;
  }
  return paths;
}

// The organizer's drop; -1 on failure.
double DropIntoWindow(const QStringList& files, int items, int* paints) {
  QTemporaryDir dir;
  const std::string path = (dir.path() + "/Files/kv.dit").toStdString();
  // The store file sits in the Files folder, so that folder has to exist before MakeSectionStore
  // writes there.
  QDir().mkpath(dir.path() + "/Files");
  if (!marvolt::bench::WriteFallbackIcon(dir.path()) || !marvolt::bench::MakeSectionStore(path, kPassword, items)) {
    return -1;
  }
  NoQuestions questions;
  marvolt::MainWindowEnv env;
  env.programDir = dir.path();
  env.questions = &questions;
  // Zero waits keep the creation sequence from pausing, so only the drop's own work is measured.
  env.waits = {std::chrono::milliseconds(0), std::chrono::milliseconds(0), std::chrono::milliseconds(0)};
  env.endProgram = [] { std::exit(1); };
  marvolt::MainWindow window(env);
  if (!window.RunCreationSequence()) return -1;
  window.ShowCreated();
  QCoreApplication::processEvents();
  auto* list = window.findChild<marvolt::widgets::ItemList*>(QStringLiteral("超级列表框1"));
  PaintCounter counter;
  // The list's rows are painted on its viewport, so the filter goes there to count repaints during
  // the drop.
  list->viewport()->installEventFilter(&counter);
  // Only AddDroppedFiles is timed; the window's start-up and first frame happen before this point.
  const double start = WallMs();
  window.Items().AddDroppedFiles(files);
  const double took = WallMs() - start;
  *paints = counter.paints;
  // The time counts only if every file became a row: with 1000 items and 1000 files the list must
  // hold 2000 rows, otherwise -1.
  return list->RowCount() == items + files.size() ? took : -1;
}

// The same rows straight into a bare store: in one transaction, or one
// commit per row.
double InsertIntoStore(const QStringList& files, int items, bool oneTransaction) {
  QTemporaryDir dir;
  const std::string path = (dir.path() + "/kv.dit").toStdString();
  if (!marvolt::bench::MakeSectionStore(path, kPassword, items)) return -1;
  marvolt::store::LinkStore store;
  if (!store.Connect(path, kPassword)) return -1;
  std::vector<marvolt::store::Statement> rows;
  for (int i = 0; i < files.size(); ++i) {
    // Positions continue after the existing items: with 1000 items the first file gets position
    // 1001.
    rows.push_back(marvolt::store::sql::InsertItemAt("基准", "大栏目", "文件" + std::to_string(i),
                                                      files[i].toStdString(), "无", items + i + 1));
  }
  // The statements are built before the clock starts, so only their execution is timed.
  const double start = WallMs();
  if (oneTransaction) {
    if (!store.ExecuteAll(rows)) return -1;
  } else {
    for (const auto& row : rows) {
      if (!store.Execute(row)) return -1;
    }
  }
  return WallMs() - start;
}

}  // namespace

int main(int argc, char** argv) {
  // The offscreen platform lets the window run without a display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int n = argc > 1 ? std::atoi(argv[1]) : 1000;
  const int items = argc > 2 ? std::atoi(argv[2]) : 1000;
  QTemporaryDir filesDir;
  const QStringList files = MakeFiles(filesDir.path() + QStringLiteral("/拖放"), n);
  if (files.size() != n) return 1;
  int paints = 0;
  const double drop = DropIntoWindow(files, items, &paints);
  const double floor = InsertIntoStore(files, items, true);
  const double perRow = InsertIntoStore(files, items, false);
  std::printf("%d files onto %d items: organizer drop %.0f ms (list painted %d times); "
              "store floor, one transaction %.0f ms; one commit per row %.0f ms\n",
              n, items, drop, paints, floor, perRow);
  // Only the drop and the one-transaction run decide the exit status; the per-row time is printed
  // but not checked.
  return drop >= 0 && floor >= 0 ? 0 : 1;
}
