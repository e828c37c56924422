// The updater's flow against a real nginx: notes, the version rule, the
// download with its progress, signature and extraction, cancelling.
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>

#include "update_flow_rig.h"
#include "updater/updater_questions.h"

using marvolt::testing::ReadFile;
using marvolt::testing::UpdateFlowRig;
using marvolt::testing::WriteFile;
using marvolt::updater::UpdateFlow;
namespace box = marvolt::updater::box;
namespace fs = std::filesystem;

namespace {

// Box texts and flag sets are compared exactly against what ScriptedUpdaterQuestions recorded. The
// info set is for the finish box, the warning set for failures, and the yes/no set for the cancel
// question.
const QString kDone = QStringLiteral("更新完毕！可以重新启动");
const QString kAskCancel = QStringLiteral("是否取消结束更新？");
constexpr unsigned kInfoBox = box::kOk | box::kIconInformation | box::kTaskModal;
constexpr unsigned kWarningBox = box::kOk | box::kIconExclamation | box::kTaskModal;
constexpr unsigned kYesNoBox = box::kYesNo | box::kIconExclamation | box::kTaskModal;

// Random bytes do not compress: the archive is as large as its contents.
std::string Noise(std::size_t size) {
  // A xorshift generator with shifts 13, 17 and 5 from a fixed nonzero seed, so every run produces
  // the same bytes. Each byte is the low 8 bits of the state; a zero state would stay zero
  // forever.
  std::string bytes(size, '\0');
  std::uint32_t x = 2463534242u;
  for (char& c : bytes) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    c = static_cast<char>(x);
  }
  return bytes;
}

// Includes a nested folder and a non-ASCII name, so installing must create subfolders and keep
// those names. The tests read each file back and compare its bytes.
const std::map<std::string, std::string> kFourFiles = {
    {"organizer", "new program"}, {"update", "new updater"}, {"Files/w.ico", "icon"}, {"Files/说明.txt", "第4版"}};

}  // namespace

class UpdateFlowTest : public QObject {
  Q_OBJECT

 private slots:
  void NotesAreShownAsTheHostWroteThem() {
    UpdateFlowRig rig;
    QVERIFY2(rig.ok(), rig.setupError.c_str());
    rig.Put("gx/kv/nnn.txt", "\xB5\xDA\x34\xB0\xE6\r\n");  // 第4版, code page 936
    rig.Begin();
    // The spy starts listening after Begin; wait() runs the event loop until NotesShown or the
    // timeout.
    QSignalSpy shown(rig.flow.get(), &UpdateFlow::NotesShown);
    QVERIFY(shown.wait(UpdateFlowRig::kWait));
    auto* window = rig.flow->MainWindow();
    QVERIFY(window->isVisible());
    // The decoded notes keep their line break as a single \n; the CRLF does not survive.
    QCOMPARE(window->findChild<QPlainTextEdit*>(QStringLiteral("编辑框1"))->toPlainText(), QStringLiteral("第4版\n"));
  }

  // The announced "3" equals the "3" the rig wrote to n.txt, so the check reports false. The notes
  // window stays, no download window appears, no box is asked, and the access log shows add.txt
  // was never fetched.
  void EqualVersionsLeaveTheWindowAsItIs() {
    UpdateFlowRig rig;
    QVERIFY2(rig.ok(), rig.setupError.c_str());
    rig.Announce("3");
    rig.OfferArchive(kFourFiles);
    rig.Begin();
    QVERIFY(rig.PressUpdate());
    // Takes the first emission's first argument, which is the check's result.
    QCOMPARE(rig.checked->first().first().toBool(), false);
    QVERIFY(rig.flow->MainWindow() && rig.flow->MainWindow()->isVisible());
    QVERIFY(!rig.Download());
    QVERIFY(rig.questions.asked.isEmpty());
    for (const auto& line : rig.nginx->AccessLog()) QVERIFY(line.uri != "/gx/kv/add.txt");
  }

  // With n.txt removed the program counts as version 0, below the announced 1, so the update runs.
  // Stale temp and control files are planted to show they are cleared. onMessage snapshots the
  // download window, label and bar at the moment the final box opens.
  void WithoutNTxtTheUpdateIsDownloadedCheckedAndInstalled() {
    UpdateFlowRig rig;
    QVERIFY2(rig.ok(), rig.setupError.c_str());
    fs::remove(rig.program.path() / "Files" / "n.txt");  // counts as version 0
    rig.Announce("1");
    rig.OfferArchive(kFourFiles);
    // Left by an earlier run: deleted before the new download.
    WriteFile(rig.program.path() / "kvupdate.temp", "half of an old archive");
    WriteFile(rig.program.path() / "kvupdate.temp.aria2", "the old download's control file");
    bool hiddenAtTheEnd = false;
    QString statusAtTheEnd;
    int barAtTheEnd = -1;
    rig.questions.onMessage = [&] {
      // The first Download() call guards against a null window before isVisible is called.
      hiddenAtTheEnd = rig.Download() && !rig.Download()->isVisible();
      statusAtTheEnd = rig.Status();
      barAtTheEnd = rig.Bar();
    };
    rig.Begin();
    QVERIFY(rig.PressUpdate());
    QCOMPARE(rig.checked->first().first().toBool(), true);
    QTRY_VERIFY(!rig.flow->MainWindow());  // the notes window has gone
    QVERIFY(rig.finished->wait(UpdateFlowRig::kWait));

    // Exactly one box, the finish notice, with information flags.
    QCOMPARE(rig.questions.Texts(), QStringList{kDone});
    QCOMPARE(rig.questions.asked.first().flags, kInfoBox);
    QVERIFY(hiddenAtTheEnd);
    QCOMPARE(statusAtTheEnd, QStringLiteral("正在解压...100%"));
    QCOMPARE(barAtTheEnd, 100);
    for (const auto& [name, bytes] : kFourFiles) QCOMPARE(ReadFile(rig.program.path() / name), bytes);
    QVERIFY(rig.ArchiveGone());
    QVERIFY(!rig.Download());
  }

  // The host is slowed and the archive is stored with -0 from incompressible noise, so the
  // transfer lasts long enough to read the label midway and press cancel. The scripted No must
  // leave the download running to completion.
  void ProgressIsShownAndCancelAnsweredNoGoesOn() {
    UpdateFlowRig rig("256k");
    QVERIFY2(rig.ok(), rig.setupError.c_str());
    rig.Announce("4");
    rig.OfferArchive({{"organizer", Noise(3 * 1024 * 1024)}}, "-0 -q");
    rig.questions.answers = {box::kAnswerNo};
    rig.Begin();
    QVERIFY(rig.PressUpdate());
    QVERIFY(rig.Download() && rig.Download()->isVisible());
    // Amounts in MiB with two decimals at most, the bar's position.
    const QRegularExpression label(QStringLiteral("^正在下载:([0-9.]+)MB/3MB  进度:([0-9]+)%$"));
    QRegularExpressionMatch match;
    QTRY_VERIFY_WITH_TIMEOUT((match = label.match(rig.Status())).hasMatch() && match.captured(1) != "0",
                             UpdateFlowRig::kWait);
    QVERIFY(match.captured(2).toInt() < 100);
    // The percentage in the label equals the bar's value.
    QCOMPARE(match.captured(2).toInt(), rig.Bar());

    rig.Download()->findChild<QPushButton*>(QStringLiteral("按钮1"))->click();
    QCOMPARE(rig.questions.Texts(), QStringList{kAskCancel});
    QCOMPARE(rig.questions.asked.first().flags, kYesNoBox);
    QVERIFY(rig.Download()->isVisible());
    QCOMPARE(rig.flow->CurrentState(), UpdateFlow::State::Downloading);

    QVERIFY(rig.finished->wait(UpdateFlowRig::kWait));
    // The QStringList is wrapped in parentheses because its comma would otherwise split the
    // macro's arguments.
    QCOMPARE(rig.questions.Texts(), (QStringList{kAskCancel, kDone}));
    QCOMPARE(ReadFile(rig.program.path() / "organizer").size(), std::size_t{3 * 1024 * 1024});
  }

  // Answering Yes stops a download already in progress. Afterwards, the temp archive and its
  // control file are removed and the program folder is left as it was.
  void CloseBoxAnsweredYesStopsAndCleansUp() {
    UpdateFlowRig rig("128k");
    QVERIFY2(rig.ok(), rig.setupError.c_str());
    rig.Announce("4");
    rig.OfferArchive({{"organizer", Noise(4 * 1024 * 1024)}}, "-0 -q");
    rig.questions.answers = {box::kAnswerYes};
    rig.Begin();
    QVERIFY(rig.PressUpdate());
    QTRY_VERIFY_WITH_TIMEOUT(rig.Status().startsWith(QStringLiteral("正在下载:")) &&
                                 !rig.Status().startsWith(QStringLiteral("正在下载:0MB")),
                             UpdateFlowRig::kWait);
    QVERIFY(!rig.Download()->close());  // the close box runs the cancel steps
    QCOMPARE(rig.questions.Texts(), QStringList{kAskCancel});
    QVERIFY(rig.Download() == nullptr || !rig.Download()->isVisible());
    QVERIFY(rig.finished->wait(UpdateFlowRig::kWait));
    QVERIFY(rig.ArchiveGone());
    QVERIFY(rig.ProgramUnchanged());
    // Checked again after Finished: a cancelled update ends without a finish or failure box.
    QCOMPARE(rig.questions.Texts(), QStringList{kAskCancel});
  }

  // SilentAddress accepts the connection but never replies, so the status stays at 0MB/0MB.
  // Cancelling at that point ends the flow without asking anything.
  void CancelBeforeTheFirstByteClosesWithoutAQuestion() {
    UpdateFlowRig rig;
    QVERIFY2(rig.ok(), rig.setupError.c_str());
    rig.Announce("4");
    rig.Put("gx/kv/add.txt", rig.SilentAddress());
    rig.Begin();
    QVERIFY(rig.PressUpdate());
    QVERIFY(rig.Download());
    QTRY_COMPARE(rig.Status(), QStringLiteral("正在下载:0MB/0MB  进度:0%"));
    rig.Download()->findChild<QPushButton*>(QStringLiteral("按钮1"))->click();
    QVERIFY(rig.finished->wait(UpdateFlowRig::kWait));
    QVERIFY(rig.questions.asked.isEmpty());
    QVERIFY(rig.ArchiveGone());
  }

  // An empty address still shows the zero status. Closing then ends the flow silently.
  void AnEmptyAddressMakesNoTask() {
    UpdateFlowRig rig;
    QVERIFY2(rig.ok(), rig.setupError.c_str());
    rig.Announce("4");
    rig.Put("gx/kv/add.txt", "");
    rig.Begin();
    QVERIFY(rig.PressUpdate());
    QTRY_COMPARE(rig.Status(), QStringLiteral("正在下载:0MB/0MB  进度:0%"));
    QVERIFY(!rig.Download()->close());
    QVERIFY(rig.finished->wait(UpdateFlowRig::kWait));
    QVERIFY(rig.questions.asked.isEmpty());
  }

  // The archive address points at a file the host does not serve. The flow must give up with one
  // warning box, leaving the program and the folder clean.
  void ADownloadTheEngineGivesUpOnIsTold() {
    UpdateFlowRig rig;
    QVERIFY2(rig.ok(), rig.setupError.c_str());
    rig.Announce("4");
    rig.Put("gx/kv/add.txt", rig.nginx->Url("/files/missing.zip"));
    rig.Begin();
    QVERIFY(rig.PressUpdate());
    QVERIFY(rig.finished->wait(UpdateFlowRig::kWait));
    QCOMPARE(rig.questions.Texts(), QStringList{QStringLiteral("下载更新文件失败！请检查网络连接后重试。")});
    QCOMPARE(rig.questions.asked.first().flags, kWarningBox);
    QVERIFY(rig.ProgramUnchanged());
    QVERIFY(rig.ArchiveGone());
  }

  // Four ways to spoil the signature: remove the public key, remove the signature, sign with
  // another key, or change the archive after signing. Each row gives its expected warning.
  void WithoutAGoodSignatureNothingIsInstalled_data() {
    QTest::addColumn<QString>("spoil");
    QTest::addColumn<QString>("message");
    QTest::newRow("no key") << "key"
                            << "缺少更新公钥 Files/update.pub，无法校验更新文件，已取消更新！";
    QTest::newRow("no signature") << "signature"
                                  << "更新文件没有签名，已取消更新！";
    QTest::newRow("foreign signature") << "foreign"
                                       << "更新文件的签名不正确，已取消更新！";
    QTest::newRow("archive changed") << "archive"
                                     << "更新文件的签名不正确，已取消更新！";
  }
  void WithoutAGoodSignatureNothingIsInstalled() {
    QFETCH(QString, spoil);
    QFETCH(QString, message);
    UpdateFlowRig rig;
    QVERIFY2(rig.ok(), rig.setupError.c_str());
    rig.Announce("4");
    rig.OfferArchive(kFourFiles);
    // The signature lies beside the archive under its name plus ".sig".
    const fs::path signature = rig.archive.string() + ".sig";
    if (spoil == "key") fs::remove(marvolt::updater::PublicKeyPath(rig.program.path()));
    if (spoil == "signature") fs::remove(signature);
    if (spoil == "foreign") {
      // A fresh key signs the same archive, so the signature beside it no longer matches the
      // program's public key.
      marvolt::testing::UpdateSigningKey stranger;
      QVERIFY(stranger.SignBeside(rig.archive));
    }
    // The temporary ofstream appends and closes within this statement, after the archive was
    // signed.
    if (spoil == "archive") std::ofstream(rig.archive, std::ios::app) << "appended";
    rig.Begin();
    QVERIFY(rig.PressUpdate());
    QVERIFY(rig.finished->wait(UpdateFlowRig::kWait));
    QCOMPARE(rig.questions.Texts(), QStringList{message});
    QCOMPARE(rig.questions.asked.first().flags, kWarningBox);
    QVERIFY(rig.ProgramUnchanged());
    QVERIFY(rig.ArchiveGone());
  }

  // A folder sits where the update has Files/w.ico, so that file cannot be replaced. The one box
  // names the path, and organizer stays old even though it could be replaced on its own, so a
  // failure leaves no file changed.
  void AnArchiveThatCannotBeInstalledIsTold() {
    UpdateFlowRig rig;
    QVERIFY2(rig.ok(), rig.setupError.c_str());
    rig.Announce("4");
    // A folder of the program where the update has a file.
    fs::create_directories(rig.program.path() / "Files" / "w.ico" / "inside");
    rig.OfferArchive(kFourFiles);
    rig.Begin();
    QVERIFY(rig.PressUpdate());
    QVERIFY(rig.finished->wait(UpdateFlowRig::kWait));
    QCOMPARE(rig.questions.Texts(),
             QStringList{QStringLiteral("无法替换文件：Files/w.ico\n程序没有改动，请稍后重试。")});
    QVERIFY(!rig.questions.Texts().contains(kDone));
    QVERIFY(rig.ProgramUnchanged());
  }

  // kvupdate.temp is a folder holding a file, so it cannot be deleted as a file. The box has
  // already been asked when PressUpdate returns. The flow returns to the notes in state Notes, and
  // Finished is never emitted.
  void AnOldArchiveThatWillNotGoIsTold() {
    UpdateFlowRig rig;
    QVERIFY2(rig.ok(), rig.setupError.c_str());
    rig.Announce("4");
    rig.OfferArchive(kFourFiles);
    WriteFile(rig.program.path() / "kvupdate.temp" / "stuck", "a folder cannot be deleted as a file");
    rig.Begin();
    QVERIFY(rig.PressUpdate());
    QCOMPARE(rig.questions.Texts(),
             QStringList{QStringLiteral("无法删除上次留下的更新文件 kvupdate.temp！请关闭正在使用它的程序后重试。")});
    QTRY_VERIFY(!rig.Download());
    // Back to the notes; "更新" can be tried again.
    QVERIFY(rig.flow->MainWindow() && rig.flow->MainWindow()->isVisible());
    QCOMPARE(rig.flow->CurrentState(), UpdateFlow::State::Notes);
    QCOMPARE(rig.finished->count(), 0);
  }

  // While the archive is unpacked, both the close box and cancel are ignored and no question is
  // asked. The update still completes.
  void ClosingIsIgnoredWhileTheArchiveIsUnpacked() {
    UpdateFlowRig rig;
    QVERIFY2(rig.ok(), rig.setupError.c_str());
    rig.Announce("4");
    rig.OfferArchive(kFourFiles);
    // Starts true, so the check below also fails if the handler never ran.
    bool closed = true;
    rig.Begin();
    // Connected before PressUpdate, so the handler sees the switch to Extracting.
    connect(rig.flow.get(), &UpdateFlow::StateChanged, this, [&](UpdateFlow::State state) {
      if (state != UpdateFlow::State::Extracting) return;
      closed = rig.Download()->close();
      rig.Download()->findChild<QPushButton*>(QStringLiteral("按钮1"))->click();
    });
    QVERIFY(rig.PressUpdate());
    QVERIFY(rig.finished->wait(UpdateFlowRig::kWait));
    QVERIFY(!closed);
    QCOMPARE(rig.questions.Texts(), QStringList{kDone});
    QCOMPARE(ReadFile(rig.program.path() / "organizer"), "new program");
  }
};

QTEST_MAIN(UpdateFlowTest)
#include "test_update_flow.moc"
