/*
 * Builds the captionless hotkey dialog by hand, fills it from the stored [热键] values and hands a
 * checked choice to HotkeyCommands. The constructor places three modifier boxes, a letter list and
 * two buttons at fixed spots, then calls Fill, which needs those widgets to exist. Confirm makes
 * sure a modifier and a letter are chosen, builds a HotkeyChoice from the boxes and passes it to
 * ApplyHotkey. The dialog accepts only when ApplyHotkey returns true, and cancelling rejects
 * without touching the hotkey or the settings.
 */
#include "desktop/hotkey_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

#include "desktop/hotkey_commands.h"
#include "organize/questions.h"
#include "platform/global_hotkey.h"
#include "settings/settings_file.h"

namespace marvolt::desktop {
namespace key = settings::key;

namespace {

// Gives a child its object name and fixed geometry in one step and returns the same pointer, so
// creating, naming and placing a widget fit in one expression.
template <typename T>
T* Named(T* widget, const char* name, QRect place) {
  widget->setObjectName(QString::fromUtf8(name));
  widget->setGeometry(place);
  return widget;
}

// Centred on the screen under the pointer: the main window may be hidden
// in the tray when the window is opened from there.
QPoint CentredOnPointerScreen(QSize size) {
  // Uses the pointer's screen first, then the primary one when the pointer is on no screen, and
  // the origin when there is no screen at all.
  const QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return {};
  // For a 277 x 176 dialog on an available area centred at (960, 520), the top-left corner is (960
  // - 138, 520 - 88) = (822, 432).
  return screen->availableGeometry().center() - QPoint(size.width() / 2, size.height() / 2);
}

}  // namespace

HotkeyWindow::HotkeyWindow(HotkeyCommands& commands, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), commands_(commands) {
  setObjectName(QStringLiteral("HotkeyWindow"));
  setWindowTitle(QStringLiteral("设置热键"));
  // The children sit at absolute coordinates, so the dialog keeps the one size they were laid out
  // for.
  setFixedSize(kWidth, kHeight);

  auto* group = Named(new QGroupBox(QStringLiteral("设置窗口热键"), this), "分组框1", QRect(8, 8, 248, 128));
  选择框1CTRL = Named(new QCheckBox(QStringLiteral("Ctrl"), group), "选择框1CTRL", QRect(15, 24, 56, 20));
  选择框2Shift = Named(new QCheckBox(QStringLiteral("Shift"), group), "选择框2Shift", QRect(15, 48, 56, 20));
  选择框3Alt = Named(new QCheckBox(QStringLiteral("Alt"), group), "选择框3Alt", QRect(15, 72, 56, 20));
  auto* plus = Named(new QLabel(QStringLiteral("+"), group), "标签1", QRect(80, 32, 16, 20));
  plus->setAlignment(Qt::AlignCenter);
  // Only the letters can be picked: a typed text could give a key code no
  // letter has.
  组合框1 = Named(new QComboBox(group), "组合框1", QRect(112, 32, 72, 20));
  按钮1 = Named(new QPushButton(QStringLiteral("确定"), group), "按钮1", QRect(24, 96, 40, 24));
  按钮2 = Named(new QPushButton(QStringLiteral("取消"), group), "按钮2", QRect(112, 96, 40, 24));
  // As the default button, 确定 is pressed by Enter in the dialog and so runs Confirm.
  按钮1->setDefault(true);
  connect(按钮1, &QPushButton::clicked, this, &HotkeyWindow::Confirm);
  connect(按钮2, &QPushButton::clicked, this, &QDialog::reject);

  Fill();
  move(CentredOnPointerScreen(size()));
}

void HotkeyWindow::Fill() {
  const SettingsFile& settings = commands_.Settings();
  const int letter = settings.ReadInt(key::kHotkeyLetter);
  const QString text = QString::fromStdString(settings.ReadText(key::kHotkeyText));
  // The ticks follow the stored text, not the stored bits.
  选择框3Alt->setChecked(text.contains(QLatin1String("ALT"), Qt::CaseInsensitive));
  选择框1CTRL->setChecked(text.contains(QLatin1String("CTRL"), Qt::CaseInsensitive));
  选择框2Shift->setChecked(text.contains(QLatin1String("SHIFT"), Qt::CaseInsensitive));
  // The list holds the 26 letters A to Z in order, so a letter's index is its code minus 'A'.
  for (char c = 'A'; c <= 'Z'; ++c) 组合框1->addItem(QString(QLatin1Char(c)));
  // 65 selects "A"; a code outside A to Z selects nothing.
  组合框1->setCurrentIndex(letter >= 'A' && letter <= 'Z' ? letter - 'A' : -1);
}

HotkeyChoice HotkeyWindow::Choice() const {
  HotkeyChoice choice;
  // The text is always built in the order Ctrl, Shift, Alt. For example, Alt and Ctrl ticked with
  // Q give kHotkeyControl | kHotkeyAlt, the text "Ctrl+Alt+Q" and key 81.
  if (选择框1CTRL->isChecked()) {
    choice.modifiers |= platform::kHotkeyControl;
    choice.text += QStringLiteral("Ctrl+");
  }
  if (选择框2Shift->isChecked()) {
    choice.modifiers |= platform::kHotkeyShift;
    choice.text += QStringLiteral("Shift+");
  }
  if (选择框3Alt->isChecked()) {
    choice.modifiers |= platform::kHotkeyAlt;
    choice.text += QStringLiteral("Alt+");
  }
  const QString letter = 组合框1->currentText();
  choice.text += letter;
  // The key is the letter's Unicode value, which for A to Z is the same code that Fill accepts
  // back from kHotkeyLetter.
  choice.key = letter.isEmpty() ? 0 : letter.at(0).unicode();
  return choice;
}

void HotkeyWindow::Confirm() {
  auto inform = [this](const char* text) {
    commands_.Ask().Message(QString::fromUtf8(text), QStringLiteral("信息："),
                            box::kOk | box::kIconInformation | box::kTaskModal);
  };
  // Both checks run before ApplyHotkey, which releases the old hotkey first, so an incomplete
  // choice leaves the registered hotkey in place.
  if (!选择框1CTRL->isChecked() && !选择框2Shift->isChecked() && !选择框3Alt->isChecked()) {
    inform("必须选择一个功能键。");
    return;
  }
  if (组合框1->currentText().isEmpty()) {
    inform("必须选择字符键。");
    return;
  }
  // After a failed registration the dialog stays open for another try; ApplyHotkey has already
  // told the user.
  if (commands_.ApplyHotkey(Choice())) accept();
}

void HotkeyWindow::paintEvent(QPaintEvent* event) {
  QDialog::paintEvent(event);
  // Without a caption the window needs an edge of its own.
  QPainter p(this);
  p.setPen(palette().color(QPalette::Mid));
  // The rectangle is shrunk by one pixel so the one-pixel pen draws the right and bottom edges
  // inside the widget.
  p.drawRect(rect().adjusted(0, 0, -1, -1));
}

}  // namespace marvolt::desktop
