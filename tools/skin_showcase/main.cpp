// skin_showcase SCENE [HOLD_MS]: shows one scene of the skinned layer (for
// screenshots) and ends after HOLD_MS milliseconds, or when killed.
// skin_showcase --list prints the scene names.
#include <QApplication>
#include <QTimer>
#include <cstdio>

#include "scenes.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  app.setQuitOnLastWindowClosed(false);
  const QStringList args = app.arguments();
  if (args.size() < 2 || args[1] == QLatin1String("--list")) {
    for (const QString& name : marvolt::showcase::SceneNames()) std::printf("%s\n", qPrintable(name));
    return args.size() < 2 ? 2 : 0;
  }
  if (!marvolt::showcase::RunScene(args[1])) {
    std::fprintf(stderr, "no scene named %s\n", qPrintable(args[1]));
    return 2;
  }
  if (args.size() > 2) QTimer::singleShot(args[2].toInt(), &app, &QApplication::quit);
  return app.exec();
}
