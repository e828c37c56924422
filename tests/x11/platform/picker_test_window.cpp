// A plain window of another process for the picker's tests: its title and
// place come from the command line, its X window id goes to standard output.
#include <QApplication>
#include <QWidget>

#include <cstdio>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QStringList args = QCoreApplication::arguments();
  if (args.size() < 6) {
    std::fprintf(stderr, "usage: picker_test_window TITLE X Y WIDTH HEIGHT\n");
    return 2;
  }
  QWidget window;
  window.setWindowTitle(args[1]);
  window.setGeometry(args[2].toInt(), args[3].toInt(), args[4].toInt(), args[5].toInt());
  window.show();
  std::printf("%llu\n", static_cast<unsigned long long>(window.winId()));
  std::fflush(stdout);
  return QApplication::exec();
}
