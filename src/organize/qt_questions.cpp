#include "organize/qt_questions.h"

#include <QApplication>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>

#include "widgets/input_box.h"

namespace marvolt {

namespace {
// Room the frame takes beside the caption: the window icon, the close
// button and the title bar's margins.
constexpr int kFrameRoomInLines = 7;
}  // namespace

Qt::WindowFlags DialogWindowFlags() {
  return Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
}

int CaptionWidth(const QWidget& box) {
  const QFontMetrics metrics(box.font());
  return metrics.horizontalAdvance(box.windowTitle()) + kFrameRoomInLines * metrics.height();
}

int QtQuestions::Message(const QString& text, const QString& caption, unsigned flags) {
  QMessageBox boxWidget;
  boxWidget.setWindowTitle(caption);
  boxWidget.setText(text);
  boxWidget.setWindowModality(Qt::ApplicationModal);
  // After the modality, which resets customised window hints.
  boxWidget.setWindowFlags(DialogWindowFlags());
  if (flags & box::kSystemModal) boxWidget.setWindowFlag(Qt::WindowStaysOnTopHint, true);
  // The box sizes itself to its layout: a row as wide as the caption needs
  // keeps the caption whole.
  if (auto* grid = qobject_cast<QGridLayout*>(boxWidget.layout())) {
    grid->addItem(new QSpacerItem(CaptionWidth(boxWidget), 0, QSizePolicy::Fixed, QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());
  }
  switch (flags & 0xF0) {
    case box::kIconStop: boxWidget.setIcon(QMessageBox::Critical); break;
    case box::kIconQuestion: boxWidget.setIcon(QMessageBox::Question); break;
    case box::kIconExclamation: boxWidget.setIcon(QMessageBox::Warning); break;
    case box::kIconInformation: boxWidget.setIcon(QMessageBox::Information); break;
    default: break;
  }
  struct Choice {
    QMessageBox::StandardButton button;
    const char* text;
    int answer;
  };
  std::vector<Choice> choices;
  switch (flags & 0xF) {
    case box::kOkCancel:
      choices = {{QMessageBox::Ok, "确定", box::kAnswerOk}, {QMessageBox::Cancel, "取消", box::kAnswerCancel}};
      break;
    case box::kYesNo:
      choices = {{QMessageBox::Yes, "是(&Y)", box::kAnswerYes}, {QMessageBox::No, "否(&N)", box::kAnswerNo}};
      break;
    default:
      choices = {{QMessageBox::Ok, "确定", box::kAnswerOk}};
      break;
  }
  QMessageBox::StandardButtons buttons;
  for (const Choice& c : choices) buttons |= c.button;
  boxWidget.setStandardButtons(buttons);
  for (const Choice& c : choices) boxWidget.button(c.button)->setText(QString::fromUtf8(c.text));
  boxWidget.setDefaultButton(choices.front().button);
  // Closing the box counts as the button that cancels, as the system does.
  boxWidget.setEscapeButton(choices.back().button);
  const auto pressed = static_cast<QMessageBox::StandardButton>(boxWidget.exec());
  for (const Choice& c : choices) {
    if (c.button == pressed) return c.answer;
  }
  return choices.back().answer;
}

QString QtQuestions::InputText(const QString& prompt, const QString& initial) { return widgets::InputBox(prompt, initial); }

QString QtQuestions::ChooseFile(const QString& title, const QString& filter) {
  return QFileDialog::getOpenFileName(QApplication::activeWindow(), title, QString(), filter);
}

}  // namespace marvolt
