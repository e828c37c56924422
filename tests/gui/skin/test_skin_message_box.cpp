// SkinMessageBox: its real modal loop, the answers of each way out, the
// layout by text size, the owner's look, the beep, and input to other
// windows being dropped while it is open.
#include <QPushButton>
#include <QScreen>
#include <QtTest>

#include "skin/builtin_assets.h"
#include "skin/skin_animation.h"
#include "skin/skin_colour.h"
#include "skin/skin_events.h"
#include "skin/skin_geometry.h"
#include "skin/skin_label.h"
#include "skin/skin_message_box.h"
#include "skin/skin_push_button.h"
#include "skin_chain.h"
#include "skin_test_support.h"

using namespace marvolt::skin;
using skintest::Chain;

namespace {
// Returns the first visible top-level widget whose "Ex_Wnd_Flags" property reads 3, or nullptr. A
// widget without that property converts to 0, so ordinary windows never match. Every Chain
// condition polls this, and cleanup uses it to prove that no box stayed open.
QWidget* OpenBox() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->property("Ex_Wnd_Flags").toInt() == 3 && w->isVisible()) return w;
  }
  return nullptr;
}
// Collects the push buttons in the host's control order. Tests index the result, e.g. buttons[0]
// is the first caption. The box must carry a SkinHost, because SkinHost::Of is dereferenced
// without a check.
std::vector<SkinPushButton*> Buttons(QWidget* box) {
  std::vector<SkinPushButton*> out;
  for (SkinControl* c : SkinHost::Of(box)->Controls()) {
    if (auto* b = qobject_cast<SkinPushButton*>(c)) out.push_back(b);
  }
  return out;
}
// Matches the caption exactly, so mnemonic captions must be given with their ampersand, e.g.
// "是(&Y)". Returns nullptr when no caption matches, and callers QVERIFY that result.
SkinPushButton* Button(QWidget* box, const QString& text) {
  for (SkinPushButton* b : Buttons(box)) {
    if (b->Text() == text) return b;
  }
  return nullptr;
}
// Returns only the first SkinLabel found, which the layout test treats as the message text.
SkinLabel* Label(QWidget* box) {
  for (SkinControl* c : SkinHost::Of(box)->Controls()) {
    if (auto* l = qobject_cast<SkinLabel*>(c)) return l;
  }
  return nullptr;
}
}  // namespace

// owner_ and ownerHost_ are rebuilt for every test function. beeps_ records each icon handed to
// the beep hook installed in initTestCase.
class SkinMessageBoxTest : public QObject {
  Q_OBJECT
  std::unique_ptr<QWidget> owner_;
  std::unique_ptr<SkinHost> ownerHost_;
  std::vector<int> beeps_;

  // Two custom captions with defaultButton 2. buttonRowAndFocus shows this default lands on the
  // second caption "更新" (1-based), and that the first caption sits at the right edge.
  MessageBoxOptions UpdateQuestion() {
    MessageBoxOptions o;
    o.buttonSet = 1;
    o.buttonCaptions = {QStringLiteral("不更新"), QStringLiteral("更新")};
    o.defaultButton = 2;
    o.icon = kIconQuestion;
    o.showAnimation = kOpenGrow;
    o.closeAnimation = kCloseFade;
    return o;
  }

 private slots:
  void initTestCase() {
    // A time scale of 0 lets the open/close animations (grow, fade) finish without delaying the
    // modal loop. The beep hook replaces the sound with a record, so the tests can count beeps.
    SetAnimationTimeScale(0);
    SetMessageBoxBeep([this](int icon) { beeps_.push_back(icon); });
  }

  void init() {
    beeps_.clear();
    owner_ = std::make_unique<QWidget>();
    // The owner sits at 100..500 x 100..350; the other-window test places its window at x 550 so
    // the two don't overlap.
    owner_->setGeometry(100, 100, 400, 250);
    ownerHost_ = std::make_unique<SkinHost>();
    HostOptions options;
    options.backgroundImage = BuiltinSkinImage();
    options.styleFlags = kStyleStandard | kStyleMenu;
    options.imageMode = kImageStretched;
    // The owner is skinned with the built-in image, stretched, so wearsTheOwnersLook has a look to
    // compare against.
    ownerHost_->Attach(owner_.get(), options);
    owner_->show();
    // The owner must be exposed before a box is placed over it.
    QVERIFY(QTest::qWaitForWindowExposed(owner_.get()));
  }

  void cleanup() {
    // Clears the answer hook so a later test never gets a canned answer. The host is reset before
    // the widget it is attached to.
    SetMessageBoxAnswerHook(nullptr);
    ownerHost_.reset();
    owner_.reset();
    QVERIFY(!OpenBox());
  }

  void answerHookSkipsTheWindow() {
    MessageBoxRequest seen;
    SetMessageBoxAnswerHook([&](const MessageBoxRequest& r) -> std::optional<int> {
      seen = r;
      return kCodeConfirm;
    });
    // The hook's kCodeConfirm comes back as 0 with no window shown. The question icon still makes
    // no beep, since beeps_ stays empty.
    QCOMPARE(SkinMessageBox(owner_.get(), QStringLiteral("发现新版本"), UpdateQuestion()), 0);
    QCOMPARE(seen.owner, owner_.get());
    QCOMPARE(seen.text, QStringLiteral("发现新版本"));
    QCOMPARE(seen.options.defaultButton, 2);
    QVERIFY(beeps_.empty());
    // A hook without an answer lets the real box run.
    SetMessageBoxAnswerHook([](const MessageBoxRequest&) { return std::optional<int>(); });
    Chain chain;
    // SkinMessageBox blocks in its own modal loop, so the Chain must be started before the call;
    // its step runs from inside that loop. Escape gives 1.
    chain.When("box", [] { return OpenBox() != nullptr; }, [] { QTest::keyClick(OpenBox(), Qt::Key_Escape); });
    chain.Start();
    QCOMPARE(SkinMessageBox(owner_.get(), QStringLiteral("x")), 1);
  }

  // The action column is a small script. "click:<caption>" clicks that button, "key:…" and "alt:Y"
  // send a key, "tab-enter" sends Tab then Return, "close" clicks the caption close button.
  // Anything else calls QWidget::close directly.
  void answers_data() {
    QTest::addColumn<int>("set");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<int>("defaultButton");
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("code");
    const QStringList update{QStringLiteral("不更新"), QStringLiteral("更新")};
    QTest::newRow("不更新 (right) returns 1") << 1 << update << 2 << QStringLiteral("click:不更新") << 1;
    QTest::newRow("更新 (left) returns 0") << 1 << update << 2 << QStringLiteral("click:更新") << 0;
    QTest::newRow("Enter presses the focused 更新") << 1 << update << 2 << QStringLiteral("key:Return") << 0;
    QTest::newRow("Space too") << 1 << update << 2 << QStringLiteral("key:Space") << 0;
    QTest::newRow("Escape returns 1") << 1 << update << 2 << QStringLiteral("key:Escape") << 1;
    QTest::newRow("close button returns 1") << 1 << update << 2 << QStringLiteral("close") << 1;
    QTest::newRow("closed otherwise returns 1") << 0 << QStringList() << 1 << QStringLiteral("shut") << 1;
    QTest::newRow("Alt+Y presses 是(&Y)") << 3 << QStringList() << 1 << QStringLiteral("alt:Y") << 5;
    QTest::newRow("N presses 否(&N)") << 4 << QStringList() << 1 << QStringLiteral("key:N") << 6;
    // Set 2 has codes {4, 3, 2} and default 1, so focus starts on the code-4 button. Tab moves it
    // to the next one, and Enter returns 3.
    QTest::newRow("Tab moves on, Enter presses") << 2 << QStringList() << 1 << QStringLiteral("tab-enter") << 3;
    QTest::newRow("confirm") << 0 << QStringList{QStringLiteral("确定")} << 1 << QStringLiteral("click:确定") << 0;
    QTest::newRow("set 5 retry") << 5 << QStringList() << 1 << QStringLiteral("click:重试") << 3;
  }
  void answers() {
    QFETCH(int, set);
    QFETCH(QStringList, captions);
    QFETCH(int, defaultButton);
    QFETCH(QString, action);
    QFETCH(int, code);
    MessageBoxOptions options = UpdateQuestion();
    options.buttonSet = set;
    options.buttonCaptions = captions;
    options.defaultButton = defaultButton;
    Chain chain;
    chain.When("box", [] { return OpenBox() != nullptr; }, [&] {
      QWidget* box = OpenBox();
      if (action.startsWith(QLatin1String("click:"))) {
        // action.mid(6) strips the "click:" prefix of six characters. Button rects are in box
        // coordinates, which is what QTest expects for a widget target.
        SkinPushButton* b = Button(box, action.mid(6));
        QVERIFY(b);
        // The pointer is moved onto the button before clicking, as a real mouse would be.
        QTest::mouseMove(box, b->Rect().center());
        QTest::mouseClick(box, Qt::LeftButton, {}, b->Rect().center());
      } else if (action == QLatin1String("key:Return")) {
        QTest::keyClick(box, Qt::Key_Return);
      } else if (action == QLatin1String("key:Space")) {
        QTest::keyClick(box, Qt::Key_Space);
      } else if (action == QLatin1String("key:Escape")) {
        QTest::keyClick(box, Qt::Key_Escape);
      } else if (action == QLatin1String("key:N")) {
        QTest::keyClick(box, Qt::Key_N);
      } else if (action == QLatin1String("alt:Y")) {
        QTest::keyClick(box, Qt::Key_Y, Qt::AltModifier);
      } else if (action == QLatin1String("tab-enter")) {
        QTest::keyClick(box, Qt::Key_Tab);
        QTest::keyClick(box, Qt::Key_Return);
      } else if (action == QLatin1String("close")) {
        SkinControl* close = SkinHost::Of(box)->CaptionButton(kStyleClose);
        QVERIFY(close);
        QTest::mouseMove(box, close->Rect().center());
        QTest::mouseClick(box, Qt::LeftButton, {}, close->Rect().center());
      } else {
        box->close();
      }
    });
    chain.Start();
    const int answer = SkinMessageBox(owner_.get(), QStringLiteral("发现新版本，是否更新？"), options);
    // A failed QVERIFY inside a Chain step only leaves its lambda, so success is checked here
    // through chain.Ok(), and chain.Report() explains a failure.
    QVERIFY2(chain.Ok(), qPrintable(chain.Report()));
    QCOMPARE(answer, code);
  }

  // Button 1 at the right edge; the default button has the focus.
  void buttonRowAndFocus() {
    Chain chain;
    chain.When("box", [] { return OpenBox() != nullptr; }, [&] {
      QWidget* box = OpenBox();
      QCOMPARE(box->objectName(), QStringLiteral("Ex_DirectUI"));
      QCOMPARE(box->windowTitle(), QStringLiteral("提示："));
      QCOMPARE(box->property("Ex_DirectUI_MsgBox").toInt(), int(kIconQuestion));
      QVERIFY(box->isModal());
      const auto buttons = Buttons(box);
      QCOMPARE(int(buttons.size()), 2);
      QCOMPARE(buttons[0]->Text(), QStringLiteral("不更新"));
      // Buttons are 70 x 24, 13 px from the right edge (width - 83 + 70) and 11 px from the bottom
      // (height - 35 + 24). The next button is 75 px further left, leaving a 5 px gap.
      QCOMPARE(buttons[0]->Rect(), QRect(box->width() - 83, box->height() - 35, 70, 24));
      QCOMPARE(buttons[1]->Text(), QStringLiteral("更新"));
      QCOMPARE(buttons[1]->Rect(), QRect(box->width() - 158, box->height() - 35, 70, 24));
      QCOMPARE(SkinHost::Of(box)->Focused(), buttons[1]);
      QCOMPARE(SkinHost::Of(box)->StyleFlags(), 6 | kStyleAlways);
      box->close();
    });
    chain.Start();
    SkinMessageBox(owner_.get(), QStringLiteral("发现新版本"), UpdateQuestion());
    QVERIFY2(chain.Ok(), qPrintable(chain.Report()));
  }

  void layoutByTextSize_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("icon");
    const QString wide = QString(40, QChar(0x957F));  // 40 x "长"
    QTest::newRow("one short line") << QStringLiteral("当前已是最新版本。") << true;
    QTest::newRow("wide, icon") << wide << true;
    QTest::newRow("wide, no icon") << wide << false;
    QTest::newRow("many lines") << QStringLiteral("一\r\n二\r\n三\r\n四\r\n五\r\n六") << true;
  }
  // The expected layout comes from LayoutMessageBox fed the same measurement. The text is measured
  // with CRLF turned into LF, because the label shows the LF form.
  void layoutByTextSize() {
    QFETCH(QString, text);
    QFETCH(bool, icon);
    MessageBoxOptions options;
    options.icon = icon ? kIconAsterisk : kIconNone;
    QString plain = text;
    plain.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    const QSize measured = QFontMetrics(SkinFont()).size(0, plain);
    const MessageBoxLayout expected =
        LayoutMessageBox(measured, icon, 1, QGuiApplication::primaryScreen()->availableGeometry());
    QSize created;
    // The created callback reports the window size. It is compared after SkinMessageBox returns.
    options.created = [&](QWidget*, int w, int h) { created = QSize(w, h); };
    Chain chain;
    chain.When("box", [] { return OpenBox() != nullptr; }, [&] {
      QWidget* box = OpenBox();
      QCOMPARE(box->geometry(), expected.box);
      QCOMPARE(Label(box)->Rect(), expected.textArea);
      QCOMPARE(Label(box)->Text(), plain);
      QCOMPARE(Label(box)->Colour(), 0xD2000000u);
      box->close();
    });
    chain.Start();
    SkinMessageBox(owner_.get(), text, options);
    QVERIFY2(chain.Ok(), qPrintable(chain.Report()));
    QCOMPARE(created, expected.box.size());
    // Worked values: a single short line gives the 320 x 150 box with text at y 47. Six lines grow
    // the height to measured + 100. Wide text sets width to measured + 120 with an icon, or + 60
    // without, so the icon costs 60 px.
    if (QTest::currentDataTag() == QLatin1String("one short line")) {
      QCOMPARE(expected.box.size(), QSize(320, 150));
      QCOMPARE(expected.textArea.y(), 47);
    } else if (QTest::currentDataTag() == QLatin1String("many lines")) {
      QVERIFY(expected.box.height() > 150);
      QCOMPARE(expected.box.height(), measured.height() + 100);
    } else {
      QCOMPARE(expected.box.width(), measured.width() + (icon ? 120 : 60));
    }
  }

  void beepOnlyWithAnIcon() {
    // The question-icon box beeps once and icon 0 stays silent, so beeps_ holds only
    // kIconQuestion.
    for (int icon : {int(kIconQuestion), 0}) {
      MessageBoxOptions options;
      options.icon = icon;
      Chain chain;
      chain.When("box", [] { return OpenBox() != nullptr; }, [] { OpenBox()->close(); });
      chain.Start();
      SkinMessageBox(owner_.get(), QStringLiteral("提示"), options);
    }
    QCOMPARE(beeps_, std::vector<int>{int(kIconQuestion)});
    MessageBoxOptions quiet;
    quiet.icon = kIconHand;
    // beep = false silences even the hand icon, so the count stays 1.
    quiet.beep = false;
    Chain chain;
    chain.When("box", [] { return OpenBox() != nullptr; }, [] { OpenBox()->close(); });
    chain.Start();
    SkinMessageBox(owner_.get(), QStringLiteral("提示"), quiet);
    QCOMPARE(beeps_.size(), size_t(1));
  }

  void wearsTheOwnersLook() {
    Chain chain;
    chain.When("box", [] { return OpenBox() != nullptr; }, [&] {
      SkinHost* box = SkinHost::Of(OpenBox());
      QCOMPARE(box->AverageColour(), ownerHost_->AverageColour());
      QVERIFY(box->HasSkinImage());
      QCOMPARE(box->Options().imageMode, 1);
      QCOMPARE(box->Options().layeredAlpha, -1);
      // value_or(true) makes an unset resizable count as resizable, so the box must set it
      // explicitly to false.
      QVERIFY(!box->Options().resizable.value_or(true));
      // The panel strip lightens the text area: brighter than the bare skin.
      const QImage picture = box->Buffer();
      // The point (150, 90) lies in the text area, which must be lit to red and green above 200.
      const QRgb text = skintest::PixelOf(picture, 150, 90);
      QVERIFY2(qRed(text) > 200 && qGreen(text) > 200, qPrintable(QString::number(text, 16)));
      OpenBox()->close();
    });
    chain.Start();
    SkinMessageBox(owner_.get(), QStringLiteral("提示"), UpdateQuestion());
    QVERIFY2(chain.Ok(), qPrintable(chain.Report()));

    // Without a skinned owner: blue at alpha 210.
    Chain bare;
    // With a null owner there is no skin to copy. The box falls back to average colour 0xFF8800
    // and layered alpha 210, with no skin image.
    bare.When("box", [] { return OpenBox() != nullptr; }, [&] {
      SkinHost* box = SkinHost::Of(OpenBox());
      QCOMPARE(box->AverageColour(), 0xFF8800u);
      QCOMPARE(box->Options().layeredAlpha, 210);
      QVERIFY(!box->HasSkinImage());
      OpenBox()->close();
    });
    bare.Start();
    SkinMessageBox(nullptr, QStringLiteral("提示"));
    QVERIFY2(bare.Ok(), qPrintable(bare.Report()));
  }

  // Other windows keep painting but get no input while the box is open.
  void otherWindowsPaintButGetNoInput() {
    QWidget other;
    other.setGeometry(550, 100, 200, 120);
    auto* push = new QPushButton(QStringLiteral("别处"), &other);
    push->setGeometry(10, 10, 120, 40);
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    QSignalSpy clicked(push, &QPushButton::clicked);
    // Counts paint events without consuming them; returning false lets the button still paint.
    struct Paints : QObject {
      int n = 0;
      bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++n;
        return false;
      }
    } paints;
    push->installEventFilter(&paints);
    Chain chain;
    // The click at (40, 30) lands inside the button's 10..130 x 10..50 rect. update() asks for a
    // repaint, which the next step waits for, proving painting continues while input is dropped.
    // Return then closes the box with 0.
    chain.When("box", [] { return OpenBox() != nullptr; }, [&] {
      paints.n = 0;
      QTest::mouseClick(other.windowHandle(), Qt::LeftButton, {}, QPoint(40, 30));
      push->update();
    });
    chain.When("painted", [&] { return paints.n > 0; }, [] { QTest::keyClick(OpenBox(), Qt::Key_Return); });
    chain.Start();
    QCOMPARE(SkinMessageBox(owner_.get(), QStringLiteral("提示")), 0);
    QVERIFY2(chain.Ok(), qPrintable(chain.Report()));
    QCOMPARE(clicked.count(), 0);
    // Once it is gone, input reaches the window again.
    QTest::mouseClick(other.windowHandle(), Qt::LeftButton, {}, QPoint(40, 30));
    QCOMPARE(clicked.count(), 1);
  }

  void setsAndIconCells() {
    // Set captions list the rightmost button first. Set 2 maps to codes {4, 3, 2} and set 4 to {6,
    // 5}.
    QCOMPARE(ButtonSetCaptions(3), (QStringList{QStringLiteral("取消"), QStringLiteral("否(&N)"), QStringLiteral("是(&Y)")}));
    QCOMPARE(ButtonSetCodes(2), (std::vector<int>{4, 3, 2}));
    QCOMPARE(ButtonSetCodes(4), (std::vector<int>{6, 5}));
    QCOMPARE(IconCell(16), 0);
    QCOMPARE(IconCell(48), 1);
    QCOMPARE(IconCell(32), 2);
    QCOMPARE(IconCell(64), 3);
    QCOMPARE(IconCell(128), 4);
    // A size outside the listed ones, such as 7, falls back to cell 0, while 0 gives -1.
    QCOMPARE(IconCell(7), 0);
    QCOMPARE(IconCell(0), -1);
  }
};

// QTEST_MAIN builds the QApplication that topLevelWidgets and the modal loop need.
QTEST_MAIN(SkinMessageBoxTest)
#include "test_skin_message_box.moc"
