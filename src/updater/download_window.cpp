/*
 * Builds the fixed-size update window and turns both ways of dismissing it, the cancel button and
 * the close box, into one CancelRequested signal. Every widget is parented to the window, so Qt
 * deletes them with it. The setters only touch the bar, the status label and the text box. The 500
 * ms timer is created stopped, and the caller starts it through Timer().
 */
#include "updater/download_window.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

namespace marvolt::updater {

DownloadWindow::DownloadWindow() {
  setObjectName(QStringLiteral("DownloadWindow"));
  setWindowTitle(QStringLiteral("自动更新"));
  setFixedSize(380, 250);

  // The label sits 5 pixels outside the text box on every side: 10,20 at 355x120 against 15,25 at
  // 345x110.
  auto* frame = new QLabel(this);
  frame->setObjectName(QStringLiteral("标签1"));
  frame->setGeometry(10, 20, 355, 120);
  text_ = new QPlainTextEdit(this);
  text_->setObjectName(QStringLiteral("编辑框1"));
  text_->setGeometry(15, 25, 345, 110);
  text_->setReadOnly(true);
  bar_ = new QProgressBar(this);
  bar_->setObjectName(QStringLiteral("进度条1"));
  bar_->setGeometry(10, 145, 355, 25);
  bar_->setRange(0, 100);
  bar_->setValue(0);
  bar_->setTextVisible(false);
  status_ = new QLabel(QStringLiteral("-"), this);
  status_->setObjectName(QStringLiteral("标签2"));
  status_->setGeometry(10, 175, 230, 15);
  auto* line = new QFrame(this);
  line->setObjectName(QStringLiteral("标签3"));
  line->setGeometry(68, 207, 200, 2);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  cancel_ = new QPushButton(QStringLiteral("取消(&Q)"), this);
  cancel_->setObjectName(QStringLiteral("按钮1"));
  cancel_->setGeometry(285, 185, 75, 25);
  timer_ = new QTimer(this);
  timer_->setObjectName(QStringLiteral("时钟1"));
  timer_->setInterval(500);
  connect(cancel_, &QPushButton::clicked, this, &DownloadWindow::CancelRequested);
}

int DownloadWindow::SetProgress(int percent) {
  // Clamping keeps out-of-range input on the bar: 130 shows 100 and -5 shows 0, and the caller
  // learns the shown value from the return.
  bar_->setValue(std::clamp(percent, bar_->minimum(), bar_->maximum()));
  return bar_->value();
}

void DownloadWindow::SetStatus(const QString& text) { status_->setText(text); }

void DownloadWindow::ClearText() { text_->clear(); }

void DownloadWindow::closeEvent(QCloseEvent* event) {
  // Ignoring the event keeps the window open; whoever receives CancelRequested decides whether it
  // goes.
  event->ignore();
  emit CancelRequested();
}

}  // namespace marvolt::updater
