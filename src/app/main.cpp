// The organizer's entry: no arguments are read.
#include <QApplication>

#include "app/main_window.h"
#include "app/program_look.h"
#include "app/program_objects.h"
#include "app/single_instance.h"
#include "organize/qt_questions.h"
#include "platform/global_hotkey.h"
#include "platform/window_control.h"
#include "widgets/first_frame_report.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);

  // One organizer per program directory: a second start hands over to the
  // running one before it touches the store or shows anything.
  const QString programDir = QCoreApplication::applicationDirPath();
  marvolt::SingleInstance instance;
  switch (instance.TryBecomePrimary(programDir)) {
    case marvolt::SingleInstance::Outcome::Primary:
      if (!instance.ErrorText().isEmpty()) qWarning("%s", qPrintable(instance.ErrorText()));
      break;
    case marvolt::SingleInstance::Outcome::HandedOver:
      return 0;
    case marvolt::SingleInstance::Outcome::Failed:
      qWarning("%s", qPrintable(instance.ErrorText()));
      return 0;
    case marvolt::SingleInstance::Outcome::NoLock:
      // Refusing to start would leave the user without the organizer at all.
      qWarning("%s; starting unguarded", qPrintable(instance.ErrorText()));
      break;
  }

  marvolt::QtQuestions questions;
  const auto windowControl = marvolt::platform::CreateWindowControl();
  marvolt::MainWindowEnv env;
  env.programDir = programDir;
  marvolt::ApplyProgramLook(env.programDir);
  env.questions = &questions;
  env.windowControl = windowControl.get();
  // Released before the X connection closes, after the window has gone.
  const auto hotkey = marvolt::platform::CreateGlobalHotkey();
  env.hotkey = hotkey.get();
  env.endProgram = [] { QCoreApplication::exit(0); };

  marvolt::ProgramObjects objects;
  env.objects = &objects;

  marvolt::MainWindow window(env);
  QObject::connect(&window, &marvolt::MainWindow::Closed, &app, &QCoreApplication::quit);
  // The window is dressed before it is first shown, as a created window is.
  if (!window.RunCreationSequence()) return 0;
  window.ShowCreated();
  marvolt::widgets::ReportFirstFrameWhenAsked(window);
  // Requests that came during creation are answered by this first show.
  QObject::connect(&instance, &marvolt::SingleInstance::ShowRequested, &window, [&window] {
    window.ShowMainWindow();
    window.raise();
    window.activateWindow();
  });
  app.exec();
  return 0;
}
