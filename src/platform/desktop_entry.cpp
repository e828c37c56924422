/*
 * Reads and writes the parts of Desktop Entry text the organizer needs. ReadGroup gathers the keys
 * of the [Desktop Entry] group and passes each value through UnescapeValue, whose inverse
 * EscapeValue serves writing. SplitExec takes such an unescaped Exec value, strips field codes
 * with WithoutFieldCodes, then undoes quoting; JoinExec builds text SplitExec reads back. So Exec
 * is written as JoinExec then EscapeValue, and read as ReadGroup then SplitExec.
 */
#include "platform/desktop_entry.h"

#include <QStringView>
#include <algorithm>

namespace marvolt::platform::desktop_entry {
namespace {

// A "%" followed by one of these letters is a field code and is dropped together with it.
bool IsFieldCode(QChar c) { return QStringView(u"fFuUdDnNickvm").contains(c); }

// Field codes stand for what the desktop passes at start (files, URLs, the
// icon, the name): the organizer passes nothing, so they go.
QString WithoutFieldCodes(const QString& exec) {
  QString out;
  out.reserve(exec.size());
  for (qsizetype i = 0; i < exec.size(); ++i) {
    // A "%" as the last character has no code after it and is kept. Example: "app %U 50%%" becomes
    // "app  50%".
    if (exec[i] != u'%' || i + 1 == exec.size()) {
      out += exec[i];
      continue;
    }
    const QChar next = exec[i + 1];
    if (next == u'%') {
      out += u'%';
      ++i;
    } else if (IsFieldCode(next)) {
      ++i;
    } else {
      // An unknown code such as "%z" keeps its "%" here and its letter on the next pass.
      out += exec[i];
    }
  }
  return out;
}

// A piece holding any of these, or white space, is written quoted by JoinExec.
bool IsReserved(QChar c) { return c.isSpace() || QStringView(u"\"'\\><~|&;$*?#()`").contains(c); }

}  // namespace

std::optional<QHash<QString, QString>> ReadGroup(const QString& text) {
  QHash<QString, QString> keys;
  bool found = false;
  bool inGroup = false;
  for (QStringView line : QStringView(text).split(u'\n')) {
    if (line.endsWith(u'\r')) line.chop(1);
    line = line.trimmed();
    if (line.isEmpty() || line.startsWith(u'#')) continue;
    if (line.startsWith(u'[') && line.endsWith(u']')) {
      // A second header ends the group, so keys of later groups are never read.
      if (inGroup) break;
      inGroup = line == u"[Desktop Entry]";
      found = found || inGroup;
      continue;
    }
    if (!inGroup) continue;
    const qsizetype equals = line.indexOf(u'=');
    // No "=" or an empty key: the line is skipped.
    if (equals <= 0) continue;
    const QString key = line.left(equals).trimmed().toString();
    if (!keys.contains(key)) keys.insert(key, UnescapeValue(line.mid(equals + 1).trimmed().toString()));
  }
  if (!found) return std::nullopt;
  return keys;
}

QString UnescapeValue(const QString& raw) {
  QString out;
  out.reserve(raw.size());
  for (qsizetype i = 0; i < raw.size(); ++i) {
    if (raw[i] != u'\\' || i + 1 == raw.size()) {
      out += raw[i];
      continue;
    }
    const QChar next = raw[i + 1];
    switch (next.unicode()) {
      case 's': out += u' '; break;
      case 'n': out += u'\n'; break;
      case 't': out += u'\t'; break;
      case 'r': out += u'\r'; break;
      case '\\': out += u'\\'; break;
      // Other escapes keep the backslash, e.g. "\$" stays for SplitExec.
      default: out += raw[i]; out += next; break;
    }
    ++i;
  }
  return out;
}

QString EscapeValue(const QString& value) {
  QString out;
  out.reserve(value.size());
  for (qsizetype i = 0; i < value.size(); ++i) {
    const QChar c = value[i];
    switch (c.unicode()) {
      case '\\': out += QStringLiteral("\\\\"); break;
      case '\n': out += QStringLiteral("\\n"); break;
      case '\t': out += QStringLiteral("\\t"); break;
      case '\r': out += QStringLiteral("\\r"); break;
      // Blanks around "=" are not part of a value: a leading one is escaped.
      case ' ': out += i == 0 ? QStringLiteral("\\s") : QStringLiteral(" "); break;
      default: out += c; break;
    }
  }
  return out;
}

std::optional<QStringList> SplitExec(const QString& exec) {
  const QString text = WithoutFieldCodes(exec);
  QStringList pieces;
  QString piece;
  bool inPiece = false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    // Runs of blanks give no empty pieces; a quoted "" still gives one, as inPiece is set below.
    if (c.isSpace()) {
      if (inPiece) pieces << piece;
      piece.clear();
      inPiece = false;
      continue;
    }
    inPiece = true;
    if (c == u'"') {
      // Inside double quotes a backslash escapes " ` $ and itself only.
      for (++i;; ++i) {
        if (i >= text.size()) return std::nullopt;
        const QChar q = text[i];
        if (q == u'"') break;
        if (q == u'\\' && i + 1 < text.size() && QStringView(u"\"`$\\").contains(text[i + 1])) {
          piece += text[++i];
        } else {
          piece += q;
        }
      }
    } else if (c == u'\'') {
      // Not in the format, but written by hand often enough: read as a shell would.
      const qsizetype end = text.indexOf(u'\'', i + 1);
      if (end < 0) return std::nullopt;
      piece += text.mid(i + 1, end - i - 1);
      i = end;
    } else if (c == u'\\' && i + 1 < text.size()) {
      piece += text[++i];
    } else {
      piece += c;
    }
  }
  if (inPiece) pieces << piece;
  return pieces;
}

QString JoinExec(const QStringList& pieces) {
  QStringList out;
  for (const QString& piece : pieces) {
    QString text = piece;
    // Doubled so that SplitExec's field-code pass gives "%" back and never reads "%f" in a piece
    // as a code.
    text.replace(u'%', QStringLiteral("%%"));
    const bool reserved = text.isEmpty() || std::any_of(text.begin(), text.end(), IsReserved);
    if (!reserved) {
      out << text;
      continue;
    }
    QString quoted = QStringLiteral("\"");
    for (const QChar c : text) {
      // Example: the piece a b$ becomes "a b\$".
      if (QStringView(u"\"`$\\").contains(c)) quoted += u'\\';
      quoted += c;
    }
    quoted += u'"';
    out << quoted;
  }
  return out.join(u' ');
}

}  // namespace marvolt::platform::desktop_entry
