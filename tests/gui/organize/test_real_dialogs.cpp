// The real modal dialogs the commands ask through, answered by pressing
// their buttons from a timer while their loops run.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>
#include <functional>

#include "organize/qt_questions.h"

using namespace marvolt;

namespace {

// Runs action on the modal dialog once it is up.
void WhenModal(std::function<void(QWidget*)> action) {
  auto poll = std::make_shared<std::function<void()>>();
  *poll = [action, poll] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal->isVisible()) {
      action(modal);
    } else {
      QTimer::singleShot(10, *poll);
    }
  };
  QTimer::singleShot(10, *poll);
}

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
  void inputBox_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("expected");
    QTest::newRow("confirm") << "确认输入(&O)" << "新的名字";
    QTest::newRow("cancel") << "取消(&C)" << "";
    QTest::newRow("enter presses the default") << "" << "新的名字";
  }
  void inputBox() {
    QFETCH(QString, button);
    QFETCH(QString, expected);
    QString caption;
    QString prompt;
    QString initial;
    WhenModal([&](QWidget* dialog) {
      caption = dialog->windowTitle();
      prompt = dialog->findChild<QLabel*>()->text();
      auto* edit = dialog->findChild<QLineEdit*>();
      initial = edit->text();
      edit->setText(QStringLiteral("新的名字"));
      if (button.isEmpty()) {
        QTest::keyClick(edit, Qt::Key_Return);
      } else {
        ButtonWithText(dialog, button)->click();
      }
    });
    QtQuestions questions;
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
    QTest::newRow("closed") << uint(box::kOkCancel) << "" << box::kAnswerCancel;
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
};

QTEST_MAIN(RealDialogsTest)
#include "test_real_dialogs.moc"
