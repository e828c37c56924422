// The picker when the accessibility bus is missing or never answers: the
// window's title after at most the time-out, never a hang. Which bus is set
// by ctest (PICKER_BUS), one per process: a process joins the bus only once.
#include <QElapsedTimer>
#include <QLocalServer>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include "picker_rig.h"
#include "platform/page_picker.h"
#include "platform/x11/window_under_pointer.h"

using namespace marvolt;
using namespace marvolt::testing;
using Kind = platform::PickedWindow::Kind;

class PagePickerBusTest : public QObject {
  Q_OBJECT

 private slots:
  void windowTitleWithoutAnAnsweringBus() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) QSKIP("needs an X server");
    const QByteArray bus = qgetenv("PICKER_BUS");
    if (bus != "absent" && bus != "silent") QSKIP("ctest runs this with PICKER_BUS=absent or silent");

    const QString title = QStringLiteral("没有总线");
    OtherWindow window(title, QRect(200, 200, 300, 200));
    QVERIFY(window.Id() != XCB_NONE);
    const platform::x11::WindowUnderPointer windows(QtConnection(), nullptr);
    QTRY_COMPARE(windows.At(window.Centre()).value_or(platform::x11::ClientWindow{}).title, title);

    // A socket that takes the connection and never says a word, or none.
    QTemporaryDir dir;
    QLocalServer silent;
    const QString socket = dir.path() + QStringLiteral("/bus");
    if (bus == "silent") QVERIFY(silent.listen(socket));
    qputenv("AT_SPI_BUS_ADDRESS", ("unix:path=" + socket).toUtf8());

    const auto picker = platform::CreatePagePicker();
    QElapsedTimer timer;
    timer.start();
    const auto picked = picker->PickAt(window.Centre());
    qInfo("first pick with a%s bus: %lld ms", bus == "silent" ? " silent" : "n absent",
          static_cast<long long>(timer.elapsed()));
    QCOMPARE(KindName(picked.kind), "Window");
    QCOMPARE(picked.title, title);
    // Later picks do not wait for the bus again.
    timer.restart();
    QCOMPARE(picker->PickAt(window.Centre()).title, title);
    qInfo("second pick: %lld ms", static_cast<long long>(timer.elapsed()));
  }
};

QTEST_MAIN(PagePickerBusTest)
#include "test_page_picker_bus.moc"
