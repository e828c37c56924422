// The two windows' forms: sizes, captions, controls at their places.
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include "updater/download_window.h"
#include "updater/updater_main_window.h"

using marvolt::updater::DownloadWindow;
using marvolt::updater::UpdaterMainWindow;

class UpdaterWindowsTest : public QObject {
  Q_OBJECT

 private slots:
  // The notes window's size, empty title and control geometry. SetNotes shows the text as given,
  // and one click on "更新" emits UpdateClicked once.
  void MainWindowForm() {
    UpdaterMainWindow window;
    QCOMPARE(window.size(), QSize(390, 350));
    QCOMPARE(window.windowTitle(), QString());
    auto* notes = window.findChild<QPlainTextEdit*>(QStringLiteral("编辑框1"));
    QVERIFY(notes);
    QCOMPARE(notes->geometry(), QRect(8, 16, 360, 216));
    auto* update = window.findChild<QPushButton*>(QStringLiteral("按钮1"));
    QVERIFY(update);
    QCOMPARE(update->text(), QStringLiteral("更新"));
    QCOMPARE(update->geometry(), QRect(104, 248, 144, 32));

    window.SetNotes(QStringLiteral("第4版：\n修正了若干问题"));
    QCOMPARE(notes->toPlainText(), QStringLiteral("第4版：\n修正了若干问题"));
    QSignalSpy clicked(&window, &UpdaterMainWindow::UpdateClicked);
    update->click();
    QCOMPARE(clicked.count(), 1);
  }

  void DownloadWindowForm() {
    DownloadWindow window;
    QCOMPARE(window.size(), QSize(380, 250));
    QCOMPARE(window.windowTitle(), QStringLiteral("自动更新"));
    // Looks controls up by object name; the UTF-8 literals carry the Chinese names.
    const auto control = [&](const char* name) { return window.findChild<QWidget*>(QString::fromUtf8(name)); };
    // Expected geometry for each of the six controls. 标签3 is 2 pixels high and is checked as a
    // horizontal-line frame.
    const struct {
      const char* name;
      QRect place;
    } places[] = {
        {"编辑框1", {15, 25, 345, 110}}, {"标签1", {10, 20, 355, 120}}, {"进度条1", {10, 145, 355, 25}},
        {"标签2", {10, 175, 230, 15}},   {"标签3", {68, 207, 200, 2}},  {"按钮1", {285, 185, 75, 25}},
    };
    for (const auto& p : places) {
      QVERIFY2(control(p.name), p.name);
      QCOMPARE(control(p.name)->geometry(), p.place);
    }
    QVERIFY(qobject_cast<QPlainTextEdit*>(control("编辑框1"))->toPlainText().isEmpty());
    QVERIFY(qobject_cast<QLabel*>(control("标签1"))->text().isEmpty());
    QCOMPARE(qobject_cast<QLabel*>(control("标签2"))->text(), QStringLiteral("-"));
    QCOMPARE(qobject_cast<QFrame*>(control("标签3"))->frameShape(), QFrame::HLine);
    QCOMPARE(qobject_cast<QPushButton*>(control("按钮1"))->text(), QStringLiteral("取消(&Q)"));
    auto* bar = qobject_cast<QProgressBar*>(control("进度条1"));
    QCOMPARE(bar->value(), 0);
    // The timer exists with a 500 ms interval but is not running after construction.
    auto* timer = window.findChild<QTimer*>(QStringLiteral("时钟1"));
    QVERIFY(timer);
    QCOMPARE(timer->interval(), 500);
    QVERIFY(!timer->isActive());

    // The bar shows what it can; the label takes the position shown.
    QCOMPARE(window.SetProgress(50), 50);
    QCOMPARE(window.SetProgress(130), 100);
    QCOMPARE(window.SetProgress(-3), 0);
  }

  // The cancel button and the close box each emit CancelRequested once. close() returns false and
  // the window stays visible.
  void CancelButtonAndCloseBoxBothAsk() {
    DownloadWindow window;
    window.show();
    QSignalSpy cancel(&window, &DownloadWindow::CancelRequested);
    window.findChild<QPushButton*>(QStringLiteral("按钮1"))->click();
    QCOMPARE(cancel.count(), 1);
    // The close box never closes the window itself.
    QVERIFY(!window.close());
    QCOMPARE(cancel.count(), 2);
    QVERIFY(window.isVisible());
  }
};

QTEST_MAIN(UpdaterWindowsTest)
#include "test_updater_windows.moc"
