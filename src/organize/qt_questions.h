#pragma once
#include <QtCore/qnamespace.h>
#include <functional>

#include "organize/questions.h"

class QWidget;

namespace marvolt {

// The window flags of the program's plain dialogs: a title and a close
// button from the window manager, no minimise or maximise button.
Qt::WindowFlags DialogWindowFlags();
// The width a box needs to show its whole caption in the window manager's
// title bar, beside the frame's icon and close button.
int CaptionWidth(const QWidget& box);

// The real dialogs, application-modal.
class QtQuestions : public Questions {
 public:
  int Message(const QString& text, const QString& caption, unsigned flags) override;
  QString InputText(const QString& prompt, const QString& initial) override;
  QString ChooseFile(const QString& title, const QString& filter) override;
};

}  // namespace marvolt
