#pragma once
// Drives windows that run their own nested event loops (menus, message
// boxes): each stage waits for its condition by polling from the event loop,
// so it runs inside whatever loop is active. A stage whose action opens a
// loop of its own arms the next stage first. A stage that times out closes
// every open menu and message box so the caller returns; so does a window
// still open a while after the last stage (both are reported as failures).
#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "skin/skin_menu.h"

namespace skintest {

inline void CloseLayerWindows() {
  const QList<QWidget*> popups = marvolt::skin::SkinMenu::OpenPopups();
  if (!popups.isEmpty()) popups.front()->close();
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->property("Ex_Wnd_Flags").toInt() == 3 && w->isVisible()) w->close();
  }
}

class Chain {
 public:
  Chain& When(const char* name, std::function<bool()> ready, std::function<void()> act, bool opensLoop = false) {
    stages_.push_back({name, std::move(ready), std::move(act), opensLoop});
    return *this;
  }
  Chain& Then(const char* name, std::function<void()> act, bool opensLoop = false) {
    return When(name, [] { return true; }, std::move(act), opensLoop);
  }
  void Start(int stageTimeoutMs = 5000) {
    timeoutMs_ = stageTimeoutMs;
    Arm(0);
  }
  bool Finished() const { return finished_; }
  QString Failure() const { return failure_; }
  // Every stage ran and nothing was left open or timed out.
  bool Ok() const { return finished_ && failure_.isEmpty(); }
  QString Report() const { return finished_ ? failure_ : QStringLiteral("unfinished; ") + failure_; }

 private:
  struct Stage {
    const char* name;
    std::function<bool()> ready;
    std::function<void()> act;
    bool opensLoop;
  };
  void Arm(size_t i) {
    if (i >= stages_.size()) {
      finished_ = true;
      Watch();
      return;
    }
    timers_.push_back(std::make_unique<QTimer>());
    QTimer* timer = timers_.back().get();
    auto since = std::make_shared<QElapsedTimer>();
    since->start();
    timer->setInterval(5);
    // The chain owns its timers: none outlives it.
    QObject::connect(timer, &QTimer::timeout, [this, i, timer, since] {
      if (!timer->isActive()) return;
      if (!stages_[i].ready()) {
        if (since->elapsed() > timeoutMs_) {
          timer->stop();
          failure_ = QStringLiteral("timed out waiting for: ") + QLatin1String(stages_[i].name);
          CloseLayerWindows();
        }
        return;
      }
      timer->stop();
      if (stages_[i].opensLoop) Arm(i + 1);
      stages_[i].act();
      if (!stages_[i].opensLoop) Arm(i + 1);
    });
    timer->start();
  }

  // Windows of the layer open when the chain ended must close on their own.
  void Watch() {
    QList<QPointer<QWidget>> open;
    for (QWidget* w : marvolt::skin::SkinMenu::OpenPopups()) open << w;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->property("Ex_Wnd_Flags").toInt() == 3 && w->isVisible()) open << w;
    }
    if (open.isEmpty()) return;
    timers_.push_back(std::make_unique<QTimer>());
    QTimer* watchdog = timers_.back().get();
    watchdog->setSingleShot(true);
    QObject::connect(watchdog, &QTimer::timeout, [this, open] {
      bool left = false;
      for (const auto& w : open) left = left || (w && w->isVisible());
      if (!left) return;
      failure_ = QStringLiteral("a window was left open after the last stage");
      CloseLayerWindows();
    });
    watchdog->start(timeoutMs_);
  }

  std::vector<Stage> stages_;
  std::vector<std::unique_ptr<QTimer>> timers_;
  int timeoutMs_ = 5000;
  bool finished_ = false;
  QString failure_;
};

}  // namespace skintest
