// The organizer's entry: no arguments are read.
#include <QApplication>
#include <QFont>
#include <QIcon>

#include "app/main_window.h"
#include "app/program_objects.h"
#include "organize/qt_questions.h"
#include "platform/window_control.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  QFont font = QApplication::font();
  font.setFamilies({QStringLiteral("宋体"), QStringLiteral("WenQuanYi Zen Hei"), font.family()});
  font.setPixelSize(12);
  QApplication::setFont(font);

  marvolt::QtQuestions questions;
  const auto windowControl = marvolt::platform::CreateWindowControl();
  marvolt::MainWindowEnv env;
  env.programDir = QCoreApplication::applicationDirPath();
  // The program's own icon, also drawn at the left of the skinned caption.
  QApplication::setWindowIcon(QIcon(env.programDir + QStringLiteral("/Files/w.ico")));
  env.questions = &questions;
  env.windowControl = windowControl.get();
  env.endProgram = [] { QCoreApplication::exit(0); };

  marvolt::ProgramObjects objects;
  env.objects = &objects;

  marvolt::MainWindow window(env);
  QObject::connect(&window, &marvolt::MainWindow::Closed, &app, &QCoreApplication::quit);
  // The window is dressed before it is first shown, as a created window is.
  if (!window.RunCreationSequence()) return 0;
  // The class must be on the window before it is mapped.
  window.winId();
  windowControl->SetWindowClass(window, QByteArrayLiteral("kavrin"));
  window.show();
  app.exec();
  return 0;
}
