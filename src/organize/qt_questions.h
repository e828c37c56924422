#pragma once
#include <functional>

#include "organize/questions.h"

class QWidget;

namespace marvolt {

// The real dialogs, application-modal.
class QtQuestions : public Questions {
 public:
  int Message(const QString& text, const QString& caption, unsigned flags) override;
  QString InputText(const QString& prompt, const QString& initial) override;
  QString ChooseFile(const QString& title, const QString& filter) override;
};

}  // namespace marvolt
