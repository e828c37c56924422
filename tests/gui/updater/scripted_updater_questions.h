#pragma once
// Answers the updater's message boxes from a script and records them.
#include <QList>
#include <QString>
#include <deque>
#include <functional>

#include "updater/updater_questions.h"

namespace marvolt::testing {

struct AskedBox {
  QString text;
  unsigned flags;
};

class ScriptedUpdaterQuestions : public updater::UpdaterQuestions {
 public:
  int Message(const QString& text, unsigned flags) override {
    asked.append({text, flags});
    if (onMessage) onMessage();
    if (answers.empty()) return updater::box::kAnswerOk;
    const int answer = answers.front();
    answers.pop_front();
    return answer;
  }
  QStringList Texts() const {
    QStringList texts;
    for (const AskedBox& b : asked) texts << b.text;
    return texts;
  }

  std::function<void()> onMessage;  // runs while the box is "open"
  std::deque<int> answers;
  QList<AskedBox> asked;
};

}  // namespace marvolt::testing
