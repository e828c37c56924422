/*
 * Runs a store conversion off the UI thread and keeps the UI responsive. The worker reports its
 * counts through atomics. A timer on a local event loop polls the future, shows the progress
 * window once the delay has passed, and feeds it the counts. ImportJetStoreAtStart plans the
 * conversion for the Files folder, starts the converting child and turns a failed result into the
 * message that ends the start.
 */
#include "app/jet_import_at_start.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <atomic>
#include <exception>
#include <future>
#include <memory>

#include "app/jet_import_window.h"

namespace marvolt {

store::JetImportResult RunJetConversion(const JetConvert& convert, const JetImportTiming& timing) {
  std::atomic<std::int64_t> done{0};
  std::atomic<std::int64_t> total{0};
  // Relaxed stores are enough: the counts only feed the progress display, and nothing else is
  // published through them.
  const store::JetProgress progress = [&done, &total](std::int64_t d, std::int64_t t) {
    total.store(t, std::memory_order_relaxed);
    done.store(d, std::memory_order_relaxed);
  };
  std::future<store::JetImportResult> running =
      std::async(std::launch::async, [&convert, &progress]() -> store::JetImportResult {
        try {
          // Only std::exception is caught here; anything else that is thrown reaches the caller
          // through running.get().
          return convert(progress);
        } catch (const std::exception& e) {
          store::JetImportResult failed;
          failed.cause = e.what();
          return failed;
        }
      });

  QElapsedTimer clock;
  clock.start();
  std::unique_ptr<JetImportWindow> window;
  QEventLoop loop;
  QTimer tick;
  tick.setInterval(timing.tick);
  const auto look = [&] {
    if (running.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
      loop.quit();
      return;
    }
    if (!window && clock.elapsed() >= timing.showWindowAfter.count()) {
      window = std::make_unique<JetImportWindow>();
      window->show();
    }
    if (window) window->SetProgress(done.load(std::memory_order_relaxed), total.load(std::memory_order_relaxed));
  };
  QObject::connect(&tick, &QTimer::timeout, &loop, look);
  tick.start();
  // The first look runs at once. If the conversion has already ended, its quit() comes before
  // exec() and would be lost, so exec() is skipped when the future is already ready.
  look();
  if (running.wait_for(std::chrono::seconds(0)) != std::future_status::ready) loop.exec();
  tick.stop();
  // The progress window closes before the result is taken.
  window.reset();
  return running.get();
}

std::optional<QString> ImportJetStoreAtStart(const QString& programDir, const std::string& password,
                                             const JetImportTiming& timing) {
  const store::JetImportPlan plan = store::PlanJetImport((programDir + QStringLiteral("/Files")).toStdString());
  if (plan.source == store::JetImportPlan::Source::kNone) return std::nullopt;
  // The child that converts is forked here, on the UI thread between
  // events, where no thread of the process holds a library's lock.
  store::JetImportProcess process(plan, password);
  const store::JetImportResult result = RunJetConversion(
      [&process](const store::JetProgress& progress) { return process.Finish(progress); }, timing);
  if (result.ok) return std::nullopt;
  return QStringLiteral("数据库连接失败!\n") + QString::fromStdString(result.cause);
}

}  // namespace marvolt
