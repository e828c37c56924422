// The call-out hotkey through the real main window, with a stand-in for the
// X server's key grabs: registration at start, the HotkeyWindow's form and
// rules, and what a press does to the window.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "desktop/hotkey_window.h"
#include "main_window_harness.h"
#include "platform/global_hotkey.h"
#include "settings/settings_file.h"

using namespace marvolt;
using namespace marvolt::testing;
namespace key = settings::key;

namespace {

constexpr int kQ = 'Q';

StoreContent SmallStore() {
  StoreContent c;
  c.categories = {"常用"};
  c.sections = {{"常用", "网站", 1}};
  return c;
}

// A started main window over a store and the given [热键] values.
struct Started {
  // The defaults store Ctrl+Alt+Q: modifier bits 5 and letter code 81. The prepare callback runs
  // after the settings are written but before Start, so it can arrange the fake grab backend
  // before the start-up registration. Start runs even if a write failed; ok then stays false.
  explicit Started(const char* modifiers = "5", const char* letter = "81", const char* text = "Ctrl+Alt+Q",
                   const std::function<void(MainWindowHarness&)>& prepare = {}) {
    ok = h.WriteStoreFile(SmallStore()) && Set(key::kHotkeyModifiers, modifiers) && Set(key::kHotkeyLetter, letter) &&
         Set(key::kHotkeyText, text);
    if (prepare) prepare(h);
    h.Start();
    ok = ok && h.started;
  }
  // A null value leaves that key unwritten and still counts as success; an empty string is written
  // as an empty value, which is how the "nothing stored" row below stores nothing.
  bool Set(const settings::Key& k, const char* value) const {
    return value == nullptr || Settings().Write(k, value) == WriteResult::Ok;
  }
  // A new SettingsFile over the program folder is built on each call, so Read reports the file as
  // it is at that moment.
  SettingsFile Settings() const { return SettingsFile(h.ProgramDir().toStdString()); }
  std::string Read(const settings::Key& k) const { return Settings().ReadText(k); }
  // Dereferences the harness's window, so it is only usable once Start has built it.
  MainWindow& w() { return *h.window; }
  desktop::HotkeyCommands& hotkeys() { return h.window->Hotkeys(); }
  MainWindowHarness h;
  bool ok = false;
};

// Looks up a child by its UTF-8 object name and yields null when there is none, which QVERIFY2
// below reports by name.
template <typename T>
T* Control(QWidget& window, const char* name) {
  return window.findChild<T*>(QString::fromUtf8(name));
}

// A HotkeyWindow over the main window's hotkey commands. Each accessor looks its control up again
// by object name.
struct Form {
  explicit Form(desktop::HotkeyCommands& commands) : window(commands) {}
  QCheckBox* ctrl() { return Control<QCheckBox>(window, "选择框1CTRL"); }
  QCheckBox* shift() { return Control<QCheckBox>(window, "选择框2Shift"); }
  QCheckBox* alt() { return Control<QCheckBox>(window, "选择框3Alt"); }
  QComboBox* letters() { return Control<QComboBox>(window, "组合框1"); }
  // All three boxes and the letter are always set, so nothing is left over from the stored hotkey.
  // A letterIndex of -1 leaves the combo box with no selection, and index i stands for 'A' + i.
  void Pick(bool c, bool s, bool a, int letterIndex) {
    ctrl()->setChecked(c);
    shift()->setChecked(s);
    alt()->setChecked(a);
    letters()->setCurrentIndex(letterIndex);
  }
  void ClickOk() { QTest::mouseClick(Control<QPushButton>(window, "按钮1"), Qt::LeftButton); }
  desktop::HotkeyWindow window;
};

}  // namespace

class HotkeyTest : public QObject {
  Q_OBJECT

 private slots:
  // With the defaults, the first grab uses identifier 33001, bits 5 and key code 81. Across these
  // tests Ctrl is 1, Shift 2 and Alt 4, so Ctrl+Alt gives 1 + 4 = 5.
  void startRegistersTheStoredHotkey() {
    Started s;
    QVERIFY(s.ok);
    QCOMPARE(s.h.hotkey.attempts.size(), size_t(1));
    const auto& first = s.h.hotkey.attempts.front();
    QCOMPARE(first.id, 33001);
    QCOMPARE(first.modifiers, 5);
    QCOMPARE(first.key, kQ);
    QCOMPARE(s.hotkeys().HotkeyId(), 33001);
    QVERIFY(s.hotkeys().HotkeyRegistered());
    QVERIFY(s.h.questions.messages.isEmpty());
  }

  // Another program holds it: the message names the stored text, the
  // program runs on without a hotkey.
  void startFailureIsReportedAndTheProgramRunsOn() {
    // The fake backend refuses bits 5 with Q from the start, so the start-up registration fails.
    Started s("5", "81", "Ctrl+Alt+Q", [](MainWindowHarness& h) { h.hotkey.heldElsewhere = {{5, kQ}}; });
    QVERIFY(s.ok);
    QVERIFY(s.w().isVisible());
    QCOMPARE(s.h.questions.MessageTexts(),
             QStringList{QStringLiteral("注册热键Ctrl+Alt+Q失败请检查此热键是否已经被其它应用程序占用")});
    QCOMPARE(s.h.questions.messages.front().caption, QStringLiteral("信息："));
    QVERIFY(s.h.questions.messages.front().flags & box::kIconInformation);
    // After a failed start-up registration the identifier reads 0 and no grab is active.
    QCOMPARE(s.hotkeys().HotkeyId(), 0);
    QVERIFY(!s.hotkeys().HotkeyRegistered());
    QVERIFY(s.h.hotkey.active.empty());
  }

  // Without an X server (offscreen here, Wayland) nothing can be grabbed:
  // the start reports the failure and goes on.
  void withoutAnXServerRegistrationFails() {
    // Uses the platform backend rather than the fake, and expects the test run to have no X server
    // to grab from.
    const auto real = platform::CreateGlobalHotkey();
    QVERIFY(!real->Register(33001, 5, kQ));
    real->Unregister(33001);
  }

  void hotkeyWindowForm() {
    Started s;
    Form f(s.hotkeys());
    // The window is frameless at 277 by 176, and every control sits at a fixed place inside the
    // one group box.
    QCOMPARE(f.window.size(), QSize(277, 176));
    QVERIFY(f.window.windowFlags() & Qt::FramelessWindowHint);
    auto* group = f.window.findChild<QGroupBox*>();
    QVERIFY(group);
    QCOMPARE(group->title(), QStringLiteral("设置窗口热键"));
    QCOMPARE(group->geometry(), QRect(8, 8, 248, 128));
    struct Placed {
      const char* name;
      QRect place;
      QString text;
    };
    // Text is compared only for check boxes, push buttons and labels. The combo box matches none
    // of these casts, so its empty text is never checked.
    const Placed expected[] = {
        {"选择框1CTRL", {15, 24, 56, 20}, "Ctrl"}, {"选择框2Shift", {15, 48, 56, 20}, "Shift"},
        {"选择框3Alt", {15, 72, 56, 20}, "Alt"},   {"标签1", {80, 32, 16, 20}, "+"},
        {"组合框1", {112, 32, 72, 20}, ""},        {"按钮1", {24, 96, 40, 24}, "确定"},
        {"按钮2", {112, 96, 40, 24}, "取消"},
    };
    for (const Placed& p : expected) {
      QWidget* control = Control<QWidget>(f.window, p.name);
      QVERIFY2(control, p.name);
      QCOMPARE(control->parentWidget(), group);
      QCOMPARE(control->geometry(), p.place);
      if (auto* box = qobject_cast<QCheckBox*>(control)) QCOMPARE(box->text(), p.text);
      if (auto* button = qobject_cast<QPushButton*>(control)) QCOMPARE(button->text(), p.text);
      if (auto* label = qobject_cast<QLabel*>(control)) QCOMPARE(label->text(), p.text);
    }
    QStringList letters;
    for (int i = 0; i < f.letters()->count(); ++i) letters << f.letters()->itemText(i);
    // The letters A to Z in order, which is why a combo index equals the letter minus 'A'.
    QCOMPARE(letters.join(QString()), QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"));
  }

  // The ticks come from the stored text (any case), not from the stored bits.
  void ticksAndLetterFromTheSettings_data() {
    QTest::addColumn<QString>("modifiers");
    QTest::addColumn<QString>("letter");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("ticked");
    QTest::addColumn<QString>("selected");
    QTest::newRow("Ctrl+Alt+Q") << "5" << "81" << "Ctrl+Alt+Q" << "CA" << "Q";
    QTest::newRow("lower case") << "6" << "65" << "shift+alt+a" << "SA" << "A";
    // Bits 7 would tick all three boxes, but the text names only Ctrl, and the text wins.
    QTest::newRow("text over bits") << "7" << "90" << "Ctrl+Z" << "C" << "Z";
    // Code 91 is one past 'Z' (90) and code 64 one before 'A' (65), so neither selects a letter.
    QTest::newRow("after Z") << "1" << "91" << "CTRL+[" << "C" << "";
    QTest::newRow("before A") << "1" << "64" << "Ctrl+@" << "C" << "";
    QTest::newRow("nothing stored") << "" << "" << "" << "" << "";
  }
  void ticksAndLetterFromTheSettings() {
    QFETCH(QString, modifiers);
    QFETCH(QString, letter);
    QFETCH(QString, text);
    QFETCH(QString, ticked);
    QFETCH(QString, selected);
    // The std::strings keep the c_str pointers alive for Started's constructor.
    const std::string m = modifiers.toStdString(), l = letter.toStdString(), t = text.toStdString();
    Started s(m.c_str(), l.c_str(), t.c_str());
    Form f(s.hotkeys());
    QString shown;
    if (f.ctrl()->isChecked()) shown += QLatin1Char('C');
    if (f.shift()->isChecked()) shown += QLatin1Char('S');
    if (f.alt()->isChecked()) shown += QLatin1Char('A');
    QCOMPARE(shown, ticked);
    QCOMPARE(f.letters()->currentText(), selected);
  }

  void confirmRefusesAnIncompleteChoice_data() {
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<int>("letterIndex");
    QTest::addColumn<QString>("message");
    QTest::newRow("no box") << false << 3 << "必须选择一个功能键。";
    QTest::newRow("no letter") << true << -1 << "必须选择字符键。";
    // With both parts missing, only the function-key message appears, so that check comes before
    // the letter check.
    QTest::newRow("neither") << false << -1 << "必须选择一个功能键。";
  }
  void confirmRefusesAnIncompleteChoice() {
    QFETCH(bool, ticked);
    QFETCH(int, letterIndex);
    QFETCH(QString, message);
    // Only the Shift box can be ticked here; in the "no box" row, index 3 selects D.
    Started s("5", "91", "Ctrl+Alt+[");
    Form f(s.hotkeys());
    f.window.show();
    f.Pick(false, ticked, false, letterIndex);
    f.ClickOk();
    QCOMPARE(s.h.questions.MessageTexts(), QStringList{message});
    QCOMPARE(s.h.questions.messages.front().caption, QStringLiteral("信息："));
    // A refusal keeps the window open, and its result is still 0.
    QVERIFY(f.window.isVisible());
    QCOMPARE(f.window.result(), 0);
    // Nothing registered, nothing released.
    QCOMPARE(s.h.hotkey.attempts.size(), size_t(1));
    QVERIFY(s.h.hotkey.released.empty());
  }

  // Success: the old hotkey is released, the new one registered, the three
  // keys written after the message, the window closes.
  void confirmRegistersThenStores() {
    Started s;
    QVERIFY(s.ok);
    Form f(s.hotkeys());
    f.window.show();
    // 'K' - 'A' = 10 selects K. Ctrl with Shift gives bits 1 + 2 = 3, and K is stored as code 75.
    f.Pick(true, true, false, 'K' - 'A');
    std::string atMessage;
    // Captures the stored text at the moment the message appears. It still holds the old text,
    // which shows the keys are written after the message.
    s.h.questions.onMessage = [&] { atMessage = s.Read(key::kHotkeyText); };
    f.ClickOk();
    QCOMPARE(s.h.questions.MessageTexts(), QStringList{QStringLiteral("注册热键Ctrl+Shift+K成功。")});
    QCOMPARE(atMessage, std::string("Ctrl+Alt+Q"));
    QCOMPARE(s.h.hotkey.released, std::vector<int>{33001});
    QCOMPARE(s.h.hotkey.active.size(), size_t(1));
    QCOMPARE(s.h.hotkey.active.begin()->second.modifiers, 3);
    QCOMPARE(s.h.hotkey.active.begin()->second.key, int('K'));
    QCOMPARE(s.Read(key::kHotkeyModifiers), std::string("3"));
    QCOMPARE(s.Read(key::kHotkeyLetter), std::string("75"));
    QCOMPARE(s.Read(key::kHotkeyText), std::string("Ctrl+Shift+K"));
    QCOMPARE(f.window.result(), int(QDialog::Accepted));
    QVERIFY(!f.window.isVisible());
  }

  // Failure: the old hotkey is gone as well, the settings keep the old one,
  // the window stays.
  void confirmFailureKeepsTheSettings() {
    Started s;
    QVERIFY(s.ok);
    // Only Alt+Z (bits 4) is refused; the start-up Ctrl+Alt+Q has already succeeded.
    s.h.hotkey.heldElsewhere = {{4, 'Z'}};
    Form f(s.hotkeys());
    f.window.show();
    f.Pick(false, false, true, 'Z' - 'A');
    f.ClickOk();
    QCOMPARE(s.h.questions.MessageTexts(), QStringList{QStringLiteral("注册热键Alt+Z失败。")});
    QVERIFY(s.h.hotkey.active.empty());
    QCOMPARE(s.hotkeys().HotkeyId(), 0);
    QVERIFY(s.hotkeys().HotkeyRegistered());
    QCOMPARE(s.Read(key::kHotkeyModifiers), std::string("5"));
    QCOMPARE(s.Read(key::kHotkeyLetter), std::string("81"));
    QCOMPARE(s.Read(key::kHotkeyText), std::string("Ctrl+Alt+Q"));
    QVERIFY(f.window.isVisible());
    // A later success takes the next identifier; nothing is released twice.
    f.Pick(false, false, true, 'Y' - 'A');
    f.ClickOk();
    // 33001 was the start-up grab, 33002 the refused Alt+Z and 33003 Alt+Y. Only 33001 is
    // released, because the refused attempt held nothing.
    QCOMPARE(s.hotkeys().HotkeyId(), 33003);
    QCOMPARE(s.h.hotkey.released, std::vector<int>{33001});
  }

  // Every attempt takes the next identifier: after two changes, 33003.
  void identifiersCountUpPerAttempt() {
    Started s;
    QVERIFY(s.ok);
    for (const int letter : {'B', 'C'}) {
      // A new window for each change, each confirming Ctrl with the letter B and then C.
      Form f(s.hotkeys());
      f.window.show();
      f.Pick(true, false, false, letter - 'A');
      f.ClickOk();
      QVERIFY(!f.window.isVisible());
    }
    QCOMPARE(s.hotkeys().HotkeyId(), 33003);
    std::vector<int> ids;
    for (const auto& attempt : s.h.hotkey.attempts) ids.push_back(attempt.id);
    QCOMPARE(ids, (std::vector<int>{33001, 33002, 33003}));
    QCOMPARE(s.h.hotkey.released, (std::vector<int>{33001, 33002}));
    // Only the newest one answers.
    s.h.hotkey.Press(33003);
    QVERIFY(!s.w().isVisible());
  }

  // "取消" changes nothing.
  void cancelChangesNothing() {
    Started s;
    Form f(s.hotkeys());
    f.window.show();
    f.Pick(false, true, false, 2);
    // 按钮2 is the cancel button; afterwards there is no new attempt, the text is unchanged and no
    // message is shown.
    QTest::mouseClick(Control<QPushButton>(f.window, "按钮2"), Qt::LeftButton);
    QCOMPARE(f.window.result(), int(QDialog::Rejected));
    QCOMPARE(s.h.hotkey.attempts.size(), size_t(1));
    QCOMPARE(s.Read(key::kHotkeyText), std::string("Ctrl+Alt+Q"));
    QVERIFY(s.h.questions.messages.isEmpty());
  }

  // "设置热键" opens the window with always-on-top off, and puts it back.
  void openHotkeyWindowSwitchesAlwaysOnTop() {
    Started s;
    QVERIFY(s.w().IsAlwaysOnTop());
    bool onTopWhileOpen = true;
    bool seen = false;
    // OpenHotkeyWindowCommand shows the window modally and does not return until it closes. This
    // 20 ms timer finds the open window, notes the always-on-top state and clicks cancel so the
    // call can return.
    QTimer poll;
    connect(&poll, &QTimer::timeout, [&] {
      auto* open = qobject_cast<desktop::HotkeyWindow*>(QApplication::activeModalWidget());
      if (!open) return;
      // seen proves the window really opened, so the state check is not passing just because it
      // never ran.
      seen = true;
      onTopWhileOpen = s.w().IsAlwaysOnTop();
      QTest::mouseClick(Control<QPushButton>(*open, "按钮2"), Qt::LeftButton);
    });
    poll.start(20);
    s.hotkeys().OpenHotkeyWindowCommand();
    poll.stop();
    QVERIFY(seen);
    QVERIFY(!onTopWhileOpen);
    QVERIFY(s.w().IsAlwaysOnTop());
  }

  // A press hides the visible window and calls the hidden one out: shown,
  // normal and activated, also after a minimise.
  void pressTogglesTheWindow_data() {
    QTest::addColumn<bool>("minimiseFirst");
    QTest::newRow("visible") << false;
    QTest::newRow("minimised") << true;
  }
  void pressTogglesTheWindow() {
    QFETCH(bool, minimiseFirst);
    Started s;
    QVERIFY(s.w().isVisible());
    if (minimiseFirst) {
      // Minimising hides the window, but not at once, so QTRY_VERIFY retries until it does.
      s.w().setWindowState(Qt::WindowMinimized);
      QTRY_VERIFY(!s.w().isVisible());
    } else {
      // A press while the window is visible hides it.
      s.h.hotkey.Press(33001);
      QVERIFY(!s.w().isVisible());
    }
    // A press of an identifier that is not the hotkey's does nothing.
    s.h.hotkey.active[33000] = {33000, 5, kQ};
    s.h.hotkey.Press(33000);
    QVERIFY(!s.w().isVisible());
    s.h.hotkey.Press(33001);
    QVERIFY(s.w().isVisible());
    // The call-out clears a minimised state and leaves the window neither minimised nor maximised.
    QVERIFY(!(s.w().windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)));
    // Only the call-out activates the window; the hiding presses do not count.
    QCOMPARE(s.h.hotkey.activations, 1);
    s.h.hotkey.Press(33001);
    QVERIFY(!s.w().isVisible());
  }
};

// Builds the Qt application and runs every private slot of HotkeyTest as a test.
QTEST_MAIN(HotkeyTest)
#include "test_hotkey.moc"
