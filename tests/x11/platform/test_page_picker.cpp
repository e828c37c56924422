// The picker against real windows on a real X server, and against a real
// Chromium on the accessibility bus of this test's own D-Bus session.
#include <QElapsedTimer>
#include <QWidget>
#include <QtTest>

#include <algorithm>
#include <memory>
#include <optional>

#include "picker_rig.h"
#include "platform/page_picker.h"
#include "platform/x11/window_under_pointer.h"

using namespace marvolt;
using namespace marvolt::testing;
using Kind = platform::PickedWindow::Kind;

namespace {

const QString kPageTitle = QStringLiteral("鲸鱼的网页：测试");
const QRect kBrowserPlace(60, 60, 900, 650);

QByteArray PageHtml() {
  return QByteArrayLiteral("<!doctype html><html><head><meta charset=\"utf-8\"><title>") + kPageTitle.toUtf8() +
         QByteArrayLiteral("</title></head><body><h1>你好</h1><p>") + QByteArray(4000, 'x') +
         QByteArrayLiteral("</p></body></html>");
}

bool HasTitle(const platform::PickedWindow& picked, const QString& title) {
  return picked.kind == Kind::Page && picked.title == title;
}

}  // namespace

class PagePickerTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) QSKIP("needs an X server");
    picker_ = platform::CreatePagePicker();
  }

  // Titles in both encodings X programs use: UTF-8 in _NET_WM_NAME (Qt),
  // COMPOUND_TEXT in WM_NAME alone (xterm).
  void otherWindowsGiveTheirTitles_data() {
    QTest::addColumn<bool>("xterm");
    QTest::addColumn<QString>("title");
    QTest::newRow("Qt window") << false << QStringLiteral("记事本 notes");
    QTest::newRow("xterm") << true << QStringLiteral("some 标题");
  }
  void otherWindowsGiveTheirTitles() {
    QFETCH(bool, xterm);
    QFETCH(QString, title);
    const QRect place(300, 200, 320, 200);
    std::optional<OtherWindow> window;
    Program terminal;
    if (xterm) {
      if (!QFile::exists(QStringLiteral("/usr/bin/xterm"))) QSKIP("xterm is not installed");
      // xterm reads its arguments in its locale's encoding.
      QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
      env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
      terminal.process.setProcessEnvironment(env);
      terminal.process.start(QStringLiteral("xterm"),
                             {QStringLiteral("-T"), title, QStringLiteral("-geometry"),
                              QStringLiteral("40x10+%1+%2").arg(place.x()).arg(place.y())});
    } else {
      window.emplace(title, place);
    }
    const QPoint inside = place.topLeft() + QPoint(30, 30);
    const auto picked =
        PickUntil(*picker_, inside, [](const platform::PickedWindow& p) { return p.kind != Kind::Ignored; });
    QCOMPARE(KindName(picked.kind), "Window");
    QCOMPARE(picked.title, title);
    QVERIFY(picked.address.isEmpty());
  }

  // The organizer's own windows: by process, and by the window class its
  // main window carries (set here on a window of another process).
  void organizerWindowsAreIgnored() {
    QWidget own;
    own.setWindowTitle(QStringLiteral("自己的窗口"));
    own.setGeometry(700, 300, 300, 200);
    own.show();
    QVERIFY(QTest::qWaitForWindowExposed(&own));
    const QPoint inOwn(850, 400);
    const platform::x11::WindowUnderPointer windows(QtConnection(), nullptr);
    QTRY_COMPARE(windows.At(inOwn).value_or(platform::x11::ClientWindow{}).title, own.windowTitle());
    QCOMPARE(KindName(picker_->PickAt(inOwn).kind), "Ignored");

    OtherWindow other(QStringLiteral("另一个"), QRect(100, 450, 300, 200));
    QVERIFY(other.Id() != XCB_NONE);
    QCOMPARE(KindName(PickUntil(*picker_, other.Centre(), [](const auto& p) { return p.kind == Kind::Window; }).kind),
             "Window");
    const QByteArray kavrin("kavrin\0kavrin\0", 14);
    SetProperty(other.Id(), "WM_CLASS", XCB_ATOM_STRING, 8, kavrin.constData(), static_cast<uint32_t>(kavrin.size()));
    QCOMPARE(KindName(picker_->PickAt(other.Centre()).kind), "Ignored");
  }

  // A desktop's icon view (a window of type desktop) and the bare root.
  void desktopAndRootAreIgnored() {
    OtherWindow icons(QStringLiteral("桌面"), QRect(450, 450, 300, 200));
    QVERIFY(icons.Id() != XCB_NONE);
    QCOMPARE(KindName(PickUntil(*picker_, icons.Centre(), [](const auto& p) { return p.kind == Kind::Window; }).kind),
             "Window");
    const xcb_atom_t desktop = Atom("_NET_WM_WINDOW_TYPE_DESKTOP");
    SetProperty(icons.Id(), "_NET_WM_WINDOW_TYPE", XCB_ATOM_ATOM, 32, &desktop, 1);
    QCOMPARE(KindName(picker_->PickAt(icons.Centre()).kind), "Ignored");

    const QPoint bare(1270, 790);  // no test puts a window there
    const platform::x11::WindowUnderPointer windows(QtConnection(), nullptr);
    QVERIFY(!windows.At(bare).has_value());
    QCOMPARE(KindName(picker_->PickAt(bare).kind), "Ignored");
  }

  void chromiumPageGivesTitleAndAddress() {
    StartChromium();
    const auto picked = PickUntil(
        *picker_, kBrowserPlace.center(), [](const auto& p) { return HasTitle(p, kPageTitle); }, 60000);
    QCOMPARE(KindName(picked.kind), "Page");
    QCOMPARE(picked.title, kPageTitle);
    QCOMPARE(picked.address, server_->Url().toString());

    // What one pick over a browser costs, for the record.
    std::vector<qint64> times;
    for (int i = 0; i < 15; ++i) {
      QElapsedTimer timer;
      timer.start();
      const auto again = picker_->PickAt(kBrowserPlace.center());
      times.push_back(timer.nsecsElapsed() / 1000);
      QCOMPARE(again.title, kPageTitle);
    }
    std::sort(times.begin(), times.end());
    qInfo("pick over Chromium: median %lld us, slowest %lld us", static_cast<long long>(times[times.size() / 2]),
          static_cast<long long>(times.back()));
  }

  // A browser that stops answering gives an empty page once the time-out
  // has passed; once it answers again, so does the picker.
  void hungBrowserGivesAnEmptyPage() {
    StartChromium();
    QVERIFY(HasTitle(PickUntil(*picker_, kBrowserPlace.center(),
                               [](const auto& p) { return HasTitle(p, kPageTitle); }, 60000),
                     kPageTitle));
    chromium_->Stop();
    // A picker that has not seen this browser answer knows it by its class.
    const auto fresh = platform::CreatePagePicker();
    for (platform::PagePicker* picker : {picker_.get(), fresh.get()}) {
      QElapsedTimer timer;
      timer.start();
      const auto picked = picker->PickAt(kBrowserPlace.center());
      qInfo("pick over a stopped Chromium: %lld ms", static_cast<long long>(timer.elapsed()));
      QCOMPARE(KindName(picked.kind), "Page");
      QVERIFY(picked.title.isEmpty());
      QVERIFY(picked.address.isEmpty());
    }
    chromium_->Continue();
    QCOMPARE(PickUntil(*picker_, kBrowserPlace.center(), [](const auto& p) { return HasTitle(p, kPageTitle); }).title,
             kPageTitle);
  }

  // Firefox keeps the address in "DocURL".
  void firefoxPageGivesTitleAndAddress() {
    if (!Firefox::Installed()) QSKIP("Firefox is not installed (/usr/bin/firefox-esr)");
    chromium_.reset();  // its window would lie over the new one
    if (!server_) server_ = std::make_unique<PageServer>(PageHtml());
    const QRect place(0, 0, 900, 650);
    Firefox firefox(server_->Url(), place.size());
    const auto picked =
        PickUntil(*picker_, place.center(), [](const auto& p) { return HasTitle(p, kPageTitle); }, 60000);
    QCOMPARE(KindName(picked.kind), "Page");
    QCOMPARE(picked.title, kPageTitle);
    QCOMPARE(picked.address, server_->Url().toString());
  }

  void cleanupTestCase() {
    chromium_.reset();
    server_.reset();
  }

 private:
  void StartChromium() {
    if (!Chromium::Installed()) QSKIP("Chromium is not installed (/usr/bin/chromium)");
    if (chromium_) return;
    server_ = std::make_unique<PageServer>(PageHtml());
    chromium_ = std::make_unique<Chromium>(server_->Url(), kBrowserPlace);
  }

  std::unique_ptr<platform::PagePicker> picker_;
  std::unique_ptr<PageServer> server_;
  std::unique_ptr<Chromium> chromium_;
};

QTEST_MAIN(PagePickerTest)
#include "test_page_picker.moc"
