#pragma once
// A call-out hotkey of the test's own in a program directory's settings. An
// organizer started without one stops at the message that no hotkey could be
// registered; Ctrl+Shift+Alt and a letter collide with nothing the tests
// type. Programs running at the same time need different letters.
#include <QByteArray>
#include <QFile>
#include <QString>

namespace marvolt::testing {

// Appends [热键] (功能键 7, 字符键 the letter, 功能键文本) to
// PROGRAM_DIR/Files/config.ini in code page 936, creating the file.
inline bool AddTestHotkey(const QString& programDir, char letter = 'Z') {
  if (letter < 'A' || letter > 'Z') return false;
  QByteArray section("\r\n[\xc8\xc8\xbc\xfc]\r\n");                       // [热键]
  section += "\xb9\xa6\xc4\xdc\xbc\xfc=7\r\n";                             // 功能键
  section += "\xd7\xd6\xb7\xfb\xbc\xfc=" + QByteArray::number(int(letter)) + "\r\n";  // 字符键
  section += QByteArray("\xb9\xa6\xc4\xdc\xbc\xfc\xce\xc4\xb1\xbe=Ctrl+Shift+Alt+") + letter + "\r\n";  // 功能键文本
  QFile ini(programDir + QStringLiteral("/Files/config.ini"));
  return ini.open(QIODevice::Append) && ini.write(section) == section.size();
}

}  // namespace marvolt::testing
