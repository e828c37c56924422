/*
 * Builds and runs a modal one-line input dialog on the stack: a word-wrapped prompt, a line edit
 * prefilled with the initial text, and a default button and a cancel button wired to accept and
 * reject. exec blocks until a button or the close button ends the dialog, and only an accepted
 * dialog hands back the edit's text.
 */
#include "widgets/input_box.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace marvolt::widgets {

QString InputBox(const QString& prompt, const QString& initial) {
  QDialog dialog;
  dialog.setObjectName(QStringLiteral("InputBox"));
  dialog.setWindowTitle(QStringLiteral("请输入："));
  dialog.setWindowModality(Qt::ApplicationModal);
  // A title and a close button from the window manager, nothing more (set
  // after the modality, which resets customised hints).
  dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                        Qt::WindowStaysOnTopHint);
  dialog.setMinimumWidth(320);

  auto* label = new QLabel(prompt, &dialog);
  label->setWordWrap(true);
  auto* edit = new QLineEdit(initial, &dialog);
  // With all of it selected, the first keystroke replaces the initial text instead of adding to
  // it.
  edit->selectAll();
  auto* ok = new QPushButton(QStringLiteral("确认输入(&O)"), &dialog);
  auto* cancel = new QPushButton(QStringLiteral("取消(&C)"), &dialog);
  ok->setDefault(true);
  QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
  QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(label);
  layout->addWidget(edit);
  layout->addLayout(buttons);

  // Cancel, Escape and the close button all reject, so each of them gives an empty QString; an
  // accepted empty edit gives one too, so the caller cannot tell the two apart.
  if (dialog.exec() != QDialog::Accepted) return QString();
  return edit->text();
}

}  // namespace marvolt::widgets
