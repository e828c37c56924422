// The updater's entry: no arguments are read; the program directory is the
// folder of this executable.
#include <QApplication>
#include <QFont>

#include "online/update_host.h"
#include "updater/update_flow.h"
#include "updater/updater_questions.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // The flow says when its last window has gone; a hidden window must not
  // end the program early.
  QApplication::setQuitOnLastWindowClosed(false);
  QFont font = QApplication::font();
  font.setFamilies({QStringLiteral("宋体"), QStringLiteral("WenQuanYi Zen Hei"), font.family()});
  font.setPixelSize(12);
  QApplication::setFont(font);

  const std::filesystem::path programDir = QCoreApplication::applicationDirPath().toStdString();
  marvolt::updater::QtUpdaterQuestions questions;
  marvolt::updater::UpdateFlow flow({programDir, marvolt::online::UpdateHost(programDir.string()), &questions});
  QObject::connect(&flow, &marvolt::updater::UpdateFlow::Finished, &app, &QCoreApplication::quit, Qt::QueuedConnection);
  flow.Start();
  app.exec();
  return 0;
}
