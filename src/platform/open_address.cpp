#include "platform/open_address.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <algorithm>
#include <optional>

#include "platform/shell.h"

namespace marvolt::platform {
namespace {

// "xxx://..." or "mailto:...". One letter before ":" is a drive letter of a
// Windows path (from a shortcut), never a scheme.
bool HasScheme(const QString& address) {
  static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+://"));
  return scheme.match(address).hasMatch() || address.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive);
}

// The existing file or folder a text names: a path, or a file:// URL.
std::optional<QFileInfo> ExistingLocal(const QString& address) {
  if (address.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
    const QUrl url(address);
    if (!url.isLocalFile()) return std::nullopt;
    QFileInfo info(url.toLocalFile());
    if (info.exists()) return info;
    return std::nullopt;
  }
  if (HasScheme(address)) return std::nullopt;
  QFileInfo info(address);
  if (info.exists()) return info;
  return std::nullopt;
}

bool IsExecutableFile(const QFileInfo& info) { return info.isFile() && info.isExecutable(); }

// The program of a command line's first piece: an existing file (made
// absolute, so QProcess never looks a relative name up on PATH), or a bare
// name found on PATH.
QString ProgramOf(const QString& piece) {
  const QFileInfo info(piece);
  if (info.isFile()) return info.absoluteFilePath();
  if (piece.contains(u'/')) return {};
  return QStandardPaths::findExecutable(piece);
}

}  // namespace

AddressTarget ResolveAddress(const QString& address) {
  AddressTarget result;
  const QString trimmed = address.trimmed();
  if (trimmed.isEmpty()) return result;

  auto local = ExistingLocal(address);
  if (!local && trimmed != address) local = ExistingLocal(trimmed);
  if (local) {
    result.kind = IsExecutableFile(*local) ? AddressTarget::Kind::Executable : AddressTarget::Kind::Document;
    result.target = local->absoluteFilePath();
    return result;
  }

  result.kind = AddressTarget::Kind::WebAddress;
  result.target = trimmed;
  if (HasScheme(trimmed)) return result;

  QStringList pieces = QProcess::splitCommand(trimmed);
  if (pieces.isEmpty()) return result;
  const QString program = ProgramOf(pieces.front());
  if (program.isEmpty()) return result;
  pieces.removeFirst();
  result.kind = AddressTarget::Kind::CommandLine;
  result.target = program;
  result.arguments = pieces;
  return result;
}

bool OpenAddress(Shell& shell, const QString& address) {
  const AddressTarget target = ResolveAddress(address);
  switch (target.kind) {
    case AddressTarget::Kind::None:
      return false;
    case AddressTarget::Kind::Executable:
      // Files on some mounts carry the execute bit without being programs:
      // what cannot be started is opened like any document.
      return shell.StartProgram(target.target, {}) || shell.OpenWithDefault(target.target);
    case AddressTarget::Kind::Document:
      return shell.OpenWithDefault(target.target);
    case AddressTarget::Kind::CommandLine:
      return shell.StartProgram(target.target, target.arguments);
    case AddressTarget::Kind::WebAddress:
      return shell.OpenWithDefault(target.target);
  }
  return false;
}

QString LocalPathOf(const QString& address) {
  const AddressTarget target = ResolveAddress(address);
  switch (target.kind) {
    case AddressTarget::Kind::Executable:
    case AddressTarget::Kind::Document:
    case AddressTarget::Kind::CommandLine:
      return target.target;
    case AddressTarget::Kind::None:
    case AddressTarget::Kind::WebAddress:
      break;
  }
  return {};
}

QUrl DefaultOpenUrl(const QString& address) {
  const QString trimmed = address.trimmed();
  if (address.startsWith(u'/')) return QUrl::fromLocalFile(address);
  if (HasScheme(trimmed)) return QUrl(trimmed, QUrl::TolerantMode);
  const QFileInfo info(address);
  if (!address.isEmpty() && info.exists()) return QUrl::fromLocalFile(info.absoluteFilePath());
  return QUrl::fromUserInput(trimmed);
}

QString JoinCommand(const QStringList& pieces) {
  QStringList quoted;
  for (const QString& piece : pieces) {
    if (piece.isEmpty()) continue;
    const bool plain = std::none_of(piece.begin(), piece.end(), [](QChar c) { return c.isSpace() || c == u'"'; });
    if (plain) {
      quoted << piece;
      continue;
    }
    // splitCommand reads three quotes in a row as one literal quote.
    QString text = piece;
    text.replace(u'"', QStringLiteral("\"\"\""));
    quoted << u'"' + text + u'"';
  }
  return quoted.join(u' ');
}

}  // namespace marvolt::platform
