// The update path end to end, with nginx on the loopback as the update
// host: the real organizer learns of version 4, writes Files/n.txt, shows
// its notice bubble and the host's book entry, and "检测更新" → "更新"
// starts the real updater beside it, which shows the release notes,
// downloads the signed archive over five connections and unpacks it into
// the program directory. A capped download is cancelled midway; archives
// whose names leave the directory or whose signature is not the maker's
// leave the directory as it was.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <memory>
#include <random>

#include "accessible_texts.h"
#include "nginx_host.h"
#include "organizer_screen.h"
#include "process_probe.h"
#include "program_folder.h"
#include "screen_probe.h"
#include "skin/skin_geometry.h"
#include "update_host.h"
#include "update_signing.h"
#include "updater_process.h"
#include "updater_screen.h"
#include "xdotool_driver.h"

using namespace marvolt;
using namespace marvolt::testing;
using Entry = OrganizerScreen::Entry;

namespace {

constexpr int kDeadlineMs = 20000;
constexpr qint64 kMiB = 1048576;
const QString kNotes = QStringLiteral("Marvolt 4 更新说明：\r\n1. 新的皮肤\r\n2. 修正了搜索的问题");
const QString kBookCaption = QStringLiteral("推荐书目");
const QString kAskCancel = QStringLiteral("是否取消结束更新？");

// The CommandMenu's top level as built at start, and once the book entry
// has replaced the start-up exit entry with its own four.
const std::vector<Entry> kMenuAtStart = {Entry::Command, Entry::Command, Entry::Command, Entry::Submenu,
                                         Entry::Command, Entry::Separator, Entry::Command};
const std::vector<Entry> kMenuWithBook = {Entry::Command,   Entry::Command,   Entry::Command, Entry::Submenu,
                                          Entry::Separator, Entry::Command,   Entry::Separator,
                                          Entry::Command,   Entry::Separator, Entry::Command};
constexpr int kAboutEntry = 3;
constexpr int kBookEntry = 7;
// "关于本软件", "查看教程", "检测更新", "官方网站", "创建桌面图标".
const std::vector<Entry> kAboutMenu(5, Entry::Command);
constexpr int kCheckForUpdateEntry = 2;

int MenuHeight(const std::vector<Entry>& layout) {
  std::vector<skin::MenuEntryMetrics> metrics;
  for (Entry e : layout) metrics.push_back({e == Entry::Separator, e == Entry::Submenu, 0});
  return skin::MenuHeight(metrics);
}

QByteArray RandomBytes(qint64 size, unsigned seed) {
  std::mt19937_64 random(seed);
  QByteArray bytes(size, Qt::Uninitialized);
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

QStringList Lines(const QString& file) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

std::vector<AccessLine> RequestsFor(const NginxHost& host, const QString& path) {
  std::vector<AccessLine> lines;
  for (const AccessLine& line : host.AccessLog()) {
    if (QString::fromStdString(line.uri) == path) lines.push_back(line);
  }
  return lines;
}

// The last line of text on the bubble and the right end of its ink, in the
// bubble's coordinates: that line holds the link, which runs to the end.
QPoint LinkPoint(const QImage& bubble, QRgb ink) {
  const int inset = 5;
  int bottom = -1;
  int top = -1;
  int right = -1;
  for (int y = bubble.height() - inset - 1; y >= bubble.height() / 2; --y) {
    int rowRight = -1;
    for (int x = inset; x < bubble.width() - inset; ++x) {
      if (Near(bubble.pixel(x, y), ink, 40)) rowRight = x;
    }
    if (rowRight >= 0) {
      if (bottom < 0) bottom = y;
      top = y;
      right = std::max(right, rowRight);
    } else if (bottom >= 0) {
      break;  // above the last line
    }
  }
  return bottom < 0 ? QPoint(-1, -1) : QPoint(right - 2, (top + bottom) / 2);
}

// A folder with a recording xdg-open: what the organizer asks the desktop to
// open, one line each.
class OpenedLog {
 public:
  OpenedLog() {
    QDir(dir_.path()).mkpath(QStringLiteral("bin"));
    QFile script(BinFolder() + QStringLiteral("/xdg-open"));
    ok_ = script.open(QIODevice::WriteOnly) &&
          script.write("#!/bin/sh\nprintf '%s\\n' \"$*\" >> '" + QFile::encodeName(Log()) + "'\n") > 0 &&
          script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  bool ok() const { return ok_ && dir_.isValid(); }
  QString BinFolder() const { return dir_.filePath(QStringLiteral("bin")); }
  QString Log() const { return dir_.filePath(QStringLiteral("opened.txt")); }
  bool WaitFor(const QString& address) const {
    return QTest::qWaitFor([&] { return Lines(Log()).contains(address); }, kDeadlineMs);
  }

 private:
  QTemporaryDir dir_;
  bool ok_ = false;
};

// What the screen showed when a case failed, for the one who reads the
// log. Made after the programs, so it goes before they are ended.
class FailureShot {
 public:
  FailureShot() = default;
  ~FailureShot() {
    if (!QTest::currentTestFailed()) return;
    QString name = QString::fromLatin1(QTest::currentTestFunction());
    if (const char* row = QTest::currentDataTag()) name += u'-' + QString::fromUtf8(row).replace(u' ', u'_');
    const QString file = QStringLiteral(SHOT_DIR "/%1.png").arg(name);
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen && GrabScreen(screen->geometry()).save(file)) qInfo("the screen at the failure: %s", qPrintable(file));
  }
  FailureShot(const FailureShot&) = delete;
  FailureShot& operator=(const FailureShot&) = delete;
};

// What an update run leaves beside the program when it ends.
QStringList UpdaterLeftovers(const ProgramFolder& program) {
  QStringList left;
  for (const char* name : {"kvupdate.temp", "kvupdate.temp.aria2", "kvupdate.staging", "kvupdate.backup"}) {
    if (QFileInfo::exists(program.File(QString::fromLatin1(name)))) left << QString::fromLatin1(name);
  }
  return left;
}

}  // namespace

class UpdatePathTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) QSKIP("needs an X server");
    for (const char* tool : {"nginx", "zip", "xdotool"}) {
      const QString name = QString::fromLatin1(tool);
      if (QStandardPaths::findExecutable(name).isEmpty() &&
          QStandardPaths::findExecutable(name, {QStringLiteral("/usr/sbin")}).isEmpty()) {
        QSKIP(qPrintable(name + QStringLiteral(" is not installed (nginx-light, zip, xdotool)")));
      }
    }
    // Before the programs start: they join a bus that runs.
    QCOMPARE(JoinAccessibilityBus(), QString());
  }

  // From the organizer's notice to the new files in the program directory.
  void organizerStartsTheUpdaterWhichInstallsTheUpdate() {
    QElapsedTimer clock;
    clock.start();
    UpdateHost host;
    // Capped per connection, so the five connections overlap.
    QCOMPARE(host.Start(kNotes, "1m"), QString());
    const QString bookAddress = QString::fromStdString(host.Url(QStringLiteral("/book/")));
    QVERIFY(host.site.PutText(QStringLiteral("/gx/kv/book.txt"),
                              QStringLiteral("真===") + kBookCaption + QStringLiteral("===") + bookAddress));
    // The update: a changed file, a large one (so the download is split
    // five ways) and a new folder of Files/.
    const QMap<QString, QByteArray> release = {
        {QStringLiteral("readme.txt"), QStringLiteral("Marvolt 4：新的皮肤。\n").toUtf8()},
        {QStringLiteral("payload/data.bin"), RandomBytes(6 * kMiB, 4)},
        {QStringLiteral("Files/skins/blue.txt"), QByteArrayLiteral("blue\r\n")},
    };
    for (auto it = release.cbegin(); it != release.cend(); ++it) {
      QVERIFY(host.site.PutWork(QStringLiteral("release/") + it.key(), it.value()));
    }
    QCOMPARE(host.PublishArchive(QStringLiteral("release"),
                                 {QStringLiteral("readme.txt"), QStringLiteral("payload"), QStringLiteral("Files")},
                                 host.key),
             QString());

    ProgramFolder program(host.HostName(), host.key);
    QVERIFY(program.ok());
    QVERIFY(program.Put(QStringLiteral("readme.txt"), "Marvolt 3\n"));
    QVERIFY(program.Put(QStringLiteral("Files/n.txt"), "27"));
    OpenedLog opened;
    QVERIFY(opened.ok());
    ProcessGuard updaterGuard(program.File(QStringLiteral("update")));

    OrganizerScreen organizer;
    const FailureShot shot;
    QCOMPARE(organizer.Start(program.Path(), opened.BinFolder()), QString());

    // About a second after start: the installed version, whatever the file held.
    QTRY_COMPARE_WITH_TIMEOUT(program.Read(QStringLiteral("Files/n.txt")), QByteArray("3"), kDeadlineMs);

    // The notice bubble, its stem at the main window's lower-left corner + 30,
    // in light pink with teal ink; its link opens the host's home page.
    const QRect main = organizer.MainGeometry();
    const QPoint stemTip(main.left() + 30, main.top() + main.height());
    const QString bubble = organizer.WaitForWindowAt(stemTip);
    QVERIFY2(!bubble.isEmpty(), "no notice bubble at the main window's corner");
    const QRect bubbleRect = WindowGeometry(bubble);
    const QRgb pink = qRgb(0xFF, 0xA8, 0xFF);
    const QRgb teal = qRgb(0x00, 0x80, 0x80);
    QImage shown;
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                   shown = GrabScreen(bubbleRect);
                   return ShareOf(shown, pink) > 0.4;
                 },
                 kDeadlineMs),
             "the bubble is not light pink");
    QVERIFY2(ShareOf(shown, teal) > 0.005, "the bubble shows no teal text");
    QStringList seen;
    const QString noticeEnd = QStringLiteral("点击更新：进(") + host.HostName() + u')';
    QVERIFY2(WaitForAccessibleText(organizer.Pid(), noticeEnd, &seen),
             qPrintable(QStringLiteral("the notice does not end with ") + noticeEnd + QStringLiteral(": ") +
                        seen.join(u'|')));
    QVERIFY2(seen.join(u'|').contains(QStringLiteral("Marvolt有更新：")), qPrintable(seen.join(u'|')));
    const QPoint link = LinkPoint(shown, teal);
    QVERIFY2(link.x() >= 0, "no line of text on the bubble");
    Xdotool({QStringLiteral("mousemove"), QString::number(bubbleRect.x() + link.x()),
             QString::number(bubbleRect.y() + link.y()), QStringLiteral("sleep"), QStringLiteral("0.15"),
             QStringLiteral("click"), QStringLiteral("1")});
    QVERIFY2(opened.WaitFor(QString::fromStdString(host.Url(QStringLiteral("/")))),
             qPrintable(QStringLiteral("the bubble's link did not open the home page: ") +
                        Lines(opened.Log()).join(u',')));
    QVERIFY(WaitUntilGone({QStringLiteral("--pid"), QString::number(organizer.Pid())}, bubble));

    // The book entry: the CommandMenu grows by it and its separators, and
    // the entry opens its address.
    QString menu;
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                   menu = organizer.OpenCommandMenu();
                   if (!menu.isEmpty() && WindowGeometry(menu).height() == MenuHeight(kMenuWithBook)) return true;
                   organizer.CloseMenus();
                   return false;
                 },
                 kDeadlineMs),
             qPrintable(QStringLiteral("the CommandMenu is %1 high; with the book entry it is %2, without %3")
                            .arg(WindowGeometry(menu).height())
                            .arg(MenuHeight(kMenuWithBook))
                            .arg(MenuHeight(kMenuAtStart))));
    organizer.ClickEntry(menu, kMenuWithBook, kBookEntry);
    QVERIFY2(opened.WaitFor(bookAddress), "the book entry did not open its address");
    QVERIFY(QTest::qWaitFor([] { return OrganizerScreen::OpenMenus().isEmpty(); }, kDeadlineMs));

    // "关于" → "检测更新" → "更新" (left of "不更新").
    menu = organizer.OpenCommandMenu();
    QVERIFY2(!menu.isEmpty(), "the CommandMenu did not open");
    organizer.ClickEntry(menu, kMenuWithBook, kAboutEntry);
    QString about;
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                   for (const QString& w : OrganizerScreen::OpenMenus()) {
                     if (w != menu) about = w;
                   }
                   return !about.isEmpty();
                 },
                 kDeadlineMs),
             "the submenu 关于 did not open");
    QCOMPARE(WindowGeometry(about).height(), MenuHeight(kAboutMenu));
    organizer.ClickEntry(about, kAboutMenu, kCheckForUpdateEntry);
    const QString question = organizer.WaitForSkinBox();
    QVERIFY2(!question.isEmpty(), "检测更新 asked nothing");
    organizer.PressSkinBoxButton(question, 2);

    // The updater, started from the organizer's current directory; the
    // organizer stays.
    UpdaterScreen updater;
    QCOMPARE(updater.WaitForMainWindow(), QString());
    updaterGuard.Watch(updater.Pid());
    QCOMPARE(ProcessExecutable(updater.Pid()), program.File(QStringLiteral("update")));
    QVERIFY(organizer.Running());
    QCOMPARE(updater.CopyNotes(), QString(kNotes).remove(u'\r'));

    updater.PressUpdate();
    QVERIFY2(!updater.WaitForDownloadWindow().isEmpty(), "no DownloadWindow");
    const QString done = updater.WaitForBox();
    QVERIFY2(!done.isEmpty(), "the updater said nothing at its end");
    QVERIFY2(WaitForAccessibleText(updater.Pid(), QStringLiteral("更新完毕！可以重新启动"), &seen),
             qPrintable(seen.join(u'|')));
    QVERIFY(UpdaterScreen::AnswerBox(done, QStringLiteral("Return")));
    QVERIFY2(WaitForProcessEnd(updater.Pid()), "the updater did not end after its last box");
    QVERIFY(organizer.Running());

    // Byte for byte, and nothing of the update's own files left.
    for (auto it = release.cbegin(); it != release.cend(); ++it) {
      QVERIFY2(program.Read(it.key()) == it.value(), qPrintable(it.key() + QStringLiteral(" differs")));
    }
    QCOMPARE(UpdaterLeftovers(program), QStringList());
    QCOMPARE(program.Read(QStringLiteral("Files/n.txt")), QByteArray("3"));

    // Five connections at once on the archive: the first asks for the
    // whole file, the others for ranges of it.
    const std::vector<AccessLine> archive = RequestsFor(*host.nginx, UpdateHost::kArchivePath);
    int ranges = 0;
    for (const AccessLine& line : archive) {
      if (line.range.empty()) continue;
      ++ranges;
      QCOMPARE(line.status, 206);
    }
    QCOMPARE(PeakParallelRequests(archive), 5);
    QVERIFY2(ranges >= 4, qPrintable(QStringLiteral("%1 range requests").arg(ranges)));
    QCOMPARE(RequestsFor(*host.nginx, UpdateHost::kArchivePath + QStringLiteral(".sig")).size(), size_t(1));

    QCOMPARE(organizer.Close(), 0);
    qInfo("update path: %lld ms", static_cast<long long>(clock.elapsed()));
  }

  // With each connection capped, "取消(&Q)" comes while the archive arrives:
  // answered No, the download goes on; answered Yes, the archive goes and
  // the process ends.
  void cancelMidDownloadDeletesTheArchive() {
    UpdateHost host;
    QCOMPARE(host.Start(kNotes, "100k"), QString());
    QVERIFY(host.site.PutWork(QStringLiteral("release/payload.bin"), RandomBytes(12 * kMiB, 12)));
    QCOMPARE(host.PublishArchive(QStringLiteral("release"), {QStringLiteral("payload.bin")}, host.key), QString());
    ProgramFolder program(host.HostName(), host.key);
    QVERIFY(program.ok());
    QVERIFY(program.Put(QStringLiteral("Files/n.txt"), "3"));
    const QMap<QString, QByteArray> before = program.Tree();

    UpdaterProcess process(program);
    const FailureShot shot;
    UpdaterScreen updater;
    QCOMPARE(updater.WaitForMainWindow(process.Pid()), QString());
    updater.PressUpdate();
    QVERIFY2(!updater.WaitForDownloadWindow().isEmpty(), "no DownloadWindow");
    // Part of the archive has come in: the progress bar and the status line show it.
    QVERIFY2(QTest::qWaitFor([&] { return updater.ProgressShown() > 0.02; }, kDeadlineMs), "nothing arrived");
    const double archiveMiB = double(QFileInfo(host.site.Local(UpdateHost::kArchivePath)).size()) / kMiB;
    const QString total = QString::number(std::round(archiveMiB * 100) / 100, 'g', 13);
    const QString ofTotal = QStringLiteral("MB/%1MB  进度:").arg(total);
    QStringList seen;
    QVERIFY2(WaitForAccessibleText(updater.Pid(), ofTotal, &seen), qPrintable(seen.join(u'|')));
    QVERIFY2(seen.join(u'|').contains(QStringLiteral("正在下载:")), qPrintable(seen.join(u'|')));

    updater.PressCancel();
    const QString ask = updater.WaitForBox();
    QVERIFY2(!ask.isEmpty(), "cancel did not ask");
    QVERIFY2(WaitForAccessibleText(updater.Pid(), kAskCancel, &seen), qPrintable(seen.join(u'|')));
    QVERIFY(UpdaterScreen::AnswerBox(ask, QStringLiteral("Escape")));
    QVERIFY(updater.DownloadWindowShown());
    const double shownAfterNo = updater.ProgressShown();
    QVERIFY2(QTest::qWaitFor([&] { return updater.ProgressShown() > shownAfterNo + 0.02; }, kDeadlineMs),
             "the download stopped after No");

    updater.PressCancel();
    const QString again = updater.WaitForBox();
    QVERIFY2(!again.isEmpty(), "the second cancel did not ask");
    QVERIFY2(WaitForAccessibleText(updater.Pid(), kAskCancel, &seen), qPrintable(seen.join(u'|')));
    QVERIFY(UpdaterScreen::AnswerBox(again, QStringLiteral("Return")));
    QCOMPARE(process.ExitCode(), 0);

    QCOMPARE(TreeDifferences(before, program.Tree()), QStringList());
    // The archive never arrived whole.
    std::vector<AccessLine> archive;
    QVERIFY(QTest::qWaitFor(
        [&] {
          archive = RequestsFor(*host.nginx, UpdateHost::kArchivePath);
          return !archive.empty();
        },
        kDeadlineMs));
    long long served = 0;
    for (const AccessLine& line : archive) served += line.bytes;
    QVERIFY2(served < QFileInfo(host.site.Local(UpdateHost::kArchivePath)).size(),
             qPrintable(QStringLiteral("%1 bytes served").arg(served)));
  }

  void refusedArchiveChangesNothing_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<bool>("signedByTheMaker");
    QTest::addColumn<bool>("withSignature");
    QTest::addColumn<QString>("told");
    // zip keeps "../" in an entry's name.
    QTest::newRow("a name outside the program directory")
        << QStringLiteral("release/inner") << QStringList{QStringLiteral("good.txt"), QStringLiteral("../escaped.txt")}
        << true << true << QStringLiteral("更新文件含有不安全的文件名：../escaped.txt");
    QTest::newRow("signed with another key")
        << QStringLiteral("release/inner") << QStringList{QStringLiteral("good.txt")} << false << true
        << QStringLiteral("更新文件的签名不正确，已取消更新！");
    QTest::newRow("without a signature")
        << QStringLiteral("release/inner") << QStringList{QStringLiteral("good.txt")} << true << false
        << QStringLiteral("更新文件没有签名，已取消更新！");
  }

  void refusedArchiveChangesNothing() {
    QFETCH(QString, from);
    QFETCH(QStringList, names);
    QFETCH(bool, signedByTheMaker);
    QFETCH(bool, withSignature);
    QFETCH(QString, told);
    UpdateHost host;
    QCOMPARE(host.Start(kNotes), QString());
    QVERIFY(host.site.PutWork(QStringLiteral("release/inner/good.txt"), "good"));
    QVERIFY(host.site.PutWork(QStringLiteral("release/escaped.txt"), "escaped"));
    const UpdateSigningKey stranger;
    QCOMPARE(host.PublishArchive(from, names, signedByTheMaker ? host.key : stranger), QString());
    if (!withSignature) QVERIFY(QFile::remove(host.site.Local(UpdateHost::kArchivePath + QStringLiteral(".sig"))));
    ProgramFolder program(host.HostName(), host.key);
    QVERIFY(program.ok());
    QVERIFY(program.Put(QStringLiteral("Files/n.txt"), "3"));
    const QMap<QString, QByteArray> before = program.Tree();

    UpdaterProcess process(program);
    const FailureShot shot;
    UpdaterScreen updater;
    QCOMPARE(updater.WaitForMainWindow(process.Pid()), QString());
    updater.PressUpdate();
    QVERIFY2(!updater.WaitForDownloadWindow().isEmpty(), "no DownloadWindow");
    const QString refusal = updater.WaitForBox();
    QVERIFY2(!refusal.isEmpty(), "the updater said nothing");
    QStringList seen;
    QVERIFY2(WaitForAccessibleText(updater.Pid(), told, &seen), qPrintable(seen.join(u'|')));
    // Nothing is touched while the box is up, nor after.
    QCOMPARE(TreeDifferences(before, program.Tree()), QStringList());
    QVERIFY(UpdaterScreen::AnswerBox(refusal, QStringLiteral("Return")));
    QCOMPARE(process.ExitCode(), 0);
    QCOMPARE(TreeDifferences(before, program.Tree()), QStringList());
    QCOMPARE(QDir(program.Outside()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("program")});
    // The archive was fetched whole before it was refused.
    QVERIFY(!RequestsFor(*host.nginx, UpdateHost::kArchivePath).empty());
  }
};

QTEST_MAIN(UpdatePathTest)
#include "test_update_path.moc"
