// The skinned layer on a real X server: the window's shape on screen with and
// without a compositor, compositor detection, and real pointer and keyboard
// input (xdotool) for caption buttons, dragging, menus and the message box.
#include <QElapsedTimer>
#include <QProcess>
#include <QScreen>
#include <QtTest>

#include "../../gui/skin/skin_chain.h"
#include "skin/builtin_assets.h"
#include "platform/compositor.h"
#include "skin/skin_animation.h"
#include "skin/skin_control.h"
#include "skin/skin_geometry.h"
#include "skin/skin_host.h"
#include "skin/skin_menu.h"
#include "skin/skin_message_box.h"

using namespace marvolt::skin;
using skintest::Chain;

namespace {
// Runs xdotool and blocks until it exits; the result is true only for exit status 0, so a missing
// xdotool or a failed command both give false.
bool Xdo(const QStringList& args) {
  return QProcess::execute(QStringLiteral("xdotool"), args) == 0;
}
// The --sync flag makes the move wait until the pointer has arrived, so the click lands at the
// given global point and not where the pointer was before.
void ClickAt(QPoint global) {
  Xdo({"mousemove", "--sync", QString::number(global.x()), QString::number(global.y())});
  Xdo({"click", "1"});
}
// Grabs a 1×1 area of the root window (id 0) at global coordinates, so it reads what is really on
// screen: the window, its shadow, or whatever shows through it.
QRgb ScreenPixel(QPoint global) {
  const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0, global.x(), global.y(), 1, 1).toImage();
  return shot.pixel(0, 0);
}
// Compares red, green and blue separately and ignores alpha; e.g. qRgb(247,251,253) is near
// kBackdrop with tolerance 4, qRgb(245,250,250) is not.
bool Near(QRgb a, QRgb b, int tolerance) {
  return qAbs(qRed(a) - qRed(b)) <= tolerance && qAbs(qGreen(a) - qGreen(b)) <= tolerance &&
         qAbs(qBlue(a) - qBlue(b)) <= tolerance;
}
// Polls every 20 ms with qWait, which keeps the event loop running so the widgets under test can
// progress; returns false once more than ms milliseconds have passed with the condition still
// false.
bool WaitFor(const std::function<bool()>& condition, int ms = 3000) {
  QElapsedTimer t;
  t.start();
  while (!condition()) {
    if (t.elapsed() > ms) return false;
    QTest::qWait(20);
  }
  return true;
}
// Finds the message box as the visible top-level widget whose Ex_Wnd_Flags property is 3; a widget
// without the property reads as 0 and is skipped, and nullptr means no box is open.
QWidget* OpenBox() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->property("Ex_Wnd_Flags").toInt() == 3 && w->isVisible()) return w;
  }
  return nullptr;
}
// Every test window lies over a full-screen widget of this colour, so a pixel that matches it
// shows that the window is cut away or transparent there.
constexpr QRgb kBackdrop = qRgb(250, 250, 250);
}  // namespace

class SkinX11Test : public QObject {
  Q_OBJECT
  std::unique_ptr<QWidget> backdrop_;
  // Stays null unless a test has started xcompmgr; StopCompositor does nothing while it is null.
  std::unique_ptr<QProcess> compositor_;

  // A skinned window like the main one, shown and exposed.
  struct Main {
    std::unique_ptr<QWidget> window;
    // Declared after window, so it is destroyed first and never outlives the widget it is attached
    // to.
    std::unique_ptr<SkinHost> host;
  };
  // The host is attached before show(), so the window is skinned from its first exposure.
  Main MakeMain(QRect geometry) {
    Main m;
    m.window = std::make_unique<QWidget>(nullptr, Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    m.window->setGeometry(geometry);
    m.window->setWindowTitle(QStringLiteral("测试窗口"));
    m.host = std::make_unique<SkinHost>();
    HostOptions options;
    options.backgroundImage = BuiltinSkinImage();
    options.styleFlags = kStyleStandard | kStyleMenu;
    options.imageMode = kImageStretched;
    options.resizable = true;
    m.host->Attach(m.window.get(), options);
    m.window->show();
    if (!QTest::qWaitForWindowExposed(m.window.get())) qWarning("window not exposed");
    // The extra wait gives the first paint time to reach the screen before tests read pixels from
    // it.
    QTest::qWait(100);
    return m;
  }

  void StartCompositor() {
    compositor_ = std::make_unique<QProcess>();
    compositor_->start(QStringLiteral("xcompmgr"), QStringList());
    QVERIFY(compositor_->waitForStarted());
    // Starting the process is not enough; the test waits until the library's own detection sees
    // the compositor.
    QVERIFY(WaitFor([] { return marvolt::platform::CompositorRunning(); }));
  }
  void StopCompositor() {
    if (!compositor_) return;
    compositor_->terminate();
    compositor_->waitForFinished(3000);
    compositor_.reset();
    // Waits until detection reports no compositor, so the next test starts with none running.
    QVERIFY(WaitFor([] { return !marvolt::platform::CompositorRunning(); }));
  }

 private slots:
  void initTestCase() {
    SetAnimationTimeScale(0);
    // The tests start and stop their own compositor, so one already running would spoil the tests
    // that need none.
    if (marvolt::platform::CompositorRunning()) QSKIP("a compositing manager already runs on this display");
    backdrop_ = std::make_unique<QWidget>(nullptr, Qt::FramelessWindowHint);
    backdrop_->setGeometry(QGuiApplication::primaryScreen()->geometry());
    QPalette pal;
    pal.setColor(QPalette::Window, QColor(kBackdrop));
    backdrop_->setPalette(pal);
    backdrop_->setAutoFillBackground(true);
    backdrop_->show();
    QVERIFY(QTest::qWaitForWindowExposed(backdrop_.get()));
  }

  void cleanup() {
    // Runs after every test function, even one that failed part-way, so no compositor or skinned
    // layer window leaks into the next test.
    StopCompositor();
    skintest::CloseLayerWindows();
  }

  // Without a compositor the window is cut to its region: its corners show
  // what is behind it, never black.
  void regionOnScreenWithoutCompositor() {
    QVERIFY(!marvolt::platform::CompositorRunning());
    Main m = MakeMain(QRect(200, 150, 300, 200));
    QVERIFY(!m.host->IsTranslucent());
    const QPoint o = m.window->mapToGlobal(QPoint(0, 0));
    QVERIFY(Near(ScreenPixel(o + QPoint(2, 2)), kBackdrop, 4));
    QVERIFY(Near(ScreenPixel(o + QPoint(300 - 3, 200 - 3)), kBackdrop, 4));
    // At 6 px from the corner the pixel is still outside the rounded region, so the backdrop shows
    // there.
    QVERIFY(Near(ScreenPixel(o + QPoint(6, 6)), kBackdrop, 4));        // the cut corner pixel
    QVERIFY(Near(ScreenPixel(o + QPoint(300 - 6, 100)), kBackdrop, 4));  // right of the region
    QVERIFY(!Near(ScreenPixel(o + QPoint(150, 100)), kBackdrop, 30));   // the skin
    const QRgb frame = ScreenPixel(o + QPoint(6, 100));
    // A frame pixel must be dark but not black: red strictly between 40 and 140; the hex value is
    // printed if it is not.
    QVERIFY2(qRed(frame) < 140 && qRed(frame) > 40, qPrintable(QString::number(frame, 16)));
  }

  // A per-pixel-alpha window falls back to the shape of its picture.
  void layeredWindowWithoutCompositorIsMasked() {
    SkinMenu menu;
    menu.AddCommand(QStringLiteral("设置皮肤"), QByteArray(), [] {});
    menu.AddCommand(QStringLiteral("退出本软件"), QByteArray(), [] {});
    QRgb corner = 0, body = 0;
    bool masked = false;
    Chain chain;
    // The chain is started before PopupAt, so this step can read the popup's pixels and close it;
    // its results are captured by reference and checked after PopupAt.
    chain.When("menu", [] { return !SkinMenu::OpenPopups().isEmpty(); }, [&] {
      QWidget* popup = SkinMenu::OpenPopups().front();
      QTest::qWait(150);
      // Without a compositor the popup must be shaped by a non-empty mask and not be translucent.
      masked = !popup->mask().isEmpty() && !SkinHost::Of(popup)->IsTranslucent();
      corner = ScreenPixel(popup->mapToGlobal(QPoint(1, 1)));
      // Sampled 9 px above the bottom edge, in the middle, inside the menu's light body.
      body = ScreenPixel(popup->mapToGlobal(QPoint(popup->width() / 2, popup->height() - 9)));
      popup->close();
    });
    chain.Start();
    menu.PopupAt(nullptr, 300, 300);
    QVERIFY2(chain.Ok(), qPrintable(chain.Report()));
    QVERIFY(masked);
    QVERIFY2(Near(corner, kBackdrop, 4), qPrintable(QString::number(corner, 16)));
    QVERIFY2(qRed(body) > 200, qPrintable(QString::number(body, 16)));
  }

  // With a compositor the same windows are translucent: the menu's shadow
  // darkens the backdrop a little, its corners let it through.
  void compositorMakesLayeredWindowsTranslucent() {
    StartCompositor();
    SkinMenu menu;
    menu.AddCommand(QStringLiteral("设置皮肤"), QByteArray(), [] {});
    bool translucent = false;
    QRgb corner = 0, shadow = 0, body = 0;
    Chain chain;
    chain.When("menu", [] { return !SkinMenu::OpenPopups().isEmpty(); }, [&] {
      QWidget* popup = SkinMenu::OpenPopups().front();
      // A longer wait than without a compositor, so the composited frame is on screen.
      QTest::qWait(300);
      translucent = SkinHost::Of(popup)->IsTranslucent() && popup->mask().isEmpty();
      corner = ScreenPixel(popup->mapToGlobal(QPoint(0, 0)));
      // 4 px in from the left edge lies in the shadow band.
      shadow = ScreenPixel(popup->mapToGlobal(QPoint(4, popup->height() / 2)));
      body = ScreenPixel(popup->mapToGlobal(QPoint(popup->width() / 2, 8)));
      popup->close();
    });
    chain.Start();
    menu.PopupAt(nullptr, 300, 300);
    QVERIFY2(chain.Ok(), qPrintable(chain.Report()));
    QVERIFY(translucent);
    QVERIFY2(Near(corner, kBackdrop, 4), qPrintable(QString::number(corner, 16)));
    // The shadow darkens only a little: red below the backdrop's 250 but still above 200.
    QVERIFY2(qRed(shadow) < qRed(kBackdrop) && qRed(shadow) > 200, qPrintable(QString::number(shadow, 16)));
    QVERIFY2(qRed(body) > 230, qPrintable(QString::number(body, 16)));
    // An ordinary window made now gets the alpha too and keeps its region.
    Main m = MakeMain(QRect(200, 150, 300, 200));
    QVERIFY(m.host->IsTranslucent());
    // Even with per-pixel alpha the main window keeps the region it would get without a
    // compositor.
    QCOMPARE(m.window->mask(), WindowRegion(QSize(300, 200), false));
    QVERIFY(Near(ScreenPixel(m.window->mapToGlobal(QPoint(2, 2))), kBackdrop, 4));
    StopCompositor();
  }

  void realClicksOnCaptionButtons() {
    Main m = MakeMain(QRect(200, 150, 400, 220));
    std::vector<int> caption;  // ids of the clicked caption buttons
    // Records the id of each caption button the host reports, so the count proves that each real
    // click went through the click handler.
    m.host->SetClickHandler([&](QWidget*, SkinControl* control, qintptr, qintptr, int type) {
      if (type == kTypeCaptionButton && control) caption.push_back(control->Id());
    });
    ClickAt(m.window->mapToGlobal(m.host->CaptionButton(kStyleMaximize)->Rect().center()));
    QVERIFY(WaitFor([&] { return m.host->IsMaximized(); }));
    // Maximizing fills the screen's available geometry as MaximizedGeometry computes it.
    QCOMPARE(m.window->geometry(), MaximizedGeometry(QGuiApplication::primaryScreen()->availableGeometry()));
    ClickAt(m.window->mapToGlobal(m.host->CaptionButton(kStyleMaximize)->Rect().center()));
    QVERIFY(WaitFor([&] { return !m.host->IsMaximized(); }));
    // Restoring returns the exact geometry the window had before.
    QVERIFY(WaitFor([&] { return m.window->geometry() == QRect(200, 150, 400, 220); }));
    ClickAt(m.window->mapToGlobal(m.host->CaptionButton(kStyleClose)->Rect().center()));
    QVERIFY(WaitFor([&] { return !m.window->isVisible(); }));
    // Maximize, restore and close: three caption clicks.
    QCOMPARE(int(caption.size()), 3);
  }

  // No window manager runs: the host moves the window itself.
  void dragByTheBackgroundWithTheRealPointer() {
    Main m = MakeMain(QRect(200, 150, 300, 200));
    const QPoint start = m.window->pos();
    const QPoint grab = m.window->mapToGlobal(QPoint(150, 120));
    Xdo({"mousemove", "--sync", QString::number(grab.x()), QString::number(grab.y())});
    Xdo({"mousedown", "1"});
    // Short pauses let the host handle the press before the move and the move before the release.
    QTest::qWait(50);
    Xdo({"mousemove", "--sync", QString::number(grab.x() + 60), QString::number(grab.y() + 40)});
    QTest::qWait(50);
    Xdo({"mouseup", "1"});
    // The window must move by the pointer's exact offset, 60 by 40.
    QVERIFY(WaitFor([&] { return m.window->pos() == start + QPoint(60, 40); }));
  }

  // The menu button opens the menu at the cursor; a real click on an entry
  // runs it; a click elsewhere closes the tree without running anything.
  void menuFromTheMenuButton() {
    Main m = MakeMain(QRect(200, 150, 400, 220));
    SkinMenu menu;
    QStringList ran;
    menu.AddCommand(QStringLiteral("设置皮肤"), QByteArray(), [&] { ran << QStringLiteral("设置皮肤"); });
    menu.AddCommand(QStringLiteral("退出本软件"), QByteArray(), [&] { ran << QStringLiteral("退出"); });
    m.host->SetClickHandler([&](QWidget*, SkinControl* control, qintptr, qintptr, int type) {
      // Only the menu button opens the menu, at the pointer because no position is passed.
      if (type == kTypeCaptionButton && control && control->Id() == kStyleMenu) menu.PopupAt(m.window.get());
    });
    SkinControl* button = m.host->CaptionButton(kStyleMenu);
    const QPoint at = m.window->mapToGlobal(button->Rect().center());

    bool focusedWhileOpen = false;
    Chain pick;
    pick.When("menu", [] { return !SkinMenu::OpenPopups().isEmpty(); }, [&] {
      QWidget* popup = SkinMenu::OpenPopups().front();
      // The menu button keeps focus while its menu is open.
      focusedWhileOpen = m.host->Focused() == button;
      QCOMPARE(popup->pos(), at);
      QTest::qWait(100);
      // 8 px top margin plus one 22 px entry, then 11 px down into the second entry, lands on its
      // centre.
      ClickAt(popup->mapToGlobal(QPoint(40, 8 + 22 + 11)));  // second entry
    });
    // A second step waits for the whole tree to close after the click.
    pick.When("closed", [] { return SkinMenu::OpenPopups().isEmpty(); }, [] {});
    pick.Start();
    ClickAt(at);
    QVERIFY(WaitFor([&] { return !ran.isEmpty(); }));
    QVERIFY(focusedWhileOpen);
    QCOMPARE(ran, QStringList{QStringLiteral("退出")});

    Chain away;
    away.When("menu", [] { return !SkinMenu::OpenPopups().isEmpty(); }, [&] {
      QTest::qWait(100);
      // The window spans x 200–600 and y 150–370, so (40, 700) hits only the backdrop.
      ClickAt(QPoint(40, 700));  // the backdrop
    });
    away.When("closed", [] { return SkinMenu::OpenPopups().isEmpty(); }, [] {});
    away.Start();
    ClickAt(at);
    QVERIFY(WaitFor([&] { return away.Finished(); }));
    // The click away ran nothing; only the earlier entry is recorded.
    QCOMPARE(ran.size(), 1);
  }

  // Focus going to another client (here the root window) closes the tree.
  void goingElsewhereClosesTheMenu() {
    Main m = MakeMain(QRect(200, 150, 400, 220));
    m.window->activateWindow();
    // The application must be active first; otherwise focus going elsewhere would not be a change.
    QVERIFY(WaitFor([&] { return QGuiApplication::applicationState() == Qt::ApplicationActive; }));
    SkinMenu menu;
    bool ran = false;
    menu.AddCommand(QStringLiteral("设置皮肤"), QByteArray(), [&] { ran = true; });
    Chain chain;
    chain.When("menu", [] { return !SkinMenu::OpenPopups().isEmpty(); }, [&] {
      QProcess xwininfo;
      xwininfo.start(QStringLiteral("xwininfo"), {QStringLiteral("-root")});
      xwininfo.waitForFinished();
      const QString out = QString::fromLatin1(xwininfo.readAllStandardOutput());
      // Takes the id that follows "Window id: " in xwininfo's output, up to the next space.
      const QString id = out.section(QStringLiteral("Window id: "), 1).section(' ', 0, 0);
      Xdo({"windowfocus", id});
    });
    chain.Start();
    menu.PopupAt(m.window.get(), 300, 300);
    QVERIFY2(chain.Ok(), qPrintable(chain.Report()));
    QVERIFY(!ran);
  }

  void messageBoxWithTheRealKeyboard_data() {
    QTest::addColumn<QString>("keys");
    QTest::addColumn<int>("code");
    // Enter presses the default button (the second caption); Escape and Tab-then-Enter both give
    // code 1.
    QTest::newRow("Enter presses 更新") << QStringLiteral("Return") << 0;
    QTest::newRow("Escape") << QStringLiteral("Escape") << 1;
    QTest::newRow("Tab to 不更新, Enter") << QStringLiteral("Tab Return") << 1;
  }
  void messageBoxWithTheRealKeyboard() {
    QFETCH(QString, keys);
    QFETCH(int, code);
    Main m = MakeMain(QRect(200, 150, 400, 220));
    MessageBoxOptions options;
    options.buttonSet = 1;
    options.buttonCaptions = {QStringLiteral("不更新"), QStringLiteral("更新")};
    options.defaultButton = 2;
    options.icon = kIconQuestion;
    options.beep = false;
    options.showAnimation = kOpenGrow;
    options.closeAnimation = kCloseFade;
    Chain chain;
    // Keys are sent only once the box is shown and active, so they reach it and not the main
    // window.
    chain.When("box", [] { return OpenBox() && OpenBox()->isActiveWindow(); }, [&] {
      // Each key is sent 50 ms after the previous one, so the box handles Tab before Return.
      QStringList args{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("50")};
      args << keys.split(' ');
      Xdo(args);
    });
    chain.Start();
    // The chain's step sends the keys while the box is open; the code it returns must match the
    // row.
    QCOMPARE(SkinMessageBox(m.window.get(), QStringLiteral("发现新版本，是否更新？"), options), code);
    QVERIFY2(chain.Ok(), qPrintable(chain.Report()));
  }
};

QTEST_MAIN(SkinX11Test)
#include "test_skin_x11.moc"
