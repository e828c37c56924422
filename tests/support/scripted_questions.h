/*
 * Stands in for the program's questions: each call records what was asked, then returns the next
 * scripted answer of its kind, taking it off the front of that queue. Message falls back to the OK
 * answer, and InputText and ChooseFile fall back to an empty string, once their queues run out, so
 * a test scripts only the answers it cares about.
 */
#pragma once
// Answers the program's questions from a script and records what was asked.
#include <QList>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>

#include "organize/questions.h"

namespace marvolt::testing {

struct AskedMessage {
  QString text;
  QString caption;
  unsigned flags;
};

class ScriptedQuestions : public Questions {
 public:
  int Message(const QString& text, const QString& caption, unsigned flags) override {
    messages.append({text, caption, flags});
    // onMessage runs after this message is recorded but before an answer is taken, so it already
    // sees the message in messages.
    if (onMessage) onMessage();
    if (!messageAnswers.empty()) {
      const int answer = messageAnswers.front();
      messageAnswers.pop_front();
      return answer;
    }
    return box::kAnswerOk;
  }
  QString InputText(const QString& prompt, const QString& initial) override {
    prompts.append(prompt);
    initials.append(initial);
    if (inputAnswers.empty()) return QString();
    const QString answer = inputAnswers.front();
    inputAnswers.pop_front();
    return answer;
  }
  QString ChooseFile(const QString&, const QString&) override {
    if (fileAnswers.empty()) return QString();
    const QString answer = fileAnswers.front();
    fileAnswers.pop_front();
    return answer;
  }
  QStringList MessageTexts() const {
    QStringList texts;
    for (const AskedMessage& m : messages) texts << m.text;
    return texts;
  }

  // Runs while a message is "open", to look at the program's state then.
  std::function<void()> onMessage;
  std::deque<int> messageAnswers;
  std::deque<QString> inputAnswers;
  std::deque<QString> fileAnswers;
  QList<AskedMessage> messages;
  QStringList prompts;
  QStringList initials;
};

}  // namespace marvolt::testing
