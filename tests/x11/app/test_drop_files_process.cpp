// Files dragged from another program onto the real organizer's item list
// through the X server's drag and drop become items of the current section,
// in drop order, as the store file shows once the organizer has closed.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "close_request.h"
#include "hotkey_settings.h"
#include "store_fixture.h"
#include "xdotool_driver.h"

using namespace marvolt::testing;

namespace {

QString Num(int v) { return QString::number(v); }

std::vector<std::string> SectionItems(const QString& store) {
  return ReadRows(store.toStdString(),
                  "select * from 项目表 where 分类名='常用' and 栏目名='网站' order by 位置标识",
                  {"项目名", "项目路径", "项目备注", "位置标识"});
}

}  // namespace

class DropFilesProcessTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) QSKIP("needs an X server");
  }

  void threeDroppedFilesBecomeItemsInDropOrder() {
    QTemporaryDir program;
    QVERIFY(program.isValid());
    QVERIFY(QDir(program.path()).mkpath(QStringLiteral("Files")));
    QVERIFY(AddTestHotkey(program.path()));
    const QString exe = program.filePath(QStringLiteral("organizer"));
    QVERIFY(QFile::copy(QStringLiteral(ORGANIZER_PATH), exe));
    const QString store = program.filePath(QStringLiteral("Files/kv.dit"));
    StoreContent content;
    content.categories = {"常用"};
    content.sections = {{"常用", "网站", 1}};
    QVERIFY(WriteStore(program.filePath(QStringLiteral("Files/kv.bak")).toStdString(), content));

    QTemporaryDir dropped;
    QVERIFY(dropped.isValid());
    const QStringList files{dropped.filePath(QStringLiteral("报告 一.txt")),
                            dropped.filePath(QStringLiteral("tool.sh")),
                            dropped.filePath(QStringLiteral("a b.tar.gz"))};
    for (const QString& file : files) {
      QFile f(file);
      QVERIFY(f.open(QIODevice::WriteOnly));
    }

    QProcess organizer;
    organizer.setWorkingDirectory(program.path());
    organizer.start(exe, {});
    QVERIFY(organizer.waitForStarted());
    const QString window = WaitForWindow({QStringLiteral("--classname"), QStringLiteral("kavrin")});
    QVERIFY2(!window.isEmpty(), "the main window did not appear");
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(store), 10000);
    QTest::qWait(1500);  // the creation sequence has its own waits

    // The source (160 x 100) beside the organizer, on the side with room.
    const QRect frame = WindowGeometry(window);
    QVERIFY(frame.isValid());
    const QPoint sourceAt(frame.left() >= 220 ? frame.left() - 200 : frame.right() + 40, frame.top() + 50);
    QProcess source;
    source.start(QStringLiteral(DRAG_SOURCE_PATH),
                 QStringList{QStringLiteral("--at"), Num(sourceAt.x()) + QLatin1Char(',') + Num(sourceAt.y())} + files);
    QVERIFY(source.waitForStarted());
    QVERIFY2(!WaitForWindow({QStringLiteral("--name"), QStringLiteral("marvolt drag source")}).isEmpty(),
             "the drag source did not appear");
    // The middle of the window lies in the item list, below the open
    // section's header.
    QProcess hand;
    hand.start(QStringLiteral("xdotool"), DragGesture(sourceAt + QPoint(80, 50), frame.center(), QStringLiteral("0.5")));
    QVERIFY(hand.waitForStarted());
    QVERIFY(hand.waitForFinished(20000));

    // The list took the files as a copy.
    QByteArray taken;
    QTRY_VERIFY_WITH_TIMEOUT((taken += source.readAllStandardOutput()).contains('\n'), 10000);
    QCOMPARE(taken.trimmed(), QByteArray("copy"));

    // The items are stored while the organizer runs; wait for them, then
    // close it and read the file it leaves.
    QTRY_VERIFY_WITH_TIMEOUT(SectionItems(store).size() == 3, 15000);
    QVERIFY(SendDeleteWindow(window));
    QVERIFY(organizer.waitForFinished(15000));
    QCOMPARE(organizer.exitCode(), 0);
    source.kill();
    source.waitForFinished(3000);

    const std::vector<std::string> expected{
        "报告 一|" + files[0].toStdString() + "|无|1",
        "tool|" + files[1].toStdString() + "|无|2",
        "a b.tar|" + files[2].toStdString() + "|无|3",
    };
    QCOMPARE(SectionItems(store), expected);
  }
};

QTEST_MAIN(DropFilesProcessTest)
#include "test_drop_files_process.moc"
