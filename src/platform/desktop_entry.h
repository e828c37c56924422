#pragma once
// The Desktop Entry file format as far as the organizer reads and writes
// launchers: the [Desktop Entry] group, string escapes, and the quoting and
// field codes of Exec=.
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

namespace marvolt::platform::desktop_entry {

// The keys of the [Desktop Entry] group with their values, string escapes
// undone; the first of a repeated key wins. Empty when the text has no such
// group.
std::optional<QHash<QString, QString>> ReadGroup(const QString& text);

// A value with the string escapes \s \n \t \r \\ undone; any other
// backslash stays for the Exec quoting to read.
QString UnescapeValue(const QString& raw);
// The text to write after "=" so that UnescapeValue gives the value back.
QString EscapeValue(const QString& value);

// An (unescaped) Exec value split into program and arguments: field codes
// (%f %F %u %U %d %D %n %N %i %c %k %v %m) removed, "%%" read as "%",
// quoting undone. Empty when a quote is not closed.
std::optional<QStringList> SplitExec(const QString& exec);
// The Exec value (before string escaping) that SplitExec reads back as these
// pieces: "%" doubled, a piece with a reserved character quoted.
QString JoinExec(const QStringList& pieces);

}  // namespace marvolt::platform::desktop_entry
