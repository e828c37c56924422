// Pages captured with the marker or typed into the AddPageWindow, through
// the real main window, window and store.
#include <QClipboard>
#include <QtTest>

#include "form_controls.h"
#include "main_window_harness.h"
#include "organize/add_page_window.h"
#include "organize/page_address.h"
#include "page_window_driver.h"
#include "view_contents.h"

using namespace marvolt;
using namespace marvolt::testing;

namespace {

// Category 甲 has section A with the single item Old; category 空 has no section, which the
// capture-without-a-section test relies on.
StoreContent OneSection() {
  StoreContent c;
  c.categories = {"甲", "空"};
  c.sections = {{"甲", "A", 1}};
  c.items = {{"甲", "A", "Old", "https://old.example.test/", 1}};
  return c;
}

// Returns all items in insertion order as "section|name|path|note|position".
std::vector<std::string> Stored(const MainWindowHarness& h) {
  return ReadRows(h.StorePath(), "select * from 项目表 order by rowid", {"栏目名", "项目名", "项目路径", "项目备注", "位置标识"});
}

// Releases the main window's marker at a screen position.
void ReleaseMarker(MainWindow& w, const QPoint& global) {
  // The press uses a local point; the release is built by hand so that it carries the given global
  // point, mapped back to the marker for its local position.
  QLabel* marker = Marker(w);
  QTest::mousePress(marker, Qt::LeftButton, {}, QPoint(5, 5));
  QMouseEvent release(QEvent::MouseButtonRelease, marker->mapFromGlobal(QPointF(global)), QPointF(global),
                      Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(marker, &release);
}

}  // namespace

class PageCaptureTest : public QObject {
  Q_OBJECT

 private slots:
  void addressRules_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::newRow("bare") << "abc" << "http://abc";
    QTest::newRow("empty") << "" << "http://";
    QTest::newRow("http") << "http://a.test/" << "http://a.test/";
    QTest::newRow("https kept") << "https://a.test/" << "https://a.test/";
    QTest::newRow("upper-case scheme") << "HTTPS://a.test/" << "HTTPS://a.test/";
    QTest::newRow("ftp") << "ftp://a.test/f" << "ftp://a.test/f";
    QTest::newRow("mailto") << "mailto:a@b.test" << "mailto:a@b.test";
    QTest::newRow("file") << "file:///etc/hosts" << "file:///etc/hosts";
    QTest::newRow("scheme later in the text") << "a.test/?next=https://b" << "http://a.test/?next=https://b";
  }
  void addressRules() {
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QCOMPARE(WithScheme(typed), stored);
  }

  // The window has a fixed size of 458 by 487 and stays on top, and each named control sits at its
  // listed geometry. It opens with the note U+3000, the button 添加 and the marker image shown.
  void theWindowsForm() {
    PendingPage page;
    ScriptedPicker picker;
    AddPageWindow window(page, picker);
    QCOMPARE(window.windowTitle(), QStringLiteral("添加网页"));
    QCOMPARE(window.size(), QSize(458, 487));
    QVERIFY(window.windowFlags() & Qt::WindowStaysOnTopHint);
    const std::vector<std::pair<const char*, QRect>> places{
        {"图片框1", {32, 40, 34, 34}},    {"标签3", {96, 48, 256, 32}},       {"标签1", {32, 112, 64, 48}},
        {"编辑框1", {112, 104, 240, 48}}, {"标签2", {32, 208, 56, 40}},       {"编辑框_网址", {112, 200, 240, 48}},
        {"标签4", {24, 296, 56, 40}},     {"编辑框备注", {112, 280, 248, 144}}, {"按钮1", {376, 272, 72, 32}}};
    for (const auto& [name, place] : places) {
      QWidget* control = window.findChild<QWidget*>(QString::fromUtf8(name));
      QVERIFY2(control, name);
      QCOMPARE(control->geometry(), place);
    }
    const PageWindowFields fields = ReadPageWindow(window);
    QCOMPARE(fields.note, QStringLiteral("\u3000"));
    QCOMPARE(fields.button, QStringLiteral("添加"));
    QVERIFY(!static_cast<QLabel*>(window.findChild<QWidget*>(QStringLiteral("图片框1")))->pixmap().isNull());
  }

  // An emptied note is stored as U+3000.
  void aCapturedPageIsOfferedThenStored_data() {
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("storedNote");
    QTest::newRow("emptied note") << "" << "\u3000";
    QTest::newRow("a note") << "每天看" << "每天看";
  }
  // Releasing the marker at (700, 300) asks the picker once at that point. The window opens with
  // the page's title and address, the row is added with an empty position, and the pending page is
  // cleared afterwards.
  void aCapturedPageIsOfferedThenStored() {
    QFETCH(QString, note);
    QFETCH(QString, storedNote);
    MainWindowHarness h;
    QVERIFY(h.WriteStoreFile(OneSection()));
    MainWindow& w = h.Start();
    h.picker.answers = {ScriptedPicker::Page(QStringLiteral("新闻 首页"), QStringLiteral("https://news.test/"))};
    PageWindowDriver driver([&](QDialog& window) {
      window.findChild<QPlainTextEdit*>(QStringLiteral("编辑框备注"))->setPlainText(note);
      PressPageWindowButton(window);
    });
    ReleaseMarker(w, QPoint(700, 300));
    QCOMPARE(h.picker.asked, QList<QPoint>({QPoint(700, 300)}));
    QCOMPARE(driver.seen.size(), size_t(1));
    QCOMPARE(driver.seen[0].title, QStringLiteral("新闻 首页"));
    QCOMPARE(driver.seen[0].address, QStringLiteral("https://news.test/"));
    QCOMPARE(RowTexts(*List(w)), QStringList({"Old", "新闻 首页"}));
    QCOMPARE(Stored(h).back(), ("A|新闻 首页|https://news.test/|" + storedNote + "|").toStdString());
    QVERIFY(w.Items().Pending().address.isEmpty());
    QVERIFY(!w.Items().Pending().shownByCapture);
  }

  // A picked window with nothing in it opens no window, so the store keeps its single row.
  void nothingToTakeOpensNothing() {
    MainWindowHarness h;
    QVERIFY(h.WriteStoreFile(OneSection()));
    MainWindow& w = h.Start();
    h.picker.answers = {platform::PickedWindow{}};
    PageWindowDriver driver([](QDialog& window) { PressPageWindowButton(window); });
    ReleaseMarker(w, QPoint(10, 10));
    QCOMPARE(driver.seen.size(), size_t(0));
    QCOMPARE(Stored(h).size(), size_t(1));
  }

  // Another window gives its title; the address stays what it was.
  void anotherWindowGivesItsTitle() {
    MainWindowHarness h;
    QVERIFY(h.WriteStoreFile(OneSection()));
    MainWindow& w = h.Start();
    w.Items().Pending().address = QStringLiteral("https://earlier.test/");
    h.picker.answers = {ScriptedPicker::Window(QStringLiteral("终端 - bash"))};
    PageWindowDriver driver([](QDialog& window) { window.reject(); });
    ReleaseMarker(w, QPoint(100, 100));
    QCOMPARE(driver.seen.size(), size_t(1));
    QCOMPARE(driver.seen[0].title, QStringLiteral("终端 - bash"));
    QCOMPARE(driver.seen[0].address, QStringLiteral("https://earlier.test/"));
    QCOMPARE(Stored(h).size(), size_t(1));
  }

  void addWebAddressTypedByHand() {
    MainWindowHarness h;
    QVERIFY(h.WriteStoreFile(OneSection()));
    MainWindow& w = h.Start();
    int shown = 0;
    PageWindowDriver driver([&](QDialog& window) {
      if (++shown == 1) {
        window.reject();  // closed without the button: nothing stored
        return;
      }
      FillPageWindow(window, QStringLiteral("News"), QStringLiteral("abc"), QStringLiteral("n"));
      PressPageWindowButton(window);
    });
    for (int i = 0; i < 3; ++i) w.Items().AddWebAddress();
    QCOMPARE(driver.seen.size(), size_t(3));
    // Opened empty each time.
    QCOMPARE(driver.seen[1].title, QString());
    QCOMPARE(driver.seen[1].address, QString());
    QCOMPARE(driver.seen[1].note, QStringLiteral("\u3000"));
    QCOMPARE(RowTexts(*List(w)), QStringList({"Old", "News", "News_"}));
    QCOMPARE(Stored(h), (std::vector<std::string>{"A|Old|https://old.example.test/|无|1", "A|News|http://abc|n|",
                                                 "A|News_|http://abc|n|"}));
  }

  void captureWithoutASection_data() {
    QTest::addColumn<QString>("sectionName");
    QTest::addColumn<bool>("stored");
    QTest::newRow("named") << "新栏目" << true;
    QTest::newRow("cancelled") << "" << false;
  }
  // Tab 1 is 空, which has no section. The capture first reports this, then asks for a section
  // name; a name creates the section and stores the page in it, while an empty answer stores
  // nothing.
  void captureWithoutASection() {
    QFETCH(QString, sectionName);
    QFETCH(bool, stored);
    MainWindowHarness h;
    QVERIFY(h.WriteStoreFile(OneSection()));
    MainWindow& w = h.Start();
    Tabs(w)->setCurrentIndex(1);
    h.picker.answers = {ScriptedPicker::Page(QStringLiteral("页"), QStringLiteral("https://p.test/"))};
    h.questions.inputAnswers = {sectionName};
    PageWindowDriver driver([](QDialog& window) { PressPageWindowButton(window); });
    ReleaseMarker(w, QPoint(500, 500));
    QCOMPARE(h.questions.MessageTexts(), QStringList({"还没有栏目,请添加"}));
    const auto rows = ReadRows(h.StorePath(), "select * from 项目表 where 分类名='空'", {"栏目名", "项目名"});
    QCOMPARE(rows, stored ? std::vector<std::string>{"新栏目|页"} : std::vector<std::string>{});
  }

  // The window's own marker fills the fields live and takes a web address
  // from the clipboard when released.
  void theWindowsMarker() {
    PendingPage page;
    ScriptedPicker picker;
    picker.answers = {ScriptedPicker::Window(QStringLiteral("窗口一")),
                      ScriptedPicker::Page(QStringLiteral("网页"), QStringLiteral("http://page.test/"))};
    AddPageWindow window(page, picker);
    window.show();
    QGuiApplication::clipboard()->setText(QStringLiteral("看 https://clip.test/x"));
    QLabel* marker = window.findChild<QLabel*>(QStringLiteral("图片框1"));
    // Pressing hides the marker image; each move asks the picker. The first answer, a window,
    // gives only a title, and the second, a page, also gives its address.
    QTest::mousePress(marker, Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(marker->pixmap().isNull());
    QTest::mouseMove(marker, QPoint(300, 40));
    QTRY_COMPARE(ReadPageWindow(window).title, QStringLiteral("窗口一"));
    QTest::mouseMove(marker, QPoint(320, 60));
    QTRY_COMPARE(ReadPageWindow(window).title, QStringLiteral("网页"));
    QCOMPARE(ReadPageWindow(window).address, QStringLiteral("http://page.test/"));
    // The release brings the image back and takes the whole clipboard text, not just the web
    // address inside it.
    QTest::mouseRelease(marker, Qt::LeftButton, {}, QPoint(320, 60));
    QVERIFY(!marker->pixmap().isNull());
    QCOMPARE(ReadPageWindow(window).address, QStringLiteral("看 https://clip.test/x"));
    // Text without a web address leaves the field alone.
    QGuiApplication::clipboard()->setText(QStringLiteral("plain words"));
    QTest::mousePress(marker, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(marker, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(ReadPageWindow(window).address, QStringLiteral("看 https://clip.test/x"));
  }
};

QTEST_MAIN(PageCaptureTest)
#include "test_page_capture.moc"
