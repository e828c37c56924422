// The organizer's online side against a real nginx on 127.0.0.1: the notice
// bubble, the book entry's change of the CommandMenu, "检测更新" with its
// three boxes, the pages, and all of it wired into the real main window.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <optional>

#include "app/command_menus.h"
#include "app/program_objects.h"
#include "local_nginx.h"
#include "app/main_window_harness.h"  // tests/gui
#include "online/online_commands.h"
#include "online/update_host.h"
#include "recording_shell.h"
#include "settings/settings_file.h"
#include "skin/skin_message_box.h"
#include "socket_server.h"
#include "text/codepage.h"
#include "widgets/balloon_tip.h"

using namespace marvolt;
using namespace marvolt::testing;

namespace {

// Converts UTF-8 text to the code page 936 bytes that the online side reads from the host and
// compares against. value() is taken without a check, so every literal passed here must convert.
std::string Gbk(const char* utf8) { return text::Utf8ToGbk(utf8).value(); }

// Menu items are numbered from 1 to Count(). Each separator becomes "-", so a whole menu can be
// compared in one QCOMPARE against a list such as kBuiltMenu.
QStringList Texts(const skin::SkinMenu& menu) {
  QStringList texts;
  for (int i = 1; i <= menu.Count(); ++i) {
    texts << (menu.Item(i).kind == skin::kItemSeparator ? QStringLiteral("-") : menu.Item(i).text);
  }
  return texts;
}

// This is the CommandMenu as FillCommandMenus leaves it in Rig's constructor, before any book
// entry. A book entry is applied exactly when the menu ends up different from this list. The
// change moves 退出本软件 to the end and puts the book item at position 8 between separators.
const QStringList kBuiltMenu{"设置皮肤", "隐藏/显示托盘", "设置热键", "关于", "退出本软件", "-", "显示软件窗口"};

// A program directory, a main window stand-in, the real menus and a
// recording shell around one OnlineCommands.
struct Rig {
  // Files is created because the version file lives at Files/n.txt. The window is shown so that
  // its frame geometry, which places the notice bubble, is real. The menus are filled with empty
  // commands.
  Rig() {
    QDir(dir.path()).mkpath(QStringLiteral("Files"));
    window.setGeometry(100, 80, 289, 300);
    window.show();
    FillCommandMenus(objects, MenuCommands{});
  }
  // Writes the update host into the program directory's settings file. Every test that uses it
  // calls it before Make or Check.
  void PointAt(const std::string& host) {
    QVERIFY(SettingsFile(dir.path().toStdString()).Write(settings::key::kUpdateHost, host) == WriteResult::Ok);
  }
  // The exit callback only counts calls in exits, so the book entry's exit item can be checked
  // without ending the test. Assigning to commands destroys any earlier OnlineCommands first.
  online::OnlineCommands& Make() {
    online::OnlineEnv env{dir.path(), window, objects.CommandMenu, shell, [this] { ++exits; },
                          std::chrono::milliseconds(0), {}};
    commands = std::make_unique<online::OnlineCommands>(std::move(env));
    return *commands;
  }
  // Runs the update check to its end.
  bool Check() {
    // Reuses the commands a test already made, or makes them now. The spy is attached before
    // StartUpdateCheck, so an end signalled during the call is still counted. The result is false
    // only when nothing ends within 20 seconds.
    online::OnlineCommands& c = commands ? *commands : Make();
    QSignalSpy ended(&c, &online::OnlineCommands::UpdateCheckEnded);
    c.StartUpdateCheck();
    return ended.wait(20000);
  }
  // Loads the book entry to its end; the spy's one argument says applied.
  std::optional<bool> LoadBook() {
    online::OnlineCommands& c = commands ? *commands : Make();
    // The spy is attached before LoadBookEntry for the same reason as in Check. std::nullopt means
    // BookEntryLoaded never arrived. Otherwise the value is the signal's first argument, and tests
    // compare it with whether the menu changed.
    QSignalSpy loaded(&c, &online::OnlineCommands::BookEntryLoaded);
    c.LoadBookEntry();
    if (!loaded.wait(20000)) return std::nullopt;
    return loaded.at(0).at(0).toBool();
  }
  // A missing or unreadable file reads as "(missing)", so a failed comparison shows the cause
  // instead of an empty array.
  QByteArray VersionFile() const {
    QFile f(dir.path() + QStringLiteral("/Files/n.txt"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
  }

  QTemporaryDir dir;
  QWidget window;
  ProgramObjects objects;
  RecordingShell shell;
  int exits = 0;
  std::unique_ptr<online::OnlineCommands> commands;
};

// Every box "检测更新" shows, answered from a list.
struct BoxRecorder {
  // Each box request is appended to seen and answered with the next entry of the list. Once the
  // list runs out, every further box gets 0.
  explicit BoxRecorder(QList<int> answers) : answers_(std::move(answers)) {
    skin::SetMessageBoxAnswerHook([this](const skin::MessageBoxRequest& request) -> std::optional<int> {
      seen.append(request);
      return answers_.isEmpty() ? 0 : answers_.takeFirst();
    });
  }
  // The hook's lambda captures this, so it must be removed before the recorder goes away.
  // Otherwise a later box would call into a destroyed object.
  ~BoxRecorder() { skin::SetMessageBoxAnswerHook(nullptr); }
  QList<skin::MessageBoxRequest> seen;

 private:
  QList<int> answers_;
};

// Visits every pixel of the image once and counts those the predicate accepts. For a W×H grab it
// makes W*H calls.
int CountPixels(const QImage& image, const std::function<bool(QColor)>& wanted) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) count += wanted(image.pixelColor(x, y)) ? 1 : 0;
  }
  return count;
}

}  // namespace

class OnlineTest : public QObject {
  Q_OBJECT

 private slots:
  // Skipping in initTestCase skips every test of the class, including the balloon tests that never
  // start nginx.
  void initTestCase() {
    skin::SetAnimationTimeScale(0);
    if (!LocalNginx::Available()) QSKIP("nginx is not installed");
  }

  // Two tests change the working directory to a temporary folder that is deleted when the test
  // returns. Restoring it here keeps later tests from running inside a removed folder.
  void cleanup() { QDir::setCurrent(startDir_); }

  // The bubble alone: its markup, its colours, the red rule, its place.
  void balloonShowsTheMarkupWithTheStemAtThePoint() {
    QWidget owner;
    owner.setGeometry(100, 80, 200, 200);
    owner.show();
    widgets::BalloonTip tip(&owner);
    // The colours go in as 0xBBGGRR. 0x808000 reads back as (0,128,128), and 0xFFA8FF reads back
    // as (255,168,255), as the next two lines check.
    tip.SetTextColour(0x808000);
    tip.SetBackColour(0xFFA8FF);
    QCOMPARE(tip.TextColour(), QColor(0, 128, 128));
    QCOMPARE(tip.BackColour(), QColor(255, 168, 255));
    const QString markup = QStringLiteral("第一行<br>第二行<hr color=red>链接：<a href=h.example>进(h.example)");
    tip.ShowAt(QPoint(130, 280), markup);
    QVERIFY(tip.isVisible());
    QCOMPARE(tip.StemTip(), QPoint(130, 280));
    QCOMPARE(tip.geometry().top(), 280);  // room below: it hangs under the point
    QCOMPARE(tip.Markup(), markup);
    // PlainText separates paragraphs with U+2029. That becomes '\n', and empty pieces from the
    // <br> and <hr> lines are dropped, leaving the three visible lines.
    QCOMPARE(tip.PlainText().split(QChar(0x2029)).join(u'\n').split(u'\n', Qt::SkipEmptyParts),
             QStringList({"第一行", "第二行", "链接：进(h.example)"}));
    const QImage image = tip.grab().toImage();
    // These are the lower bounds the grab must meet. There must be more than 20 pure red rule
    // pixels and more than 500 body pixels. There must also be more than 20 pixels near the teal
    // text colour (0,128,128), allowing for antialiasing.
    QVERIFY(CountPixels(image, [](QColor c) { return c == QColor(255, 0, 0); }) > 20);      // the rule
    QVERIFY(CountPixels(image, [](QColor c) { return c == QColor(255, 168, 255); }) > 500);  // the body
    QVERIFY(CountPixels(image, [](QColor c) { return c.red() < 60 && c.green() > 90 && c.blue() > 90; }) > 20);
    // The link in the text colour too, not in the palette's blue.
    QCOMPARE(CountPixels(image, [](QColor c) { return c.red() < 80 && c.green() < 80 && c.blue() > 150; }), 0);
  }

  void balloonTurnsAboveThePointWhereTheScreenEnds() {
    QWidget owner;
    owner.show();
    widgets::BalloonTip tip(&owner);
    const QRect area = owner.screen()->availableGeometry();
    // The point sits 5 pixels above the bottom of the screen's available area. No bubble fits
    // below it, so the bubble must turn upward, with its bottom edge on the point's row.
    const QPoint point(area.left() + 50, area.bottom() - 5);
    tip.ShowAt(point, QStringLiteral("a<br>b<br>c"));
    QCOMPARE(tip.StemTip(), point);
    QCOMPARE(tip.geometry().bottom(), point.y());
    QVERIFY(area.contains(tip.geometry()));
  }

  void balloonClosesOnAClickAndWithItsOwner() {
    QWidget owner;
    owner.show();
    widgets::BalloonTip tip(&owner);
    tip.ShowAt(QPoint(60, 60), QStringLiteral("text"));
    // QTRY_VERIFY is used after the click, so closing may happen later in the event loop. After
    // the owner hides, the check is immediate.
    QTest::mouseClick(&tip, Qt::LeftButton, {}, QPoint(tip.width() / 2, tip.height() - 6));
    QTRY_VERIFY(!tip.isVisible());
    tip.ShowAt(QPoint(60, 60), QStringLiteral("text"));
    owner.hide();
    QVERIFY(!tip.isVisible());
  }

  // The worker: Files/n.txt, the announced version and the notice.
  void updateCheck_data() {
    QTest::addColumn<QByteArray>("newTxt");  // empty: no file on the host
    QTest::addColumn<int>("announced");
    QTest::addColumn<bool>("notice");
    // The installed version after a check is 3, so only an announced 4 brings the notice. A
    // trailing "\r\n" and the full-width digit in code page 936 both still read as 4. A leading
    // letter, a leading zero byte or a missing file all give 0.
    QTest::newRow("4 and a line end") << QByteArray("4\r\n") << 4 << true;
    QTest::newRow("equal") << QByteArray("3") << 3 << false;
    QTest::newRow("older") << QByteArray("2") << 2 << false;
    QTest::newRow("full-width four") << QByteArray::fromStdString(Gbk("４")) << 4 << true;
    QTest::newRow("letter first") << QByteArray("v9") << 0 << false;
    QTest::newRow("zero byte first") << QByteArray("\0" "9", 2) << 0 << false;
    QTest::newRow("missing") << QByteArray() << 0 << false;
  }
  void updateCheck() {
    QFETCH(QByteArray, newTxt);
    QFETCH(int, announced);
    QFETCH(bool, notice);
    LocalNginx host;
    std::map<std::string, std::string> files;
    // An empty newTxt puts no version file on the host at all, which is the "missing" case.
    if (!newTxt.isEmpty()) files[std::string(online::kNewVersionPath)] = newTxt.toStdString();
    QVERIFY(host.Start(files));
    Rig rig;
    // An older n.txt holding "17\r\n" is in place before the check. The assertions below show the
    // check replaces it with "3" and reports 3 as installed, whatever the file held.
    QFile old(rig.dir.path() + QStringLiteral("/Files/n.txt"));
    QVERIFY(old.open(QIODevice::WriteOnly) && old.write("17\r\n") == 4);
    old.close();
    rig.PointAt(host.Host());
    online::OnlineCommands& c = rig.Make();
    QCOMPARE(c.InstalledVersion(), 0);
    QCOMPARE(c.AnnouncedVersion(), 0);
    QVERIFY(rig.Check());
    QCOMPARE(c.InstalledVersion(), 3);
    QCOMPARE(c.AnnouncedVersion(), announced);
    QCOMPARE(rig.VersionFile(), QByteArray("3"));
    // The bubble exists as a child of the window under this object name even when no notice is
    // shown. Its visibility alone tells the cases apart.
    widgets::BalloonTip* tip = rig.window.findChild<widgets::BalloonTip*>(QStringLiteral("气球提示框1"));
    QVERIFY(tip);
    QCOMPARE(tip->isVisible(), notice);
    if (!notice) return;
    const QString name = QString::fromStdString(host.Host());
    QCOMPARE(tip->Markup(), QStringLiteral("Marvolt有更新：<br><br><hr color=red><br>点击更新：<a href=") + name +
                                QStringLiteral(">进(") + name + QStringLiteral(")"));
    const QRect frame = rig.window.frameGeometry();
    // frame.top() + frame.height() is one row below frame.bottom(), since QRect's bottom is top +
    // height - 1. The stem therefore touches the window's lower edge, 30 pixels in from its left.
    QCOMPARE(tip->StemTip(), QPoint(frame.left() + 30, frame.top() + frame.height()));
    QCOMPARE(tip->Icon(), widgets::BalloonTip::kNoIcon);
    QCOMPARE(tip->TextColour(), QColor(0, 128, 128));
    QCOMPARE(tip->BackColour(), QColor(255, 168, 255));
    // Its link opens the host's home page.
    QLabel* label = nullptr;
    for (QLabel* l : tip->findChildren<QLabel*>()) {
      if (l->text().contains(QStringLiteral("href"))) label = l;
    }
    QVERIFY(label);
    QMetaObject::invokeMethod(label, "linkActivated", Q_ARG(QString, name));
    QCOMPARE(rig.shell.calls, QStringList({"open http://" + name + "/"}));
    QVERIFY(!tip->isVisible());
  }

  void versionFileThatCannotBeWrittenIsIgnored() {
    LocalNginx host;
    // The host announces 5, which is above the installed 3, so a notice is expected even though
    // writing n.txt will fail.
    QVERIFY(host.Start({{std::string(online::kNewVersionPath), "5"}}));
    Rig rig;
    rig.PointAt(host.Host());
    // A folder where the file goes (root may write into any folder).
    QVERIFY(QDir(rig.dir.path()).mkpath(QStringLiteral("Files/n.txt")));
    QVERIFY(rig.Check());
    QCOMPARE(rig.commands->InstalledVersion(), 3);
    QCOMPARE(rig.commands->AnnouncedVersion(), 5);
    QVERIFY(rig.commands->Balloon()->isVisible());
  }

  void unconfiguredBuildAsksNobody() {
    Rig rig;
    // A host under .invalid can never resolve. With no host in the settings, the check still ends,
    // announces 0, and writes "3" to n.txt.
    QVERIFY(online::BuiltInUpdateHost().ends_with(".invalid"));
    QVERIFY(rig.Check());
    QCOMPARE(rig.commands->AnnouncedVersion(), 0);
    QCOMPARE(rig.VersionFile(), QByteArray("3"));
  }

  // The book entry.
  void bookEntry_data() {
    // A book entry is code page 936 text split on "===": 真, a caption, then an address. Exactly
    // three pieces are applied, and so is a trailing "===" with an empty fourth piece. Two pieces,
    // four real pieces, a first piece other than 真, or no file leave the menu as built.
    QTest::addColumn<QByteArray>("book");  // empty: no file on the host
    QTest::addColumn<QStringList>("menu");
    const QByteArray zhen = QByteArray::fromStdString(Gbk("真"));
    const QByteArray caption = QByteArray::fromStdString(Gbk("推荐书目"));
    const QStringList changed{"设置皮肤", "隐藏/显示托盘", "设置热键", "关于",     "-",
                              "显示软件窗口", "-",         "推荐书目", "-", "退出本软件"};
    QTest::newRow("valid") << zhen + "===" + caption + "===http://b.example/" << changed;
    QTest::newRow("trailing separator") << zhen + "===" + caption + "===http://b.example/===" << changed;
    QTest::newRow("two pieces") << zhen + "===" + caption << kBuiltMenu;
    QTest::newRow("four pieces") << zhen + "===" + caption + "===a===b" << kBuiltMenu;
    QTest::newRow("not 真") << QByteArray::fromStdString(Gbk("假")) + "===" + caption + "===http://b/" << kBuiltMenu;
    QTest::newRow("missing") << QByteArray() << kBuiltMenu;
  }
  void bookEntry() {
    QFETCH(QByteArray, book);
    QFETCH(QStringList, menu);
    LocalNginx host;
    std::map<std::string, std::string> files;
    if (!book.isEmpty()) files[std::string(online::kBookPath)] = book.toStdString();
    QVERIFY(host.Start(files));
    Rig rig;
    rig.PointAt(host.Host());
    QCOMPARE(Texts(rig.objects.CommandMenu), kBuiltMenu);
    const std::optional<bool> applied = rig.LoadBook();
    QVERIFY(applied);
    // applied is true exactly when the expected menu differs from kBuiltMenu. Book() holds a value
    // only then, as the last line checks.
    QCOMPARE(*applied, menu != kBuiltMenu);
    QCOMPARE(Texts(rig.objects.CommandMenu), menu);
    QCOMPARE(rig.commands->Book().has_value(), *applied);
  }

  void bookEntryOpensItsAddressAndTheNewExitEnds() {
    LocalNginx host;
    const std::string address = "http://b.example/读书?a=1\r\n";
    QVERIFY(host.Start({{std::string(online::kBookPath), Gbk("真") + "===" + Gbk("读书") + "===" + Gbk(address.c_str())}}));
    Rig rig;
    rig.PointAt(host.Host());
    QVERIFY(rig.LoadBook().value_or(false));
    skin::SkinMenu& menu = rig.objects.CommandMenu;
    // The book item is at position 8 of the changed menu. The exit item that was moved sits at
    // position 10.
    QCOMPARE(menu.Item(8).text, QStringLiteral("读书"));
    QCOMPARE(menu.Item(8).effect, skin::kEffectGlow);
    QCOMPARE(menu.Item(8).textColour, skin::kDefaultMenuTextColour);
    menu.Item(8).action.Routine()();
    // The address as the host gave it, line end and all.
    QCOMPARE(rig.shell.calls, QStringList({"open " + QString::fromStdString(address)}));
    // The exit item at position 10 runs the env's exit callback, which Rig counts in exits.
    menu.Item(10).action.Routine()();
    QCOMPARE(rig.exits, 1);
  }

  void startUpDoesNotWaitForAHostThatNeverAnswers() {
    // This server accepts connections but never answers. Both fetches therefore stay open until
    // the commands are destroyed.
    SocketServer silent("", /*hang=*/true);
    Rig rig;
    rig.PointAt("127.0.0.1:" + std::to_string(silent.port()));
    online::OnlineCommands& c = rig.Make();
    QSignalSpy loaded(&c, &online::OnlineCommands::BookEntryLoaded);
    c.LoadBookEntry();
    c.StartUpdateCheck();
    // Back at once, the menu as built; the answers would come later.
    QTRY_VERIFY(silent.Requests().size() == 2);
    QCOMPARE(loaded.count(), 0);
    QCOMPARE(Texts(rig.objects.CommandMenu), kBuiltMenu);
    // Going away stops both fetches instead of waiting out their time-outs.
    rig.commands.reset();
    QCOMPARE(Texts(rig.objects.CommandMenu), kBuiltMenu);
  }

  // "检测更新": the boxes, the updater's start, the home page.
  void checkForUpdateCommand_data() {
    // answers are the values the recorder returns, box by box. Here 0 takes the update path, while
    // 1 and -1 do nothing further. updaterPresent decides whether a file named "update" exists in
    // the working directory.
    QTest::addColumn<QByteArray>("newTxt");
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<bool>("updaterPresent");
    QTest::addColumn<int>("boxes");
    QTest::addColumn<QString>("shellCall");  // "%1": the current directory, "%2": the host
    QTest::newRow("up to date") << QByteArray("3") << QList<int>{0} << true << 1 << QString();
    QTest::newRow("不更新") << QByteArray("4\r\n") << QList<int>{1} << true << 1 << QString();
    QTest::newRow("box closed otherwise") << QByteArray("4") << QList<int>{-1} << true << 1 << QString();
    // With an updater present, the command starts "<current dir>/update" through the shell, and no
    // second box appears.
    QTest::newRow("更新, updater there") << QByteArray("4") << QList<int>{0} << true << 1 << "start|%1/update";
    // Without the updater, a second box reports the missing upgrade file, and then the host's home
    // page is opened.
    QTest::newRow("更新, no updater") << QByteArray("4") << QList<int>{0, 0} << false << 2 << "open http://%2/";
  }
  void checkForUpdateCommand() {
    QFETCH(QByteArray, newTxt);
    QFETCH(QList<int>, answers);
    QFETCH(bool, updaterPresent);
    QFETCH(int, boxes);
    QFETCH(QString, shellCall);
    LocalNginx host;
    QVERIFY(host.Start({{std::string(online::kNewVersionPath), newTxt.toStdString()}}));
    Rig rig;
    rig.PointAt(host.Host());
    QTemporaryDir current;
    // The updater is looked for in the working directory, so each case gets its own empty
    // temporary folder. cleanup restores the start directory.
    QVERIFY(QDir::setCurrent(current.path()));
    if (updaterPresent) {
      QFile updater(current.path() + QStringLiteral("/update"));
      QVERIFY(updater.open(QIODevice::WriteOnly));
    }
    QVERIFY(rig.Check());
    BoxRecorder recorder(answers);
    rig.commands->CheckForUpdateCommand();
    QCOMPARE(recorder.seen.size(), boxes);
    for (const skin::MessageBoxRequest& box : recorder.seen) {
      QCOMPARE(box.owner, &rig.window);
      QCOMPARE(box.options.caption, skin::MessageBoxOptions().caption);
      QCOMPARE(box.options.showAnimation, skin::kOpenGrow);
      QCOMPARE(box.options.closeAnimation, skin::kCloseFade);
    }
    const skin::MessageBoxRequest& first = recorder.seen[0];
    // "3" equals the installed version, so the command reports up to date with a single 确定 button.
    // Any higher version asks 不更新/更新 instead, with the second button as default.
    if (newTxt == "3") {
      QCOMPARE(first.text, QStringLiteral("当前已经是最新版本\r\n"));
      QCOMPARE(first.options.icon, int(skin::kIconAsterisk));
      QCOMPARE(first.options.buttonSet, 0);
      QCOMPARE(first.options.buttonCaptions, QStringList({"确定"}));
      QCOMPARE(first.options.defaultButton, 1);
    } else {
      QCOMPARE(first.text, QStringLiteral("检测到有更新，是否到官方更新\r\n"));
      QCOMPARE(first.options.icon, int(skin::kIconQuestion));
      QCOMPARE(first.options.buttonSet, 1);
      QCOMPARE(first.options.buttonCaptions, QStringList({"不更新", "更新"}));
      QCOMPARE(first.options.defaultButton, 2);
    }
    if (boxes == 2) {
      const skin::MessageBoxRequest& missing = recorder.seen[1];
      QCOMPARE(missing.text, QStringLiteral("未检测到自动升级文件，请手动更新，详情点点击：关于-〉帮助\r\n"));
      QCOMPARE(missing.options.icon, int(skin::kIconAsterisk));
      QCOMPARE(missing.options.buttonCaptions, QStringList({"确定"}));
      QCOMPARE(missing.options.defaultButton, 1);
    }
    // %1 is replaced with QDir::currentPath(), which after setCurrent is the temporary folder. %2
    // is replaced with the nginx host. An empty shellCall means the shell must not have been
    // called at all.
    const QStringList expected =
        shellCall.isEmpty() ? QStringList()
                            : QStringList{QString(shellCall)
                                              .replace(QStringLiteral("%1"), QDir::currentPath())
                                              .replace(QStringLiteral("%2"), QString::fromStdString(host.Host()))};
    QCOMPARE(rig.shell.calls, expected);
  }

  void beforeTheCheckEndsTheProgramIsUpToDate() {
    Rig rig;
    BoxRecorder recorder({0});
    // No check has run, so the announced version is still 0 and not above the installed one. The
    // command therefore reports up to date.
    rig.Make().CheckForUpdateCommand();
    QCOMPARE(recorder.seen.size(), 1);
    QCOMPARE(recorder.seen[0].text, QStringLiteral("当前已经是最新版本\r\n"));
  }

  void pagesOpenOnTheHost() {
    Rig rig;
    // The host includes a port and is used as written. The tutorial is at /kv/ and the home page
    // at /.
    rig.PointAt("mirror.example:8080");
    online::OnlineCommands& c = rig.Make();
    c.OpenTutorialPage();
    c.OpenMakerHomePage();
    c.OpenBookAddress();  // no book entry: nothing
    QCOMPARE(rig.shell.calls, QStringList({"open http://mirror.example:8080/kv/", "open http://mirror.example:8080/"}));
  }

  // All of it in the real main window: the book entry during start-up, the
  // notice after it, the entries of the AboutSubmenu.
  void mainWindowWiresTheOnlineSide() {
    // nginx serves both an announced 4 and a book entry captioned 书架. Start-up should then apply
    // both: the menu change and the notice.
    LocalNginx host;
    QVERIFY(host.Start({{std::string(online::kNewVersionPath), "4\r\n"},
                        {std::string(online::kBookPath), Gbk("真===书架===http://b.example/")}}));
    MainWindowHarness h;
    StoreContent content;
    content.categories = {"常用"};
    QVERIFY(h.WriteStoreFile(content));
    QVERIFY(SettingsFile(h.ProgramDir().toStdString()).Write(settings::key::kUpdateHost, host.Host()) ==
            WriteResult::Ok);
    MainWindow& w = h.Start();
    QVERIFY(h.started);
    online::OnlineCommands* online = w.Online();
    QVERIFY(online);
    skin::SkinMenu& menu = w.Objects().CommandMenu;
    // The built menu ends with 显示软件窗口, so this first wait lasts until the book entry has moved
    // 退出本软件 to the end. Only then is the whole menu compared.
    QTRY_COMPARE_WITH_TIMEOUT(Texts(menu).last(), QStringLiteral("退出本软件"), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(Texts(menu),
                              QStringList({"设置皮肤", "隐藏/显示托盘", "设置热键", "关于", "-", "显示软件窗口", "-",
                                           "书架", "-", "退出本软件"}),
                              20000);
    QTRY_VERIFY_WITH_TIMEOUT(online->Balloon()->isVisible(), 20000);
    QCOMPARE(online->AnnouncedVersion(), 4);
    const QRect frame = w.frameGeometry();
    // frame.bottom() + 1 is the same row as frame.top() + frame.height() used in updateCheck.
    QCOMPARE(online->Balloon()->StemTip(), QPoint(frame.left() + 30, frame.bottom() + 1));
    // The installed version file is exactly one byte after start-up, which is the "3" written by
    // the check.
    QCOMPARE(QFile(h.FilePath(QStringLiteral("n.txt"))).size(), 1);

    skin::SkinMenu& about = w.Objects().AboutSubmenu;
    about.Item(2).action.Routine()();  // 查看教程
    about.Item(4).action.Routine()();  // 官方网站
    const QString name = QString::fromStdString(host.Host());
    QCOMPARE(h.shell.calls, QStringList({"open http://" + name + "/kv/", "open http://" + name + "/"}));
    QTemporaryDir current;
    QVERIFY(QDir::setCurrent(current.path()));
    // Answer 1 declines the update, so only the question box appears and no further shell call is
    // made. The box must be owned by the main window.
    BoxRecorder recorder({1});
    about.Item(3).action.Routine()();  // 检测更新
    QCOMPARE(recorder.seen.size(), 1);
    QCOMPARE(recorder.seen[0].owner, &w);
    // Item 10 is the exit that the book entry moved. Running it must end the program once through
    // the harness.
    menu.Item(10).action.Routine()();
    QCOMPARE(h.endCalls, 1);
  }

 private:
  QString startDir_ = QDir::currentPath();
};

QTEST_MAIN(OnlineTest)
#include "test_online.moc"
