// close_window WINDOW: asks the X window to close as a window manager's
// close button does (WM_DELETE_WINDOW), for the tests written in shell.
#include <QString>

#include <cstdio>

#include "close_request.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: close_window WINDOW_ID\n", stderr);
    return 2;
  }
  bool number = false;
  QString::fromLocal8Bit(argv[1]).toUInt(&number);
  if (!number) {
    std::fprintf(stderr, "close_window: %s is no window id\n", argv[1]);
    return 2;
  }
  return marvolt::testing::SendDeleteWindow(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
