// The marker and the item list under a real X server, driven by xdotool:
// the marker's pointer shows beyond its window while it is dragged and the
// release is reported wherever it happens; a real drag of files from another
// program ends in the list's Dropped signal with the files in order.
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "cursor_image.h"
#include "widgets/item_list.h"
#include "widgets/page_marker.h"
#include "xdotool_driver.h"

using marvolt::testing::CurrentCursorImage;
using marvolt::widgets::DroppedObjects;
using marvolt::widgets::ItemList;
using marvolt::widgets::PageMarker;

using marvolt::testing::MoveInSteps;
using marvolt::testing::Xdotool;

namespace {

QString Num(int v) { return QString::number(v); }

QPoint Centre(const QWidget& widget) { return widget.mapToGlobal(widget.rect().center()); }

QPoint PointerPosition() {
  // "x:12 y:34 screen:0 window:..."
  const QStringList parts = Xdotool({QStringLiteral("getmouselocation")}).split(QLatin1Char(' '));
  if (parts.size() < 2) return {};
  return {parts[0].mid(2).toInt(), parts[1].mid(2).toInt()};
}

}  // namespace

class RealPointerTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) QSKIP("needs an X server");
  }

  void markerPointerShowsBeyondItsWindow() {
    QWidget window;
    window.setGeometry(100, 100, 200, 120);
    PageMarker marker(&window);
    marker.setGeometry(13, 40, 34, 34);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSignalSpy over(&marker, &PageMarker::DraggedOver);
    QSignalSpy released(&marker, &PageMarker::Released);
    const QImage markerImage =
        PageMarker::MarkerImage().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);

    const QPoint press = Centre(marker);
    Xdotool({QStringLiteral("mousemove"), Num(press.x()), Num(press.y()), QStringLiteral("mousedown"),
             QStringLiteral("1")});
    QTRY_VERIFY(marker.Dragging());
    QTRY_COMPARE(CurrentCursorImage(), markerImage);

    // Far off the window: the moves still come, and the pointer is still
    // the marker.
    const QPoint away(900, 600);
    Xdotool(QStringList{} << MoveInSteps(press, away, 8));
    QTRY_VERIFY(!over.isEmpty() && over.last().at(0).toPoint() == away);
    QCOMPARE(CurrentCursorImage(), markerImage);
    QVERIFY(marker.pixmap().isNull());

    Xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    QTRY_COMPARE(released.count(), 1);
    QCOMPARE(released.at(0).at(0).toPoint(), away);
    QVERIFY(!marker.Dragging());
    QCOMPARE(marker.pixmap().toImage(), PageMarker::MarkerImage().toImage());

    // Back over the box: the hand, no longer the marker.
    Xdotool({QStringLiteral("mousemove"), Num(press.x()), Num(press.y())});
    QTRY_COMPARE(PointerPosition(), press);
    QTRY_VERIFY(CurrentCursorImage() != markerImage);
    QCOMPARE(marker.cursor().shape(), Qt::PointingHandCursor);
  }

  // Another program drags three files onto the list through the X server.
  void listTakesARealDragOfFiles() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QStringList files{dir.filePath(QStringLiteral("报告 一.txt")), dir.filePath(QStringLiteral("b c.sh")),
                            dir.filePath(QStringLiteral("a.exe"))};
    for (const QString& file : files) {
      QFile f(file);
      QVERIFY(f.open(QIODevice::WriteOnly));
    }
    ItemList list;
    list.setGeometry(100, 100, 208, 336);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QSignalSpy dropped(&list, &ItemList::Dropped);

    QProcess source;
    source.start(QStringLiteral(DRAG_SOURCE_PATH), QStringList{QStringLiteral("--at"), QStringLiteral("700,100")} + files);
    QVERIFY(source.waitForStarted());
    QString sourceWindow;
    QTRY_VERIFY_WITH_TIMEOUT(
        !(sourceWindow = Xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                  QStringLiteral("marvolt drag source")}))
             .isEmpty(),
        15000);
    const QPoint from(700 + 80, 100 + 50);
    const QPoint to = Centre(list);
    // The drop needs this process's event loop: xdotool runs beside it.
    QProcess hand;
    hand.start(QStringLiteral("xdotool"), QStringList{QStringLiteral("mousemove"), Num(from.x()), Num(from.y()),
                                                      QStringLiteral("sleep"), QStringLiteral("0.3"),
                                                      QStringLiteral("mousedown"), QStringLiteral("1"),
                                                      QStringLiteral("sleep"), QStringLiteral("0.3")}
                                              << MoveInSteps(from, to, 20)
                                              << QStringList{QStringLiteral("sleep"), QStringLiteral("0.5"),
                                                             QStringLiteral("mouseup"), QStringLiteral("1")});
    QVERIFY(hand.waitForStarted());
    QTRY_COMPARE_WITH_TIMEOUT(dropped.count(), 1, 20000);
    QCOMPARE(dropped.at(0).at(0).value<DroppedObjects>().paths, files);
    // The source saw its files taken as a copy, never a move.
    QByteArray taken;
    QTRY_VERIFY_WITH_TIMEOUT((taken += source.readAllStandardOutput()).contains('\n'), 10000);
    QCOMPARE(taken.trimmed(), QByteArray("copy"));
    QTRY_COMPARE_WITH_TIMEOUT(hand.state(), QProcess::NotRunning, 10000);
    source.kill();
    source.waitForFinished(3000);
  }
};

QTEST_MAIN(RealPointerTest)
#include "test_real_pointer.moc"
