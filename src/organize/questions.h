#pragma once
// Every question a command asks goes through here: the program shows modal
// dialogs, tests answer from a script.
#include <QString>

namespace marvolt {

// Message box flags and answers, as the program's messages give them.
namespace box {
constexpr unsigned kOk = 0x0;
constexpr unsigned kOkCancel = 0x1;
constexpr unsigned kYesNo = 0x4;
constexpr unsigned kIconStop = 0x10;
constexpr unsigned kIconQuestion = 0x20;
constexpr unsigned kIconExclamation = 0x30;
constexpr unsigned kIconInformation = 0x40;
constexpr unsigned kSystemModal = 0x1000;
constexpr unsigned kTaskModal = 0x2000;

constexpr int kAnswerOk = 1;
constexpr int kAnswerCancel = 2;
constexpr int kAnswerYes = 6;
constexpr int kAnswerNo = 7;
}  // namespace box

class Questions {
 public:
  virtual ~Questions() = default;
  // A plain message box; returns the answer code of the button pressed.
  virtual int Message(const QString& text, const QString& caption, unsigned flags) = 0;
  // The one-line input dialog; "" when cancelled or closed.
  virtual QString InputText(const QString& prompt, const QString& initial) = 0;
  // A file to open; "" when cancelled.
  virtual QString ChooseFile(const QString& title, const QString& filter) = 0;
};

}  // namespace marvolt
