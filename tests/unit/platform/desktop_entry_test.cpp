/*
 * Checks the Desktop Entry helpers by round trip: a value passed through EscapeValue and read back
 * by ReadGroup must equal the original, and pieces joined by JoinExec, escaped, read and split by
 * SplitExec must come back unchanged. A last test pins the exact quoted text for a few inputs.
 */
#include "platform/desktop_entry.h"

#include <gtest/gtest.h>

#include "qstring_print.h"

namespace marvolt::platform::desktop_entry {
namespace {

TEST(DesktopEntry, ValuesReadBackAsWritten) {
  const QString values[] = {
      QStringLiteral("plain"), QStringLiteral(" leading blank"), QStringLiteral("back\\slash"),
      QStringLiteral("two\nlines\tand\rcr"), QStringLiteral("中文 名"), QStringLiteral("\\s literal"),
  };
  for (const QString& value : values) {
    const QString written = EscapeValue(value);
    // An escaped value has to stay on one line, since each key ends at its line end.
    EXPECT_FALSE(written.contains(u'\n')) << value;
    const auto group = ReadGroup(QStringLiteral("[Desktop Entry]\nName=") + written + u'\n');
    ASSERT_TRUE(group) << value;
    EXPECT_EQ(group->value(QStringLiteral("Name")), value) << written;
  }
}

TEST(DesktopEntry, ExecReadsBackAsWritten) {
  // The cases cover shell characters, a literal percent and field-code look-alikes, an empty
  // argument and full-width spaces.
  const QStringList cases[] = {
      {QStringLiteral("/usr/bin/app")},
      {QStringLiteral("/opt/My App/app"), QStringLiteral("--name=x y")},
      {QStringLiteral("/bin/echo"), QStringLiteral("$HOME"), QStringLiteral("`id`"), QStringLiteral("a\\b"),
       QStringLiteral("say \"hi\""), QStringLiteral("it's"), QStringLiteral("a;b|c&d")},
      {QStringLiteral("app"), QStringLiteral("100%"), QStringLiteral("%f"), QStringLiteral("%%")},
      {QStringLiteral("app"), QString(), QStringLiteral("~"), QStringLiteral("*?#()<>")},
      {QStringLiteral("/opt/工具 箱/启动"), QStringLiteral("全角\u3000空格")},
  };
  for (const QStringList& pieces : cases) {
    const QString exec = JoinExec(pieces);
    // Through the file's string escapes, as a launcher holds it.
    const auto group = ReadGroup(QStringLiteral("[Desktop Entry]\nExec=") + EscapeValue(exec) + u'\n');
    ASSERT_TRUE(group) << exec;
    EXPECT_EQ(SplitExec(group->value(QStringLiteral("Exec"))), pieces) << exec;
  }
}

TEST(DesktopEntry, ReservedCharactersAreQuotedAsTheFormatAsks) {
  EXPECT_EQ(JoinExec({QStringLiteral("/usr/bin/app"), QStringLiteral("-x")}), QStringLiteral("/usr/bin/app -x"));
  EXPECT_EQ(JoinExec({QStringLiteral("/a b/app"), QStringLiteral("$x")}), QStringLiteral("\"/a b/app\" \"\\$x\""));
  // A literal backslash in a quoted argument: four in the file.
  EXPECT_EQ(EscapeValue(JoinExec({QStringLiteral("a\\b")})), QStringLiteral("\"a\\\\\\\\b\""));
  // A percent sign is doubled so that it is not read as a field code.
  EXPECT_EQ(JoinExec({QStringLiteral("50%")}), QStringLiteral("50%%"));
}

}  // namespace
}  // namespace marvolt::platform::desktop_entry
