/*
 * Shows a modal message box described by bit flags and maps the pressed button to an answer code.
 */
#include <QMessageBox>
#include <QPushButton>

#include "updater/updater_questions.h"

namespace marvolt::updater {

int QtUpdaterQuestions::Message(const QString& text, unsigned flags) {
  QMessageBox message;
  message.setWindowTitle(QString());
  message.setText(text);
  message.setWindowModality(Qt::ApplicationModal);
  // The high nibble picks the icon and the low nibble the buttons; any other icon value shows
  // none.
  switch (flags & 0xF0) {
    case box::kIconExclamation: message.setIcon(QMessageBox::Warning); break;
    case box::kIconInformation: message.setIcon(QMessageBox::Information); break;
    default: break;
  }
  if ((flags & 0xF) == box::kYesNo) {
    QPushButton* yes = message.addButton(QStringLiteral("是(&Y)"), QMessageBox::YesRole);
    QPushButton* no = message.addButton(QStringLiteral("否(&N)"), QMessageBox::NoRole);
    message.setDefaultButton(yes);
    message.setEscapeButton(no);  // closing the box counts as No
    message.exec();
    return message.clickedButton() == yes ? box::kAnswerYes : box::kAnswerNo;
  }
  QPushButton* ok = message.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
  message.setDefaultButton(ok);
  message.setEscapeButton(ok);
  message.exec();
  // A box without Yes/No has only OK, so every way out, Escape included, answers OK.
  return box::kAnswerOk;
}

}  // namespace marvolt::updater
