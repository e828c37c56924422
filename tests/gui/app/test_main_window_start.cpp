// Start-up and the three ways the program ends, on a real store file.
#include <QCryptographicHash>
#include <QtTest>

#include <QGroupBox>
#include <QLabel>

#include "app/about_window.h"
#include "settings/settings_file.h"
#include "main_window_harness.h"
#include "form_controls.h"
#include "view_contents.h"

using namespace marvolt;
using namespace marvolt::testing;

namespace {

// Hashes the whole file with SHA-256, or returns an empty array when the file cannot be opened, so
// tests can prove a file's bytes did not change.
QByteArray FileHash(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// The first category holds sections 网站 (position 1) and 程序 (position 2), and every item sits in
// the first category, two of them under 网站. A start therefore shows tabs 常用 and 工作, groups 网站 and
// 程序, and rows 示例 and 本机.
StoreContent SmallStore() {
  StoreContent c;
  c.categories = {"常用", "工作"};
  c.sections = {{"常用", "网站", 1}, {"常用", "程序", 2}, {"工作", "资料", 1}};
  c.items = {{"常用", "网站", "示例", "https://www.example.com/", 1},
             {"常用", "网站", "本机", "http://127.0.0.1/", 2},
             {"常用", "程序", "bash", "/usr/bin/bash", 1}};
  return c;
}

}  // namespace

class MainWindowStartTest : public QObject {
  Q_OBJECT

 private slots:
  // Each row gives a control's object name, its designed geometry, and whether it starts shown.
  void formControlsArePlacedAsDesigned_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<bool>("visible");
    QTest::newRow("tabs") << "高级选择夹1" << QRect(8, 80, 56, 40) << true;
    QTest::newRow("roll-down") << "卷帘式菜单1" << QRect(8, 102, 256, 354) << true;
    QTest::newRow("list") << "超级列表框1" << QRect(16, 110, 208, 336) << true;
    QTest::newRow("marker") << "图片框1" << QRect(13, 40, 34, 34) << true;
    QTest::newRow("spin") << "调节器1" << QRect(192, 56, 25, 35) << false;
    QTest::newRow("hotkey label") << "标签1_呼出窗口" << QRect(304, 176, 24, 24) << false;
    QTest::newRow("hyperlink") << "超级链接框1" << QRect(208, 592, 216, 16) << false;
  }
  // Each row builds a fresh harness and window, so the window's name, title, size and its single
  // form tab are checked once per row. The check uses isHidden because it reflects the control's
  // own hide flag, whatever the state of the window around it.
  void formControlsArePlacedAsDesigned() {
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(bool, visible);
    MainWindowHarness h;
    MainWindow& w = h.Create(false);
    QCOMPARE(w.objectName(), QStringLiteral("kavrin"));
    QCOMPARE(w.windowTitle(), QStringLiteral("Marvolt"));
    QCOMPARE(w.size(), QSize(289, 570));
    auto* control = w.findChild<QWidget*>(name);
    QVERIFY(control);
    QCOMPARE(control->geometry(), geometry);
    QCOMPARE(!control->isHidden(), visible);
    QCOMPARE(Tabs(w)->count(), 1);
    QCOMPARE(Tabs(w)->tabText(0), QStringLiteral("分要"));
    // The marker shows its 32 x 32 picture.
    QCOMPARE(Marker(w)->pixmap().size(), QSize(32, 32));
  }

  // Every label in the contact group must carry text. Labels that open external links count as
  // links and the rest as plain labels, giving two and one.
  void aboutWindowShowsTheContactData() {
    AboutWindow about;
    QCOMPARE(about.size(), QSize(343, 201));
    auto* group = about.findChild<QGroupBox*>();
    QVERIFY(group);
    QCOMPARE(group->title(), QStringLiteral("联系我们"));
    int links = 0;
    int labels = 0;
    for (QLabel* label : group->findChildren<QLabel*>()) {
      QVERIFY(!label->text().isEmpty());
      (label->openExternalLinks() ? links : labels)++;
    }
    QCOMPARE(links, 2);
    QCOMPARE(labels, 1);
  }

  // Only the template kv.bak exists, so the start must create kv.dit from it and fill the views.
  // It must also ask nothing, not end, and set the window's topmost state and timer.
  void firstStartCopiesTheTemplate() {
    MainWindowHarness h;
    QVERIFY(h.WriteStoreFile(SmallStore(), QStringLiteral("kv.bak")));
    // Hashed before the start so the comparison after it proves the template was only read.
    const QByteArray templateHash = FileHash(h.FilePath(QStringLiteral("kv.bak")));
    MainWindow& w = h.Start();
    QVERIFY(h.started);
    QVERIFY(QFile::exists(h.FilePath(QStringLiteral("kv.dit"))));
    QCOMPARE(FileHash(h.FilePath(QStringLiteral("kv.bak"))), templateHash);
    QCOMPARE(TabCaptions(*Tabs(w)), QStringList({"常用", "工作"}));
    QCOMPARE(GroupCaptions(*Groups(w)), QStringList({"网站", "程序"}));
    QCOMPARE(Groups(w)->CurrentGroup(), 0);
    QCOMPARE(RowTexts(*List(w)), QStringList({"示例", "本机"}));
    QVERIFY(h.questions.messages.isEmpty());
    QCOMPARE(h.endCalls, 0);
    QVERIFY(w.IsAlwaysOnTop());
    QVERIFY(w.findChild<QTimer*>(QStringLiteral("时钟_内存优化"))->isActive());
    QCOMPARE(w.findChild<QTimer*>(QStringLiteral("时钟_内存优化"))->interval(), 10000);
    QCOMPARE(List(w)->parentWidget(), Groups(w));
    QVERIFY(List(w)->HotTracking());
    QCOMPARE(Groups(w)->HeaderHeight(), 22);
    QCOMPARE(Groups(w)->ScrollArrowStyle(), 4);
  }

  // Every failure of the store at start shows its message once and ends.
  void storeFailuresEndTheProgram_data() {
    // The setup text chooses how the store is broken. The expected list holds the message texts in
    // order, where "*" accepts any text.
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("no store, no template") << "none" << QStringList({"数据库连接失败!\n文件不存在"});
    QTest::newRow("wrong password") << "password" << QStringList({"数据库连接失败!\n密码错误或文件已损坏"});
    QTest::newRow("damaged file") << "damaged" << QStringList({"数据库连接失败!\n密码错误或文件已损坏"});
    // Dropping the category table yields two messages: the first is not compared, and the second
    // must be 记录集打开失败!.
    QTest::newRow("no category table") << "no-table" << QStringList({"*", "记录集打开失败!"});
  }
  // Every case must leave started unset, end the window with exactly one end call, show exactly
  // the expected messages with the last one captioned 信息：, and leave the form's own tab in place.
  void storeFailuresEndTheProgram() {
    QFETCH(QString, setup);
    QFETCH(QStringList, expected);
    MainWindowHarness h;
    QByteArray before;
    if (setup == "password") {
      // The store is written with a password the program does not use by default.
      QVERIFY(h.WriteStoreFile(SmallStore(), QStringLiteral("kv.dit"), "another secret"));
    } else if (setup == "damaged") {
      QFile f(h.FilePath(QStringLiteral("kv.dit")));
      QVERIFY(f.open(QIODevice::WriteOnly));
      // Fills the file with 8192 copies of one byte, which is not a readable store.
      f.write(QByteArray(8192, '\x5a'));
    } else if (setup == "no-table") {
      // The store is first written normally, then its category table is dropped over a separate
      // connection opened with the program's password.
      QVERIFY(h.WriteStoreFile(SmallStore()));
      store::LinkStore s;
      QVERIFY(s.Connect(h.StorePath(), kStorePassword));
      QVERIFY(s.Execute({"drop table 分类表", {}}));
    }
    // Only the password and damaged cases leave a kv.dit that the start must not alter. For none
    // and no-table, before stays empty, so the later check compares nothing.
    if (setup != "none" && setup != "no-table") before = FileHash(h.FilePath(QStringLiteral("kv.dit")));
    MainWindow& w = h.Start();
    QVERIFY(!h.started);
    QVERIFY(w.Ended());
    QCOMPARE(h.endCalls, 1);
    QCOMPARE(h.questions.messages.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
      if (expected[i] != "*") QCOMPARE(h.questions.messages[i].text, expected[i]);
    }
    QCOMPARE(h.questions.messages.last().caption, QStringLiteral("信息："));
    if (setup == "none") QVERIFY(!QFile::exists(h.FilePath(QStringLiteral("kv.dit"))));
    if (!before.isEmpty()) QCOMPARE(FileHash(h.FilePath(QStringLiteral("kv.dit"))), before);
    // Nothing of the store reached the views.
    QCOMPARE(TabCaptions(*Tabs(w)), QStringList({"分要"}));
  }

  void passwordComesFromTheSettings() {
    MainWindowHarness h;
    // The store and the settings share the same non-default password. The start succeeds only if
    // it takes the password from config.ini rather than its default.
    QVERIFY(h.WriteStoreFile(SmallStore(), QStringLiteral("kv.dit"), "另一个密码"));
    QCOMPARE(IniFile(h.FilePath(QStringLiteral("config.ini")).toStdString()).Write("数据库", "密码", "另一个密码"),
             WriteResult::Ok);
    MainWindow& w = h.Start();
    QVERIFY(h.started);
    QCOMPARE(TabCaptions(*Tabs(w)), QStringList({"常用", "工作"}));
  }

  void windowSizeComesFromTheSettings_data() {
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<QSize>("expected");
    // Without a settings file, or with zero values, the window keeps its designed size of 289 x
    // 570.
    QTest::newRow("no settings file") << QByteArray() << QSize(289, 570);
    QTest::newRow("stored size") << QByteArray("[\xcd\xe2\xb9\xdb]\r\n\xb8\xdf\xb6\xc8=600\r\n\xbf\xed\xb6\xc8=300\r\n")
                                 << QSize(300, 600);
    QTest::newRow("zero size keeps the form") << QByteArray("[\xcd\xe2\xb9\xdb]\r\n\xb8\xdf\xb6\xc8=0\r\n\xbf\xed\xb6\xc8=0\r\n")
                                              << QSize(289, 570);
  }
  void windowSizeComesFromTheSettings() {
    QFETCH(QByteArray, config);
    QFETCH(QSize, expected);
    MainWindowHarness h;
    QVERIFY(h.WriteStoreFile(SmallStore()));
    // The config is written only when it is non-empty, so the first row starts with no settings
    // file at all.
    if (!config.isEmpty()) h.WriteConfig(config);
    MainWindow& w = h.Start();
    QVERIFY(h.started);
    QCOMPARE(w.size(), expected);
  }

  void closingSavesTheSizeExitDoesNot_data() {
    QTest::addColumn<bool>("byClose");
    QTest::newRow("close") << true;
    QTest::newRow("退出本软件") << false;
  }
  // Closing emits Closed once and stores the current 310 x 640 size in config.ini without calling
  // end. ExitProgram calls end once, emits no Closed, and creates no config.ini.
  void closingSavesTheSizeExitDoesNot() {
    QFETCH(bool, byClose);
    MainWindowHarness h;
    QVERIFY(h.WriteStoreFile(SmallStore()));
    MainWindow& w = h.Start();
    QVERIFY(h.started);
    QSignalSpy closed(&w, &MainWindow::Closed);
    // Resizing away from the designed size shows that the values read back come from this window.
    w.resize(310, 640);
    if (byClose) {
      QVERIFY(w.close());
    } else {
      w.ExitProgram();
    }
    const IniFile ini(h.FilePath(QStringLiteral("config.ini")).toStdString());
    if (byClose) {
      QCOMPARE(closed.count(), 1);
      QCOMPARE(ini.Read("外观", "高度"), std::string("640"));
      QCOMPARE(ini.Read("外观", "宽度"), std::string("310"));
      QCOMPARE(h.endCalls, 0);
    } else {
      QCOMPARE(closed.count(), 0);
      QVERIFY(!QFile::exists(h.FilePath(QStringLiteral("config.ini"))));
      QCOMPARE(h.endCalls, 1);
    }
  }

  // A second start on the same files must leave the item table exactly as the first start left it,
  // with three rows. The window is reset before the second start so only one exists at a time.
  void secondStartLeavesTheStoreAsItWas() {
    MainWindowHarness h;
    QVERIFY(h.WriteStoreFile(SmallStore()));
    // ReadRows returns each row as these columns in this order, which makes the two reads
    // comparable.
    const std::vector<std::string> cols{"分类名", "栏目名", "项目名", "项目路径", "项目备注", "位置标识"};
    h.Start();
    QVERIFY(h.started);
    const auto first = ReadRows(h.StorePath(), "select * from 项目表", cols);
    h.window.reset();
    h.Start();
    QVERIFY(h.started);
    QCOMPARE(ReadRows(h.StorePath(), "select * from 项目表", cols), first);
    QCOMPARE(first.size(), size_t(3));
  }
};

QTEST_MAIN(MainWindowStartTest)
#include "test_main_window_start.moc"
