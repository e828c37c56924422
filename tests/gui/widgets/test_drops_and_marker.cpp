// What a drop brings (files in order, browser links with titles), the item
// list taking drops through the events a real drag sends its viewport, and
// the page marker's press, drag and release.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "widgets/dropped_objects.h"
#include "widgets/item_list.h"
#include "widgets/page_marker.h"

using marvolt::widgets::DroppedLink;
using marvolt::widgets::DroppedObjects;
using marvolt::widgets::ItemList;
using marvolt::widgets::PageMarker;

namespace {

using Formats = QList<QPair<QString, QByteArray>>;

// Copies the string's UTF-16 code units as raw bytes, two bytes per unit and no terminator. For
// example, "A\nB" has 3 units and gives 6 bytes. The text/x-moz-url rows are built this way, each
// as an address line followed by its title line.
QByteArray Utf16(const QString& text) {
  return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

// Puts each (format, bytes) pair into a fresh QMimeData as given. It is returned by pointer so
// readDrop can pass the same object to both ReadDrop and CanTake.
std::unique_ptr<QMimeData> Mime(const Formats& formats) {
  auto data = std::make_unique<QMimeData>();
  for (const auto& [format, bytes] : formats) data->setData(format, bytes);
  return data;
}

// Splits the links into two parallel lists so that a row can compare addresses and titles
// separately; entry i of each belongs to the same link.
QStringList Addresses(const QList<DroppedLink>& links) {
  QStringList out;
  for (const DroppedLink& link : links) out.append(link.address);
  return out;
}

QStringList Titles(const QList<DroppedLink>& links) {
  QStringList out;
  for (const DroppedLink& link : links) out.append(link.title);
  return out;
}

}  // namespace

// Each slot builds its own widgets and mime data, so no state passes from one slot to the next.
class DropsAndMarkerTest : public QObject {
  Q_OBJECT

 private slots:
  // Each row gives the formats a drop carries and the paths, link addresses and titles that
  // ReadDrop is expected to produce. The lists are compared whole, so order and count matter. The
  // titles list runs parallel to the addresses, and "" stands for a link without a title.
  void readDrop_data() {
    QTest::addColumn<Formats>("formats");
    QTest::addColumn<QStringList>("paths");
    QTest::addColumn<QStringList>("addresses");
    QTest::addColumn<QStringList>("titles");
    const QString list = QStringLiteral("text/uri-list");
    const QString moz = QStringLiteral("text/x-moz-url");

    QTest::newRow("space, Chinese and escapes decoded")
        << Formats{{list, "file:///home/u/My%20Docs/%E6%8A%A5%E5%91%8A%20v2.txt\r\n"}}
        << QStringList{QStringLiteral("/home/u/My Docs/报告 v2.txt")} << QStringList{} << QStringList{};
    QTest::newRow("unescaped UTF-8 and a percent sign")
        << Formats{{list, QStringLiteral("file:///tmp/工具/100%25 done.sh\r\n").toUtf8()}}
        << QStringList{QStringLiteral("/tmp/工具/100% done.sh")} << QStringList{} << QStringList{};
    // The line starting with "#" is expected to vanish. The three paths are expected in the order
    // the list gives them, not sorted.
    QTest::newRow("three files in drop order, comment skipped")
        << Formats{{list, "# from a file manager\r\nfile:///z/c.txt\r\nfile:///a/b.exe\r\nfile:///m/a.lnk\r\n"}}
        << QStringList{"/z/c.txt", "/a/b.exe", "/m/a.lnk"} << QStringList{} << QStringList{};
    QTest::newRow("folder without its final slash")
        << Formats{{list, "file:///home/u/Data/\r\n"}} << QStringList{"/home/u/Data"} << QStringList{}
        << QStringList{};
    // Once the URL list holds a file, both web addresses are expected to be dropped: the one in
    // the list and the one in the browser pair.
    QTest::newRow("files win over web addresses")
        << Formats{{list, "https://example.com/\r\nfile:///tmp/a.txt\r\n"},
                   {moz, Utf16(QStringLiteral("https://example.com/\nExample"))}}
        << QStringList{"/tmp/a.txt"} << QStringList{} << QStringList{};
    QTest::newRow("browser link with its title")
        << Formats{{moz, Utf16(QStringLiteral("https://example.com/新闻?id=1\n新闻 首页"))}} << QStringList{}
        << QStringList{QStringLiteral("https://example.com/新闻?id=1")} << QStringList{QStringLiteral("新闻 首页")};
    // The byte order mark must not end up in the first address. After it, the lines alternate
    // address, title, address, title.
    QTest::newRow("two browser links with a byte order mark")
        << Formats{{moz, "\xFF\xFE" + Utf16(QStringLiteral("http://a.example/\nA\nhttp://b.example/\nB"))}}
        << QStringList{} << QStringList{"http://a.example/", "http://b.example/"} << QStringList{"A", "B"};
    // The address comes from the URL list, and its title comes from the browser pair with the same
    // address.
    QTest::newRow("URL list titled from the browser's pairs")
        << Formats{{list, "https://example.com/x\r\n"}, {moz, Utf16(QStringLiteral("https://example.com/x\nX page"))}}
        << QStringList{} << QStringList{"https://example.com/x"} << QStringList{"X page"};
    QTest::newRow("https URL list without a title")
        << Formats{{list, "https://a.example/\r\nhttps://b.example/p\r\n"}} << QStringList{}
        << QStringList{"https://a.example/", "https://b.example/p"} << QStringList{"", ""};
    // The title is the link text with its entity decoded. Here the plain text is only the address,
    // so it adds nothing.
    QTest::newRow("one URL titled by its HTML link text")
        << Formats{{list, "https://example.com/\r\n"},
                   {"text/html", "<meta charset='utf-8'><a href=\"https://example.com/\">示例 &amp; 网站</a>"},
                   {"text/plain", "https://example.com/"}}
        << QStringList{} << QStringList{"https://example.com/"} << QStringList{QStringLiteral("示例 & 网站")};
    QTest::newRow("one URL whose plain text is only itself")
        << Formats{{list, "https://example.com/\r\n"}, {"text/plain", "https://example.com/"}} << QStringList{}
        << QStringList{"https://example.com/"} << QStringList{""};
    // With no URL list and no browser pair, the row expects no paths or links, so CanTake must be
    // false too.
    QTest::newRow("plain text gives nothing")
        << Formats{{"text/plain", "https://example.com/"}} << QStringList{} << QStringList{} << QStringList{};
    // Only the schemes that the accepting rows use (file, http, https) are expected through;
    // mailto, ftp and javascript give nothing.
    QTest::newRow("other schemes give nothing")
        << Formats{{list, "mailto:a@example.com\r\nftp://example.com/f\r\njavascript:alert(1)\r\n"}} << QStringList{}
        << QStringList{} << QStringList{};
    QTest::newRow("image data gives nothing")
        << Formats{{"image/png", QByteArray("\x89PNG", 4)}} << QStringList{} << QStringList{} << QStringList{};
  }
  void readDrop() {
    QFETCH(Formats, formats);
    QFETCH(QStringList, paths);
    QFETCH(QStringList, addresses);
    QFETCH(QStringList, titles);
    const auto data = Mime(formats);
    const DroppedObjects dropped = marvolt::widgets::ReadDrop(*data);
    QCOMPARE(dropped.paths, paths);
    QCOMPARE(Addresses(dropped.links), addresses);
    QCOMPARE(Titles(dropped.links), titles);
    // CanTake must agree with ReadDrop: it is true exactly when at least one path or link came
    // out.
    QCOMPARE(marvolt::widgets::CanTake(*data), !paths.isEmpty() || !addresses.isEmpty());
  }

  // The drag's events reach the viewport as on a real drop: the list must
  // accept the moves (or no drop follows), take a copy, never a move, and
  // report the paths once the drop has ended.
  void listTakesDroppedFilesInOrder() {
    ItemList list;
    list.resize(200, 300);
    list.show();
    // The events go to the viewport of a window that is really shown, so the test waits until the
    // window is exposed.
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QVERIFY(list.acceptDrops());
    QVERIFY(list.viewport()->acceptDrops());
    // The list is a drop target only; it is not a drag source.
    QVERIFY(!list.dragEnabled());
    QSignalSpy dropped(&list, &ItemList::Dropped);

    QTemporaryDir dir;
    // Names with a space, a non-ASCII character, and one without an extension. The files are never
    // created; only their paths travel in the drop.
    const QStringList files{dir.filePath(QStringLiteral("第 3.txt")), dir.filePath(QStringLiteral("a b.exe")),
                            dir.filePath(QStringLiteral("Data"))};
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(files[0]), QUrl::fromLocalFile(files[1]), QUrl::fromLocalFile(files[2])});
    const QPoint at(100, 100);
    // All three actions are offered, so the copy checked below is the list's own choice.
    const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    QWidget* viewport = list.viewport();

    QDragEnterEvent enter(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &enter);
    QVERIFY(enter.isAccepted());
    QDragMoveEvent move(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
    // The accepted flag is cleared first, so the check after sending shows only what the list did
    // with the event.
    move.setAccepted(false);
    QCoreApplication::sendEvent(viewport, &move);
    QVERIFY(move.isAccepted());
    QCOMPARE(move.dropAction(), Qt::CopyAction);
    QDropEvent drop(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
    drop.setAccepted(false);
    QCoreApplication::sendEvent(viewport, &drop);
    QVERIFY(drop.isAccepted());
    QCOMPARE(drop.dropAction(), Qt::CopyAction);

    // QTRY_COMPARE keeps running the event loop until its timeout, because Dropped is reported
    // only once the drop has ended.
    QTRY_COMPARE(dropped.count(), 1);
    // The signal's first argument carries the DroppedObjects inside a QVariant.
    QCOMPARE(dropped.at(0).at(0).value<DroppedObjects>().paths, files);
    QCOMPARE(list.RowCount(), 0);  // the list adds no rows itself
  }

  // A source that is gone by the drop gives no data then: the list keeps
  // what the drag brought when it entered.
  void listKeepsWhatEnteredWhenTheDropBringsNothing() {
    ItemList list;
    list.resize(200, 300);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QSignalSpy dropped(&list, &ItemList::Dropped);
    QMimeData entering;
    entering.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/x.txt"))});
    // Empty mime data stands for a source that is gone by the time of the drop.
    QMimeData gone;
    const QPoint at(20, 20);
    QDragEnterEvent enter(at, Qt::CopyAction, &entering, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list.viewport(), &enter);
    QVERIFY(enter.isAccepted());
    // No move event comes between enter and drop, so the paths can only come from what the enter
    // event carried.
    QDropEvent drop(at, Qt::CopyAction, &gone, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list.viewport(), &drop);
    QVERIFY(drop.isAccepted());
    QTRY_COMPARE(dropped.count(), 1);
    QCOMPARE(dropped.at(0).at(0).value<DroppedObjects>().paths, QStringList{"/tmp/x.txt"});
  }

  // Two ways to be refused: text alone, and a file whose drag offers no copy.
  void listRefusesWhatItCannotTake_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("offered");
    QTest::newRow("plain text") << QStringLiteral("just words") << int(Qt::CopyAction | Qt::MoveAction);
    QTest::newRow("a file offered only as a move") << QString() << int(Qt::MoveAction);
  }
  void listRefusesWhatItCannotTake() {
    QFETCH(QString, text);
    QFETCH(int, offered);
    ItemList list;
    list.resize(200, 300);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QSignalSpy dropped(&list, &ItemList::Dropped);
    QMimeData data;
    // An empty text selects the file case.
    if (text.isEmpty()) {
      data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.txt"))});
    } else {
      data.setText(text);
    }
    const QPoint at(50, 50);
    const auto actions = Qt::DropActions(offered);
    QDragEnterEvent enter(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list.viewport(), &enter);
    // Every stage must be refused: enter, move and drop.
    QVERIFY(!enter.isAccepted());
    QDragMoveEvent move(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list.viewport(), &move);
    QVERIFY(!move.isAccepted());
    QDropEvent drop(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list.viewport(), &drop);
    QVERIFY(!drop.isAccepted());
    // Any queued emission of Dropped runs here, so a count of 0 means none was sent at all.
    QCoreApplication::processEvents();
    QCOMPARE(dropped.count(), 0);
  }

  // Dropping does not disturb the list's own clicks: one click on a row
  // still activates it with hot tracking on.
  void listStillActivatesOnOneClick() {
    ItemList list;
    list.resize(200, 300);
    list.SetHotTracking(true);
    list.AppendRows(QList<ItemList::Row>{{QStringLiteral("一"), -1}, {QStringLiteral("二"), -1}});
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QSignalSpy activated(&list, &ItemList::RowActivated);
    // Clicks at the centre of row 1's visual rectangle in viewport coordinates.
    const QPoint row1 = list.visualRect(list.model()->index(1, 0)).center();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, row1);
    QCOMPARE(activated.count(), 1);
    // The signal's first argument is the index of the clicked row.
    QCOMPARE(activated.at(0).at(0).toInt(), 1);
  }

  void markerImageIsBuiltIn() {
    const QPixmap image = PageMarker::MarkerImage();
    // MarkerImage is static, so the image is checked without any widget.
    QCOMPARE(image.size(), QSize(32, 32));
    const QImage pixels = image.toImage();
    QCOMPARE(pixels.pixelColor(0, 0).alpha(), 0);    // transparent corner
    QCOMPARE(pixels.pixelColor(16, 20).alpha(), 255);  // the whale's body at the middle
  }

  void markerPressDragRelease() {
    QWidget window;
    window.resize(200, 120);
    PageMarker marker(&window);
    // The marker is 34×34, so (17,17) below is its middle.
    marker.setGeometry(13, 40, 34, 34);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(!marker.pixmap().isNull());
    QCOMPARE(marker.cursor().shape(), Qt::PointingHandCursor);
    QSignalSpy started(&marker, &PageMarker::DragStarted);
    QSignalSpy over(&marker, &PageMarker::DraggedOver);
    QSignalSpy released(&marker, &PageMarker::Released);

    const QPoint centre(17, 17);
    // A press starts the drag at once. The marker empties its own pixmap, and its image becomes a
    // 32×32 override cursor with the hot spot at its centre, so the pointer carries the marker.
    QTest::mousePress(&marker, Qt::LeftButton, Qt::NoModifier, centre);
    QVERIFY(marker.Dragging());
    QVERIFY(marker.pixmap().isNull());
    QCOMPARE(started.count(), 1);
    QVERIFY(QApplication::overrideCursor() != nullptr);
    QCOMPARE(QApplication::overrideCursor()->pixmap().size(), QSize(32, 32));
    QCOMPARE(QApplication::overrideCursor()->hotSpot(), QPoint(16, 16));

    // Far outside the marker and its window: still reported to the marker.
    const QPoint outside(400, -30);
    // The left button is held during the move. The event goes straight to the marker at a point
    // outside both marker and window, and the global position is what gets reported.
    QMouseEvent move(QEvent::MouseMove, outside, marker.mapToGlobal(outside), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(&marker, &move);
    QCOMPARE(over.count(), 1);
    QCOMPARE(over.at(0).at(0).toPoint(), marker.mapToGlobal(outside));

    // The release also happens outside. Released carries the global point, the marker gets its
    // image back, and no override cursor is left.
    QMouseEvent release(QEvent::MouseButtonRelease, outside, marker.mapToGlobal(outside), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&marker, &release);
    QVERIFY(!marker.Dragging());
    QCOMPARE(released.count(), 1);
    QCOMPARE(released.at(0).at(0).toPoint(), marker.mapToGlobal(outside));
    QVERIFY(!marker.pixmap().isNull());
    QCOMPARE(marker.pixmap().toImage(), PageMarker::MarkerImage().toImage());
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    QCOMPARE(marker.cursor().shape(), Qt::PointingHandCursor);

    // Moves without a press do nothing.
    QTest::mouseMove(&marker, centre);
    QCOMPARE(over.count(), 1);
  }

  void markerHiddenMidDragGivesThePointerBack() {
    QWidget window;
    // The marker keeps its default geometry, and the press at (5,5) starts a drag.
    PageMarker marker(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSignalSpy released(&marker, &PageMarker::Released);
    QTest::mousePress(&marker, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QVERIFY(QApplication::overrideCursor() != nullptr);
    // Hiding mid-drag must end the drag without Released, drop the override cursor and put the
    // image back.
    window.hide();
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    QVERIFY(!marker.Dragging());
    QVERIFY(!marker.pixmap().isNull());
    QCOMPARE(released.count(), 0);
  }
};

QTEST_MAIN(DropsAndMarkerTest)
#include "test_drops_and_marker.moc"
