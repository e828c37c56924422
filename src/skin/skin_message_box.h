#pragma once
// SkinMessageBox: the layer's modal message box, wearing the owner's skin.
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "skin/skin_host.h"

class QWidget;

namespace marvolt::skin {

// Answer codes (the Windows IDOK..IDNO values less one).
enum MessageBoxCode : int { kCodeConfirm = 0, kCodeCancel = 1, kCodeAbort = 2, kCodeRetry = 3, kCodeIgnore = 4,
                            kCodeYes = 5, kCodeNo = 6 };
// Icon values (the MB_ICON... constants): they pick a cell of the icon strip.
enum MessageBoxIcon : int { kIconNone = 0, kIconHand = 16, kIconQuestion = 32, kIconExclamation = 48,
                            kIconAsterisk = 64, kIconCell4 = 128 };

struct MessageBoxOptions {
  int buttonSet = 0;                    // 0..5
  QString caption = QStringLiteral("提示：");
  int icon = kIconNone;
  std::function<void(QWidget* box, int width, int height)> created;  // once laid out, before shown
  bool beep = true;
  bool centreOnOwner = false;           // off: centred in the work area
  int styleFlags = 6;                   // caption text and close button
  QStringList buttonCaptions;           // empty: the set's own; codes stay the set's
  int defaultButton = 1;                // 1-based in button order (1 is the rightmost)
  std::optional<HostOptions> look;      // omitted: the owner's look
  OpeningAnimation showAnimation = kOpenAtOnce;
  ClosingAnimation closeAnimation = kCloseAtOnce;
};

// Shows the box modally and returns the code of the pressed button; any
// other close (Escape, the close button) returns 1.
int SkinMessageBox(QWidget* owner, const QString& text, const MessageBoxOptions& options = MessageBoxOptions());

// The captions and codes of a button set, button 1 first.
QStringList ButtonSetCaptions(int set);
std::vector<int> ButtonSetCodes(int set);
// Cell of the icon strip for an icon value (-1 for no icon).
int IconCell(int icon);

// Answering questions without a modal loop: when the hook returns a code, no
// box is shown and that code is returned.
struct MessageBoxRequest {
  QWidget* owner = nullptr;
  QString text;
  MessageBoxOptions options;
};
using MessageBoxAnswerHook = std::function<std::optional<int>(const MessageBoxRequest& request)>;
void SetMessageBoxAnswerHook(MessageBoxAnswerHook hook);
// The sound of a box with an icon (QApplication::beep by default).
void SetMessageBoxBeep(std::function<void(int icon)> beep);

}  // namespace marvolt::skin
