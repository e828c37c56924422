/*
 * Runs a modal message box. An answer hook may reply without any window. Otherwise the text is
 * measured and laid out, and a frameless dialog gets a SkinHost in the owner's look, a label and
 * buttons tagged with their answer codes. A local event loop then runs until the window is
 * destroyed. A click writes its code into a local result and queues a close; any other close
 * leaves the initial cancel code.
 */
#include "skin/skin_message_box.h"

#include <QApplication>
#include <QEventLoop>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <memory>

#include "skin/builtin_assets.h"
#include "skin/skin_geometry.h"
#include "skin/skin_label.h"
#include "skin/skin_push_button.h"

namespace marvolt::skin {

namespace {
MessageBoxAnswerHook g_answerHook;
std::function<void(int)> g_beep;

struct ButtonSet {
  QStringList captions;
  std::vector<int> codes;
};

// Captions and codes run in parallel, button 1 first; set 3, for example, pairs its captions with
// kCodeCancel, kCodeNo and kCodeYes. Any set outside 1..5 gives the single confirm button.
ButtonSet SetOf(int set) {
  switch (set) {
    case 1: return {{QStringLiteral("取消"), QStringLiteral("确认")}, {1, 0}};
    case 2: return {{QStringLiteral("忽略"), QStringLiteral("重试"), QStringLiteral("放弃")}, {4, 3, 2}};
    case 3: return {{QStringLiteral("取消"), QStringLiteral("否(&N)"), QStringLiteral("是(&Y)")}, {1, 6, 5}};
    case 4: return {{QStringLiteral("否(&N)"), QStringLiteral("是(&Y)")}, {6, 5}};
    case 5: return {{QStringLiteral("取消"), QStringLiteral("重试")}, {1, 3}};
    default: return {{QStringLiteral("确认")}, {0}};
  }
}

// Stretches one-pixel-wide columns of the strip across the width. Rows 0..95 fill the top 96
// pixels, a flipped band fills the middle, which is h - 145 tall, and rows 129..159 fill the
// bottom 35. Only a window flagged 3 with a non-zero icon also gets a 40x40 icon at (30, 40).
void PaintBoxPanel(QWidget* window, QPainter& p, int w, int h) {
  const QImage panel = BoxPanelStrip();
  if (!panel.isNull()) {
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.drawImage(QRect(7, 7, w - 14, 96), panel, QRect(0, 0, 1, 96));
    // Rows 97 up to 76, read upward.
    p.drawImage(QRect(7, 103, w - 14, h - 145), panel.copy(0, 76, 1, 21).mirrored(false, true));
    p.drawImage(QRect(7, h - 42, w - 14, 35), panel, QRect(0, 129, 1, 31));
    p.restore();
  }
  if (!window || window->property("Ex_Wnd_Flags").toInt() != 3) return;
  const int cell = IconCell(window->property("Ex_DirectUI_MsgBox").toInt());
  if (cell < 0) return;
  p.drawImage(QRect(30, 40, 40, 40), IconStrip(), QRect(cell * 40, 0, 40, 40));
}

// Falls back from the owner's screen to the primary screen, and to a fixed 800x600 area when there
// is no screen at all.
QRect WorkAreaFor(QWidget* owner) {
  QScreen* screen = owner ? owner->screen() : nullptr;
  if (!screen) screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
}
}  // namespace

QStringList ButtonSetCaptions(int set) {
  return SetOf(set).captions;
}

std::vector<int> ButtonSetCodes(int set) {
  return SetOf(set).codes;
}

// 0 means no icon (-1); any unrecognised value falls back to cell 0, the same cell as kIconHand.
int IconCell(int icon) {
  switch (icon) {
    case 0: return -1;
    case kIconHand: return 0;
    case kIconExclamation: return 1;
    case kIconQuestion: return 2;
    case kIconAsterisk: return 3;
    case kIconCell4: return 4;
    default: return 0;
  }
}

void SetMessageBoxAnswerHook(MessageBoxAnswerHook hook) {
  g_answerHook = std::move(hook);
}

void SetMessageBoxBeep(std::function<void(int)> beep) {
  g_beep = std::move(beep);
}

int SkinMessageBox(QWidget* owner, const QString& rawText, const MessageBoxOptions& options) {
  if (g_answerHook) {
    if (auto answer = g_answerHook(MessageBoxRequest{owner, rawText, options})) return *answer;
  }
  QString text = rawText;
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  const ButtonSet set = SetOf(options.buttonSet);
  // Custom captions replace the set's captions but not its codes: three captions on set 4, which
  // has two codes, leave only the first two buttons.
  QStringList captions = options.buttonCaptions.isEmpty() ? set.captions : options.buttonCaptions;
  // More captions than codes would leave buttons without an answer.
  while (captions.size() > int(set.codes.size())) captions.removeLast();

  QWidget* ownerWindow = owner ? owner->window() : nullptr;
  const QRect centreIn = options.centreOnOwner && ownerWindow ? ownerWindow->frameGeometry() : WorkAreaFor(ownerWindow);
  const QSize measured = QFontMetrics(SkinFont()).size(0, text);
  const MessageBoxLayout layout = LayoutMessageBox(measured, options.icon != 0, int(captions.size()), centreIn);

  auto* box = new QWidget(ownerWindow, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                                           Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint);
  // The box deletes itself on close, so boxGuard is checked before box is touched again after code
  // that could close it.
  QPointer<QWidget> boxGuard(box);
  box->setObjectName(QStringLiteral("Ex_DirectUI"));
  box->setWindowTitle(options.caption);
  box->setWindowIcon(QApplication::windowIcon());
  box->setAttribute(Qt::WA_DeleteOnClose, true);
  box->setAttribute(Qt::WA_QuitOnClose, false);
  box->setFocusPolicy(Qt::StrongFocus);
  box->setWindowModality(Qt::ApplicationModal);
  box->setGeometry(layout.box);
  box->setProperty("Ex_Wnd_Flags", 3);
  box->setProperty("Ex_DirectUI_MsgBox", options.icon);

  // This stays kCodeCancel unless a button click overwrites it, so Escape and the close button
  // answer 1.
  int result = kCodeCancel;
  auto host = std::make_unique<SkinHost>();
  SkinHost* ownerHost = SkinHost::Of(ownerWindow);
  HostOptions look;
  // An explicit look wins. Otherwise the owner's image settings are copied, and with no owner host
  // a fixed colour and alpha are used.
  if (options.look) {
    look = *options.look;
  } else if (ownerHost) {
    const HostOptions& ownerLook = ownerHost->Options();
    look.layeredAlpha = ownerLook.layeredAlpha;
    look.imageMode = ownerLook.imageMode;
    look.imageFrame = ownerLook.imageFrame;
    look.nineSlice = ownerLook.nineSlice;
    // A box always has its frame.
    look.cornerMode = ownerLook.cornerMode == kCornerPlain ? kCornerRounded : ownerLook.cornerMode;
  } else {
    look.backgroundColour = 0xFF8800;
    look.layeredAlpha = 210;
  }
  look.styleFlags = options.styleFlags;
  look.resizable = false;
  look.draggable = true;
  host->SetBackgroundPainter(PaintBoxPanel);
  host->SetMessageHook([&host](QWidget* window, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return -1;
    auto* ke = static_cast<QKeyEvent*>(event);
    if (ke->key() == Qt::Key_Escape) {
      // The close is queued, so it runs after this key event has been handled. Returning 1 marks
      // the key as consumed; -1 passes it on.
      QMetaObject::invokeMethod(window, &QWidget::close, Qt::QueuedConnection);
      return 1;
    }
    // Keys in the Qt::Key_0..Qt::Key_Z range pressed without Alt are tried as mnemonics, so a
    // plain key can press a button.
    if (!(ke->modifiers() & Qt::AltModifier) && ke->key() >= Qt::Key_0 && ke->key() <= Qt::Key_Z) {
      if (host->HandleMnemonic(QChar(ke->key()))) return 1;
    }
    return -1;
  });
  std::vector<SkinPushButton*> buttons;
  host->SetClickHandler([&result, box](QWidget*, SkinControl* control, qintptr, qintptr, int type) {
    if (type != kTypePushButton || !control) return;
    // The tag holds the answer code as text. result is a local of this call and stays valid,
    // because the loop below runs until the box is gone.
    result = control->Tag().toInt();
    QMetaObject::invokeMethod(box, &QWidget::close, Qt::QueuedConnection);
  });
  host->SetSizeHandler([&buttons](QWidget*, int w, int h) {
    for (size_t j = 0; j < buttons.size(); ++j) {
      // Each button keeps its size and moves to the position that MessageBoxButtonAfterResize
      // gives for its 1-based index.
      buttons[j]->SetRect(QRect(MessageBoxButtonAfterResize(QSize(w, h), int(j) + 1), buttons[j]->Rect().size()));
    }
  });
  if (!host->Attach(box, look)) {
    box->deleteLater();
    return kCodeCancel;
  }
  // With no explicit look, the box also takes over the owner's skin image and average colour.
  if (!options.look && ownerHost) host->AdoptLook(ownerHost->SkinImage(), ownerHost->AverageColour());

  for (int j = 0; j < int(captions.size()); ++j) {
    auto* button = new SkinPushButton(host.get(), layout.buttons[size_t(j)], captions[j]);
    // Button j is paired with code j of the set, whatever its caption.
    button->SetTag(QString::number(set.codes[size_t(j)]));
    buttons.push_back(button);
  }
  if (options.defaultButton >= 1 && options.defaultButton <= int(buttons.size())) {
    host->Focus(buttons[size_t(options.defaultButton - 1)]);
  }
  new SkinLabel(host.get(), layout.textArea, text, 0xD2000000, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap);

  if (options.created) options.created(box, layout.box.width(), layout.box.height());
  if (options.beep && options.icon != 0) {
    if (g_beep) g_beep(options.icon);
    else QApplication::beep();
  }
  if (ownerHost) ownerHost->DeliverMouseLeave();
  // Code above, such as the created callback, may already have closed the box; result then holds
  // whatever was set so far.
  if (!boxGuard) return result;
  host->Show(options.showAnimation);
  host->SetCloseAnimation(options.closeAnimation);
  if (boxGuard) {
    box->raise();
    box->activateWindow();
    box->setFocus(Qt::ActiveWindowFocusReason);
  }
  if (ownerHost) ownerHost->DeliverMouseLeave();
  if (boxGuard) {
    QEventLoop loop;
    // WA_DeleteOnClose destroys the box after a close, and its destroyed signal ends this loop.
    QObject::connect(box, &QObject::destroyed, &loop, &QEventLoop::quit);
    loop.exec();
  }
  buttons.clear();
  host.reset();
  return result;
}

}  // namespace marvolt::skin
