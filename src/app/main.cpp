// The organizer's entry: no arguments are read.
#include <QApplication>

#include "app/main_window.h"
#include "app/program_look.h"
#include "app/program_objects.h"
#include "organize/qt_questions.h"
#include "platform/window_control.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);

  marvolt::QtQuestions questions;
  const auto windowControl = marvolt::platform::CreateWindowControl();
  marvolt::MainWindowEnv env;
  env.programDir = QCoreApplication::applicationDirPath();
  marvolt::ApplyProgramLook(env.programDir);
  env.questions = &questions;
  env.windowControl = windowControl.get();
  env.endProgram = [] { QCoreApplication::exit(0); };

  marvolt::ProgramObjects objects;
  env.objects = &objects;

  marvolt::MainWindow window(env);
  QObject::connect(&window, &marvolt::MainWindow::Closed, &app, &QCoreApplication::quit);
  // The window is dressed before it is first shown, as a created window is.
  if (!window.RunCreationSequence()) return 0;
  window.ShowCreated();
  app.exec();
  return 0;
}
