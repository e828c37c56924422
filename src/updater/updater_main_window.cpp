/*
 * Builds the fixed-size start-up window: a read-only text box for the release notes and one button
 * whose click is passed on as UpdateClicked.
 */
#include "updater/updater_main_window.h"

#include <QPlainTextEdit>
#include <QPushButton>

namespace marvolt::updater {

UpdaterMainWindow::UpdaterMainWindow() {
  setObjectName(QStringLiteral("UpdaterMainWindow"));
  setWindowTitle(QString());
  setFixedSize(390, 350);
  notes_ = new QPlainTextEdit(this);
  notes_->setObjectName(QStringLiteral("编辑框1"));
  notes_->setGeometry(8, 16, 360, 216);
  notes_->setReadOnly(true);
  update_ = new QPushButton(QStringLiteral("更新"), this);
  update_->setObjectName(QStringLiteral("按钮1"));
  update_->setGeometry(104, 248, 144, 32);
  // Signal to signal, so UpdateFlow sees every click of the button without knowing it exists.
  connect(update_, &QPushButton::clicked, this, &UpdaterMainWindow::UpdateClicked);
}

void UpdaterMainWindow::SetNotes(const QString& notes) { notes_->setPlainText(notes); }

}  // namespace marvolt::updater
