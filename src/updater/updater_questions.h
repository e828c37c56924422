#pragma once
// The updater's message boxes go through here: the program shows plain
// modal boxes, tests answer from a script. (The organizer's Questions live
// in a library that brings the store; the updater never links it.)
#include <QString>

namespace marvolt::updater {

namespace box {
constexpr unsigned kOk = 0x0;
constexpr unsigned kYesNo = 0x4;
constexpr unsigned kIconExclamation = 0x30;
constexpr unsigned kIconInformation = 0x40;
constexpr unsigned kTaskModal = 0x2000;

constexpr int kAnswerOk = 1;
constexpr int kAnswerYes = 6;
constexpr int kAnswerNo = 7;
}  // namespace box

class UpdaterQuestions {
 public:
  virtual ~UpdaterQuestions() = default;
  // A plain box with an empty title; the answer code of the button pressed.
  virtual int Message(const QString& text, unsigned flags) = 0;
};

// The real boxes: no owner window, modal for the whole program.
class QtUpdaterQuestions : public UpdaterQuestions {
 public:
  int Message(const QString& text, unsigned flags) override;
};

}  // namespace marvolt::updater
