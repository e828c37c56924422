/*
 * Lays out a fixed 320 by 110 window, centred on the primary screen's free area, with a caption, a
 * progress bar without text and a count line. SetProgress updates the bar and the count together,
 * and the user cannot close the window.
 */
#include "app/jet_import_window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <algorithm>

namespace marvolt {

JetImportWindow::JetImportWindow()
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("JetImportWindow"));
  setWindowTitle(QStringLiteral("Marvolt"));
  setFixedSize(320, 110);
  auto* text = new QLabel(QStringLiteral("正在转换旧数据…"), this);
  text->setObjectName(QStringLiteral("标签1"));
  text->setGeometry(16, 14, 288, 20);
  bar_ = new QProgressBar(this);
  bar_->setObjectName(QStringLiteral("进度条1"));
  bar_->setGeometry(16, 42, 288, 22);
  // A range of 0..1 with value 0 shows an empty bar until the first progress arrives.
  bar_->setRange(0, 1);
  bar_->setValue(0);
  bar_->setTextVisible(false);
  count_ = new QLabel(this);
  count_->setObjectName(QStringLiteral("标签2"));
  count_->setGeometry(16, 72, 288, 20);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    move(screen->availableGeometry().center() - rect().center());
  }
}

void JetImportWindow::SetProgress(std::int64_t done, std::int64_t total) {
  // The bar works in ints; a store never holds that many rows, but a damaged
  // count must not wrap.
  const auto clamp = [](std::int64_t n) { return static_cast<int>(std::clamp<std::int64_t>(n, 0, 1 << 30)); };
  // Example: total 0 gives a range of 0..1. Done 7 of total 5 gives min(7, 5) = 5, a full bar,
  // while the text still shows the raw "7 / 5".
  bar_->setRange(0, std::max(1, clamp(total)));
  bar_->setValue(std::min(clamp(done), bar_->maximum()));
  count_->setText(QStringLiteral("已转换 %1 / %2 行").arg(done).arg(total));
}

void JetImportWindow::closeEvent(QCloseEvent* event) { event->ignore(); }

}  // namespace marvolt
