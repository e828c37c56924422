#pragma once
// Acts on the AddPageWindow once it is shown modally: reads what it shows,
// fills it in and presses its button, or closes it.
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <memory>

namespace marvolt::testing {

struct PageWindowFields {
  QString title;
  QString address;
  QString note;
  QString button;
};

inline PageWindowFields ReadPageWindow(const QDialog& window) {
  return {window.findChild<QLineEdit*>(QStringLiteral("编辑框1"))->text(),
          window.findChild<QLineEdit*>(QStringLiteral("编辑框_网址"))->text(),
          window.findChild<QPlainTextEdit*>(QStringLiteral("编辑框备注"))->toPlainText(),
          window.findChild<QPushButton*>(QStringLiteral("按钮1"))->text()};
}

inline void FillPageWindow(QDialog& window, const QString& title, const QString& address, const QString& note) {
  window.findChild<QLineEdit*>(QStringLiteral("编辑框1"))->setText(title);
  window.findChild<QLineEdit*>(QStringLiteral("编辑框_网址"))->setText(address);
  window.findChild<QPlainTextEdit*>(QStringLiteral("编辑框备注"))->setPlainText(note);
}

inline void PressPageWindowButton(QDialog& window) { window.findChild<QPushButton*>(QStringLiteral("按钮1"))->click(); }

// Runs act on each AddPageWindow shown from now on, as long as the
// returned object lives; seen collects what each window showed on opening.
class PageWindowDriver {
 public:
  explicit PageWindowDriver(std::function<void(QDialog&)> act) : act_(std::move(act)) {
    QObject::connect(&poll_, &QTimer::timeout, [this] {
      auto* window = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (!window || window->objectName() != QStringLiteral("添加网页") || window == handled_) return;
      handled_ = window;
      seen.push_back(ReadPageWindow(*window));
      act_(*window);
    });
    poll_.start(5);
  }
  std::vector<PageWindowFields> seen;

 private:
  std::function<void(QDialog&)> act_;
  QTimer poll_;
  QPointer<QDialog> handled_;
};

}  // namespace marvolt::testing
