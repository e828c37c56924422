/*
 * Turns the mime data of a drop into either local paths or web links with titles. ReadDrop takes
 * addresses from text/uri-list, falling back to the browser's url/title pairs. Any local file
 * address makes the result paths only; otherwise the http and https addresses become links, titled
 * by matching parsed URLs against the browser pairs, and a lone untitled link takes its title from
 * the HTML or the plain text. CanTake runs the whole parse and tests for emptiness.
 */
#include "widgets/dropped_objects.h"

#include <QMimeData>
#include <QStringDecoder>
#include <QTextDocumentFragment>
#include <QUrl>

namespace marvolt::widgets {

namespace {

// Browsers write their link lists in UTF-16 (with or without a byte order
// mark); a few programs write UTF-8 under the same names.
QString DecodeBrowserText(const QByteArray& bytes) {
  if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
    return QStringDecoder(QStringDecoder::Utf16).decode(bytes);
  }
  // Without a mark, an even length with a zero second byte is read as little-endian: "h\0t\0"
  // gives "ht".
  if (bytes.size() >= 2 && bytes.size() % 2 == 0 && bytes.at(1) == '\0') {
    return QStringDecoder(QStringDecoder::Utf16LE).decode(bytes);
  }
  return QString::fromUtf8(bytes);
}

// Lines of a URL list; "#" starts a comment line (RFC 2483).
QStringList UriListLines(const QMimeData& data) {
  QStringList lines;
  // Read as UTF-8; trimmed() removes the CR of CRLF line ends.
  const QString text = QString::fromUtf8(data.data(QStringLiteral("text/uri-list")));
  for (const QString& line : text.split(QLatin1Char('\n'))) {
    const QString trimmed = line.trimmed();
    if (!trimmed.isEmpty() && !trimmed.startsWith(QLatin1Char('#'))) lines.append(trimmed);
  }
  return lines;
}

// "url\ntitle" pairs (text/x-moz-url, _NETSCAPE_URL).
QList<DroppedLink> UrlTitlePairs(const QString& text) {
  QStringList lines = text.split(QLatin1Char('\n'));
  for (QString& line : lines) {
    // Removes the NULs that a terminated UTF-16 buffer leaves behind.
    line.remove(QChar(0));
    line = line.trimmed();
  }
  QList<DroppedLink> pairs;
  // Pairs go by position, two lines each; an empty address line skips its pair, and an odd last
  // line gets an empty title.
  for (qsizetype i = 0; i < lines.size(); i += 2) {
    if (lines.at(i).isEmpty()) continue;
    pairs.append({lines.at(i), i + 1 < lines.size() ? lines.at(i + 1) : QString()});
  }
  return pairs;
}

QList<DroppedLink> BrowserLinks(const QMimeData& data) {
  const QString moz = QStringLiteral("text/x-moz-url");
  const QString netscape = QStringLiteral("_NETSCAPE_URL");
  // The Mozilla format wins; the Netscape one is read as UTF-8 only.
  if (data.hasFormat(moz)) return UrlTitlePairs(DecodeBrowserText(data.data(moz)));
  if (data.hasFormat(netscape)) return UrlTitlePairs(QString::fromUtf8(data.data(netscape)));
  return {};
}

QUrl ParsedUrl(const QString& text) { return QUrl(text, QUrl::TolerantMode); }

// Rejects file, ftp and other schemes, and any URL without a host.
bool IsWebUrl(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  return url.isValid() && !url.host().isEmpty() &&
         (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

QString LocalPath(const QUrl& url) {
  QString path = url.toLocalFile();
  // A folder may come as ".../name/"; its name is the last component.
  while (path.size() > 1 && path.endsWith(QLatin1Char('/'))) path.chop(1);
  return path;
}

// What a browser gives besides one dragged link: the link's text as HTML,
// or as plain text when that is not just the address again.
QString SingleLinkTitle(const QMimeData& data, const QString& address) {
  // Rejects an empty or multi-line text, and one that parses to the same URL as the address.
  const auto differs = [&](const QString& text) {
    return !text.isEmpty() && !text.contains(QLatin1Char('\n')) && ParsedUrl(text) != ParsedUrl(address);
  };
  if (data.hasHtml()) {
    QString text = QTextDocumentFragment::fromHtml(data.html()).toPlainText();
    // Removes the placeholders that images in the HTML leave, then collapses whitespace.
    text.remove(QChar::ObjectReplacementCharacter);
    text = text.simplified();
    if (differs(text)) return text;
  }
  if (data.hasText()) {
    const QString text = data.text().trimmed();
    if (differs(text)) return text;
  }
  return {};
}

}  // namespace

DroppedObjects ReadDrop(const QMimeData& data) {
  const QList<DroppedLink> browserLinks = BrowserLinks(data);
  QStringList addresses = UriListLines(data);
  // The browser pairs give addresses only when the URI list gives none.
  if (addresses.isEmpty()) {
    for (const DroppedLink& link : browserLinks) addresses.append(link.address);
  }

  DroppedObjects dropped;
  for (const QString& address : addresses) {
    const QUrl url = ParsedUrl(address);
    if (url.isLocalFile() && !url.path().isEmpty()) dropped.paths.append(LocalPath(url));
  }
  // One local file drops every web address, even in a mixed drop.
  if (!dropped.paths.isEmpty()) return dropped;

  for (const QString& address : addresses) {
    const QUrl url = ParsedUrl(address);
    if (!IsWebUrl(url)) continue;
    DroppedLink link{address, QString()};
    for (const DroppedLink& given : browserLinks) {
      // The first pair whose address parses to the same URL gives the title.
      if (ParsedUrl(given.address) == url) {
        link.title = given.title;
        break;
      }
    }
    dropped.links.append(link);
  }
  // Only a single link gets the fallback title.
  if (dropped.links.size() == 1 && dropped.links.first().title.isEmpty()) {
    dropped.links.first().title = SingleLinkTitle(data, dropped.links.first().address);
  }
  return dropped;
}

// Parses the whole drop on each call.
bool CanTake(const QMimeData& data) { return !ReadDrop(data).Empty(); }

}  // namespace marvolt::widgets
