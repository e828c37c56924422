#pragma once
// A window picker that answers from a script and records where it looked.
#include <QList>
#include <QPoint>
#include <deque>

#include "platform/page_picker.h"

namespace marvolt::testing {

class ScriptedPicker : public platform::PagePicker {
 public:
  platform::PickedWindow PickAt(const QPoint& globalPos) override {
    asked.append(globalPos);
    if (answers.empty()) return {};
    platform::PickedWindow answer = answers.front();
    if (answers.size() > 1) answers.pop_front();
    return answer;
  }
  static platform::PickedWindow Page(const QString& title, const QString& address) {
    return {platform::PickedWindow::Kind::Page, title, address};
  }
  static platform::PickedWindow Window(const QString& title) {
    return {platform::PickedWindow::Kind::Window, title, {}};
  }
  // The last answer repeats.
  std::deque<platform::PickedWindow> answers;
  QList<QPoint> asked;
};

}  // namespace marvolt::testing
