// The tray icon through the real main window: placed at start when wanted,
// switched by "隐藏/显示托盘", placed on minimise and on a hotkey hide, and
// every mouse event on it opens the CommandMenu.
#include <QDir>
#include <QTimer>
#include <QtTest>

#include "main_window_harness.h"
#include "settings/settings_file.h"
#include "skin/skin_chain.h"  // tests/gui/skin
#include "skin/skin_host.h"
#include "skin/menu_entry.h"

using namespace marvolt;
using namespace marvolt::testing;
using skintest::Chain;
namespace key = settings::key;

namespace {

StoreContent SmallStore() {
  StoreContent c;
  c.categories = {"常用"};
  c.sections = {{"常用", "网站", 1}};
  return c;
}

// A started main window whose [外观] 托盘图标 holds `tray` (nullptr: missing).
struct Started {
  explicit Started(const char* tray) {
    ok = h.WriteStoreFile(SmallStore()) &&
         (tray == nullptr || Settings().Write(key::kTrayIcon, tray) == WriteResult::Ok) &&
         Settings().Write(key::kHotkeyModifiers, "5") == WriteResult::Ok &&
         Settings().Write(key::kHotkeyLetter, "81") == WriteResult::Ok;
    h.Start();
    ok = ok && h.started;
  }
  SettingsFile Settings() const { return SettingsFile(h.ProgramDir().toStdString()); }
  std::string TraySetting() const { return Settings().ReadText(key::kTrayIcon); }
  MainWindow& w() { return *h.window; }
  desktop::TrayIcon& tray() { return h.window->Tray(); }
  QTimer* trimTimer() { return h.window->findChild<QTimer*>(QStringLiteral("时钟_内存优化")); }
  MainWindowHarness h;
  bool ok = false;
};

QStringList OpenMenuTexts() {
  QStringList texts;
  const QList<QWidget*> popups = skin::SkinMenu::OpenPopups();
  if (popups.isEmpty()) return texts;
  if (skin::SkinHost* host = skin::SkinHost::Of(popups.front())) {
    for (skin::SkinControl* c : host->Controls()) {
      if (qobject_cast<skin::MenuEntry*>(c)) texts << c->Text();
    }
  }
  return texts;
}

// The entries of the menu that `trigger` opens, closed again; empty when
// none opens.
QStringList MenuShownBy(const std::function<void()>& trigger) {
  QStringList shown;
  Chain chain;
  chain.When("menu open", [] { return !skin::SkinMenu::OpenPopups().isEmpty(); }, [&] {
    shown = OpenMenuTexts();
    skintest::CloseLayerWindows();
  });
  chain.Start(2000);
  trigger();
  if (!QTest::qWaitFor([&] { return chain.Finished(); }, 5000) || !chain.Ok()) return {};
  return shown;
}

const QStringList kCommandMenu = {"设置皮肤", "隐藏/显示托盘", "设置热键", "关于", "退出本软件", "", "显示软件窗口"};

}  // namespace

class TrayTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { skin::SkinMenu::SetTimings({20, 10}); }

  // Only the exact text "显示" wants the icon.
  void placedAtStartWhenWanted_data() {
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("placed");
    QTest::newRow("显示") << QByteArray("显示") << true;
    QTest::newRow("隐藏") << QByteArray("隐藏") << false;
    QTest::newRow("other text") << QByteArray("显示 ") << false;
    QTest::newRow("missing") << QByteArray() << false;
  }
  void placedAtStartWhenWanted() {
    QFETCH(QByteArray, value);
    QFETCH(bool, placed);
    Started s(value.isNull() ? nullptr : value.constData());
    QVERIFY(s.ok);
    QCOMPARE(s.tray().IsPlaced(), placed);
    if (placed) {
      QCOMPARE(s.tray().SystemIcon()->icon().availableSizes().value(0), QSize(256, 256));
      QVERIFY(s.tray().SystemIcon()->toolTip().isEmpty());
    }
  }

  // Twice returns to the start; the window's visibility stays as it was.
  void toggleWritesAndSwitchesTheIcon_data() {
    QTest::addColumn<bool>("windowVisible");
    QTest::newRow("window shown") << true;
    QTest::newRow("window hidden") << false;
  }
  void toggleWritesAndSwitchesTheIcon() {
    QFETCH(bool, windowVisible);
    Started s("显示");
    QVERIFY(s.ok);
    if (!windowVisible) s.w().hide();
    s.tray().ToggleTrayIconCommand();
    QCOMPARE(s.TraySetting(), std::string("隐藏"));
    QVERIFY(!s.tray().IsPlaced());
    QCOMPARE(s.w().isVisible(), windowVisible);
    s.tray().ToggleTrayIconCommand();
    QCOMPARE(s.TraySetting(), std::string("显示"));
    QVERIFY(s.tray().IsPlaced());
    QCOMPARE(s.w().isVisible(), windowVisible);
    QVERIFY(s.h.questions.messages.isEmpty());
  }

  // A file that cannot take the change: said so, and the icon stays as the
  // file says, so the next toggle still works.
  void toggleThatCannotWriteChangesNothing() {
    Started s(nullptr);
    QVERIFY(s.ok);
    const QString ini = s.h.FilePath(QStringLiteral("config.ini"));
    QVERIFY(QFile::remove(ini));
    QVERIFY(QDir().mkpath(ini));  // a folder where the file belongs
    s.tray().ToggleTrayIconCommand();
    QCOMPARE(s.h.questions.messages.size(), 1);
    QVERIFY(s.h.questions.messages.front().text.contains(QStringLiteral("config.ini")));
    QVERIFY(!s.tray().IsPlaced());
  }

  // Minimised with the icon wanted: hidden, icon placed, the trim every 60 s
  // from then on, also once the window is back.
  void minimiseGoesToTheTray_data() {
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("placed");
    QTest::addColumn<int>("trimMs");
    QTest::newRow("显示") << QByteArray("显示") << true << 60000;
    QTest::newRow("隐藏") << QByteArray("隐藏") << false << 10000;
  }
  void minimiseGoesToTheTray() {
    QFETCH(QByteArray, value);
    QFETCH(bool, placed);
    QFETCH(int, trimMs);
    Started s(value.constData());
    QVERIFY(s.ok);
    QVERIFY(s.trimTimer());
    QCOMPARE(s.trimTimer()->interval(), 10000);
    s.w().setWindowState(Qt::WindowMinimized);
    QTRY_VERIFY(!s.w().isVisible());
    QCOMPARE(s.tray().IsPlaced(), placed);
    QCOMPARE(s.trimTimer()->interval(), trimMs);
    QVERIFY(s.trimTimer()->isActive());
    s.w().ShowMainWindow();
    QVERIFY(s.w().isVisible());
    QCOMPARE(s.trimTimer()->interval(), trimMs);
  }

  // A hotkey hide places the icon only when it is wanted.
  void hotkeyHidePlacesTheIconWhenWanted() {
    Started s("隐藏");
    QVERIFY(s.ok);
    s.h.hotkey.Press(33001);
    QVERIFY(!s.w().isVisible());
    QVERIFY(!s.tray().IsPlaced());
    s.h.hotkey.Press(33001);
    QVERIFY(s.w().isVisible());
    QVERIFY(s.Settings().Write(key::kTrayIcon, "显示") == WriteResult::Ok);
    s.h.hotkey.Press(33001);
    QVERIFY(s.tray().IsPlaced());
    QCOMPARE(s.trimTimer()->interval(), 10000);
  }

  // Left up, double click and right up / context key all open the
  // CommandMenu; the tray's middle button opens nothing.
  void everyMouseEventOpensTheCommandMenu_data() {
    QTest::addColumn<int>("reason");
    QTest::addColumn<bool>("opens");
    QTest::newRow("left") << int(QSystemTrayIcon::Trigger) << true;
    QTest::newRow("double") << int(QSystemTrayIcon::DoubleClick) << true;
    QTest::newRow("context") << int(QSystemTrayIcon::Context) << true;
    QTest::newRow("middle") << int(QSystemTrayIcon::MiddleClick) << false;
  }
  void everyMouseEventOpensTheCommandMenu() {
    QFETCH(int, reason);
    QFETCH(bool, opens);
    Started s("显示");
    QVERIFY(s.ok);
    QSystemTrayIcon* icon = s.tray().SystemIcon();
    QVERIFY(icon);
    const auto activate = [&] { emit icon->activated(static_cast<QSystemTrayIcon::ActivationReason>(reason)); };
    if (opens) {
      QCOMPARE(MenuShownBy(activate), kCommandMenu);
    } else {
      // The event is handled once the tray's own handling has returned.
      activate();
      QCoreApplication::processEvents();
      QVERIFY(skin::SkinMenu::OpenPopups().isEmpty());
    }
    // Also while the window is hidden in the tray.
    s.w().hide();
    QCOMPARE(MenuShownBy([&] { s.tray().TrayMouseEvent(reason == int(QSystemTrayIcon::DoubleClick) ? 2 : 3); }),
             kCommandMenu);
  }
};

QTEST_MAIN(TrayTest)
#include "test_tray.moc"
