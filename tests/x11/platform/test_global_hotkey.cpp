// The hotkey's key grabs on a real X server: keys pressed through XTEST
// (xdotool), combinations another client holds, and what a release gives
// back.
#include <QProcess>
#include <QtTest>

#include <memory>
#include <vector>

#include "key_grabber.h"
#include "platform/global_hotkey.h"

using namespace marvolt;
using namespace marvolt::testing;

namespace {

constexpr int kCtrlAlt = platform::kHotkeyControl | platform::kHotkeyAlt;
constexpr uint16_t kXCtrlAlt = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1;

bool Xdotool(const QStringList& args) {
  QProcess p;
  p.start(QStringLiteral("xdotool"), args);
  return p.waitForFinished(10000) && p.exitCode() == 0;
}

bool Key(const QString& keys) { return Xdotool({QStringLiteral("key"), keys}); }

// A hotkey whose presses are recorded.
struct Recorded {
  Recorded() {
    hotkey->SetPressHandler([this](int id) { presses.push_back(id); });
  }
  std::unique_ptr<platform::GlobalHotkey> hotkey = platform::CreateGlobalHotkey();
  std::vector<int> presses;
};

}  // namespace

class GlobalHotkeyTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) QSKIP("needs an X server");
  }

  // With NumLock and CapsLock in any state; other modifiers give no press
  // (the presses arrive in order, so the matching press after them shows
  // that none came before).
  void pressesReachTheHandler_data() {
    QTest::addColumn<QString>("locks");
    QTest::newRow("no lock") << "";
    QTest::newRow("NumLock") << "Num_Lock";
    QTest::newRow("CapsLock") << "Caps_Lock";
    QTest::newRow("both") << "Num_Lock Caps_Lock";
  }
  void pressesReachTheHandler() {
    QFETCH(QString, locks);
    Recorded r;
    QVERIFY(r.hotkey->Register(33001, kCtrlAlt, 'Q'));
    const QStringList lockKeys = locks.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& lock : lockKeys) QVERIFY(Key(lock));
    QVERIFY(Key(QStringLiteral("ctrl+q")));
    QVERIFY(Key(QStringLiteral("ctrl+alt+shift+q")));
    QVERIFY(Key(QStringLiteral("ctrl+alt+w")));
    QVERIFY(Key(QStringLiteral("ctrl+alt+q")));
    for (const QString& lock : lockKeys) QVERIFY(Key(lock));  // back off
    QTRY_VERIFY(!r.presses.empty());
    QCOMPARE(r.presses, std::vector<int>{33001});
  }

  // Two hotkeys at once; each press carries its own identifier.
  void eachRegistrationHasItsIdentifier() {
    Recorded r;
    QVERIFY(r.hotkey->Register(33001, kCtrlAlt, 'Q'));
    QVERIFY(r.hotkey->Register(33002, platform::kHotkeyShift | platform::kHotkeyAlt, 'K'));
    QVERIFY(Key(QStringLiteral("shift+alt+k")));
    QVERIFY(Key(QStringLiteral("ctrl+alt+q")));
    QTRY_COMPARE(r.presses.size(), size_t(2));
    QCOMPARE(r.presses, (std::vector<int>{33002, 33001}));
  }

  // A combination another client holds fails, and that client keeps it.
  void heldByAnotherClientFails() {
    KeyGrabber other;
    QVERIFY(other.Grab(kXCtrlAlt, 'q'));
    Recorded r;
    QVERIFY(!r.hotkey->Register(33001, kCtrlAlt, 'Q'));
    QVERIFY(Key(QStringLiteral("ctrl+alt+q")));
    QTRY_COMPARE(other.Presses(), 1);
    QVERIFY(r.presses.empty());
    // Held only with CapsLock on: still refused as a whole, nothing kept.
    KeyGrabber capsOnly;
    QVERIFY(capsOnly.Grab(kXCtrlAlt | XCB_MOD_MASK_LOCK, 'w'));
    QVERIFY(!r.hotkey->Register(33002, kCtrlAlt, 'W'));
    KeyGrabber probe;
    QVERIFY(probe.Grab(kXCtrlAlt, 'w'));
  }

  // Unregistering, registering the identifier again and ending the object
  // all give the combination back.
  void releasesGiveTheCombinationBack() {
    Recorded r;
    QVERIFY(r.hotkey->Register(33001, kCtrlAlt, 'Q'));
    {
      KeyGrabber other;
      QVERIFY(!other.Grab(kXCtrlAlt, 'q'));
    }
    r.hotkey->Unregister(33001);
    {
      KeyGrabber other;
      QVERIFY(other.Grab(kXCtrlAlt, 'q'));
    }
    QVERIFY(r.hotkey->Register(33002, kCtrlAlt, 'Q'));
    QVERIFY(r.hotkey->Register(33002, kCtrlAlt, 'E'));
    {
      KeyGrabber other;
      QVERIFY(other.Grab(kXCtrlAlt, 'q'));
      QVERIFY(!other.Grab(kXCtrlAlt, 'e'));
    }
    r.hotkey.reset();
    KeyGrabber other;
    QVERIFY(other.Grab(kXCtrlAlt, 'e'));
  }

  // Missing settings give no modifier and key code 0: nothing to grab.
  void keyCodeZeroFails() {
    Recorded r;
    QVERIFY(!r.hotkey->Register(33001, 0, 0));
    QVERIFY(!r.hotkey->Register(33002, kCtrlAlt, 0));
  }
};

QTEST_MAIN(GlobalHotkeyTest)
#include "test_global_hotkey.moc"
