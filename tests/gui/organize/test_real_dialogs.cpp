// The real modal dialogs the commands ask through, answered by pressing
// their buttons from a timer while their loops run.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>
#include <functional>

#include "app/about_window.h"
#include "organize/qt_questions.h"

using namespace marvolt;

namespace {

// Runs action on the modal dialog once it is up.
void WhenModal(std::function<void(QWidget*)> action) {
  // The poll function lives behind a shared pointer so the lambda can capture that pointer and
  // schedule a copy of itself again. A plain local would be gone once WhenModal returns.
  auto poll = std::make_shared<std::function<void()>>();
  *poll = [action, poll] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal->isVisible()) {
      action(modal);
    } else {
      // No visible modal widget yet, so the check runs again 10 ms later. Timers keep firing
      // inside a dialog's own event loop, so these retries run while the call that opened the
      // dialog is still blocked.
      QTimer::singleShot(10, *poll);
    }
  };
  // The first check is only scheduled, not run, because WhenModal is called before the dialog
  // exists. It fires once an event loop spins, which here is the dialog's own.
  QTimer::singleShot(10, *poll);
}

// A dialog gets a title and a close button from the window manager, no
// minimise or maximise button: the hints are customised, or the window
// manager adds its defaults.
bool IsPlainDialog(Qt::WindowFlags flags) {
  // The window type must be exactly Qt::Dialog. CustomizeWindowHint must be set so that only the
  // title and close hints apply. Both minimise and maximise hints must be clear.
  return (flags & Qt::WindowType_Mask) == Qt::Dialog && (flags & Qt::CustomizeWindowHint) &&
         (flags & Qt::WindowTitleHint) &&
         (flags & Qt::WindowCloseButtonHint) && !(flags & Qt::WindowMinimizeButtonHint) &&
         !(flags & Qt::WindowMaximizeButtonHint);
}

// Matches the whole text, mnemonic marker included, so callers pass texts such as 取消(&C). Returns
// the first match, or nullptr when no button has that text.
QPushButton* ButtonWithText(QWidget* dialog, const QString& text) {
  for (QPushButton* b : dialog->findChildren<QPushButton*>()) {
    if (b->text() == text) return b;
  }
  return nullptr;
}

}  // namespace

class RealDialogsTest : public QObject {
  Q_OBJECT

 private slots:
  // Each row gives the button to click and the string InputText should return. An empty button
  // means Return is pressed in the line edit instead.
  void inputBox_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("expected");
    QTest::newRow("confirm") << "确认输入(&O)" << "新的名字";
    // Cancel yields an empty string even though the handler has already typed a new name into the
    // edit.
    QTest::newRow("cancel") << "取消(&C)" << "";
    // Return in the line edit triggers the dialog's default button, which gives the same result as
    // the confirm row.
    QTest::newRow("enter presses the default") << "" << "新的名字";
  }
  void inputBox() {
    QFETCH(QString, button);
    QFETCH(QString, expected);
    QString caption;
    QString prompt;
    QString initial;
    // Armed before InputText, which blocks in the dialog's loop until a button closes it. The
    // captured strings are only compared after it returns.
    WhenModal([&](QWidget* dialog) {
      caption = dialog->windowTitle();
      prompt = dialog->findChild<QLabel*>()->text();
      auto* edit = dialog->findChild<QLineEdit*>();
      initial = edit->text();
      // The edit is changed before any button is pressed, so the confirm rows prove the typed text
      // is returned and the cancel row proves it is dropped.
      edit->setText(QStringLiteral("新的名字"));
      if (button.isEmpty()) {
        QTest::keyClick(edit, Qt::Key_Return);
      } else {
        ButtonWithText(dialog, button)->click();
      }
    });
    QtQuestions questions;
    // The first argument becomes the label's prompt and the second the edit's initial text. The
    // caption checked below does not come from either argument.
    QCOMPARE(questions.InputText(QStringLiteral("输入分类名称："), QStringLiteral("分类4")), expected);
    QCOMPARE(caption, QStringLiteral("请输入："));
    QCOMPARE(prompt, QStringLiteral("输入分类名称："));
    QCOMPARE(initial, QStringLiteral("分类4"));
  }

  void messageBoxAnswers_data() {
    QTest::addColumn<uint>("flags");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("answer");
    QTest::newRow("OK") << uint(box::kOk) << "确定" << box::kAnswerOk;
    QTest::newRow("OK of OK/Cancel") << uint(box::kOkCancel) << "确定" << box::kAnswerOk;
    QTest::newRow("Cancel") << uint(box::kOkCancel) << "取消" << box::kAnswerCancel;
    // Escape closes an OK/Cancel box and is reported as Cancel.
    QTest::newRow("closed") << uint(box::kOkCancel) << "" << box::kAnswerCancel;
    // Button set and icon are combined in one flags value. The Yes/No buttons carry mnemonics,
    // unlike 确定 and 取消.
    QTest::newRow("No") << uint(box::kYesNo | box::kIconExclamation) << "否(&N)" << box::kAnswerNo;
  }
  void messageBoxAnswers() {
    QFETCH(uint, flags);
    QFETCH(QString, button);
    QFETCH(int, answer);
    QString caption;
    QString text;
    WhenModal([&](QWidget* dialog) {
      caption = dialog->windowTitle();
      // The active modal widget is treated as the QMessageBox that Message shows.
      text = static_cast<QMessageBox*>(dialog)->text();
      if (button.isEmpty()) {
        QTest::keyClick(dialog, Qt::Key_Escape);
      } else {
        ButtonWithText(dialog, button)->click();
      }
    });
    QtQuestions questions;
    QCOMPARE(questions.Message(QStringLiteral("分类名重复!"), QStringLiteral("信息："), flags), answer);
    QCOMPARE(caption, QStringLiteral("信息："));
    QCOMPARE(text, QStringLiteral("分类名重复!"));
  }

  // A box with a short text is still wide enough for its whole caption.
  void plainDialogsKeepTheirCaptionAndHaveNoMinMax() {
    Qt::WindowFlags boxFlags;
    int boxWidth = 0;
    int captionWidth = 0;
    WhenModal([&](QWidget* dialog) {
      boxFlags = dialog->windowFlags();
      boxWidth = dialog->width();
      // Measured while the box is up, before the click closes it.
      captionWidth = CaptionWidth(*dialog);
      ButtonWithText(dialog, QStringLiteral("确定"))->click();
    });
    QtQuestions questions;
    // The one-character text keeps the box narrow, so the width check below depends on the caption
    // alone.
    QCOMPARE(questions.Message(QStringLiteral("好"), QStringLiteral("信息："), box::kOk), box::kAnswerOk);
    // On failure the flags are printed in hex.
    QVERIFY2(IsPlainDialog(boxFlags), qPrintable(QString::number(int(boxFlags), 16)));
    QVERIFY2(boxWidth >= captionWidth, qPrintable(QStringLiteral("%1 < %2").arg(boxWidth).arg(captionWidth)));

    Qt::WindowFlags inputFlags;
    WhenModal([&](QWidget* dialog) {
      inputFlags = dialog->windowFlags();
      ButtonWithText(dialog, QStringLiteral("取消(&C)"))->click();
    });
    // Only the window flags matter here. The cancelled result is not checked.
    questions.InputText(QStringLiteral("输入分类名称："), QString());
    QVERIFY(IsPlainDialog(inputFlags));

    // Checked without being shown, since the flags must already be set when it is constructed.
    AboutWindow about;
    QVERIFY(IsPlainDialog(about.windowFlags()));
  }
};

// QTEST_MAIN builds the QApplication that the dialogs, timers and activeModalWidget need.
QTEST_MAIN(RealDialogsTest)
#include "test_real_dialogs.moc"
