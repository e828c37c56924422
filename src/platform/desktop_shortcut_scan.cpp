#include "platform/desktop_shortcut_scan.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>
#include <QUrl>
#include <optional>

#include "platform/desktop_entry.h"
#include "platform/shortcut_files.h"

namespace marvolt::platform {
namespace {

// A launcher is a few hundred bytes; anything far larger is not one.
constexpr qint64 kMaxLauncherBytes = 1 << 20;

// The ways a path may be written that name the same file: as given (tidied)
// and, when it exists, with every symbolic link resolved.
QStringList Spellings(const QString& path) {
  if (path.isEmpty()) return {};
  QStringList forms{QDir::cleanPath(path)};
  const QString canonical = QFileInfo(path).canonicalFilePath();
  if (!canonical.isEmpty() && canonical != forms.front()) forms << canonical;
  return forms;
}

// Letter case is ignored, as the organizer always has.
bool SameFile(const QString& candidate, const QStringList& program) {
  for (const QString& form : Spellings(candidate)) {
    for (const QString& own : program) {
      if (form.compare(own, Qt::CaseInsensitive) == 0) return true;
    }
  }
  return false;
}

// The program a launcher starts, or the local file its Link opens.
std::optional<QString> LauncherProgram(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  const QByteArray bytes = file.read(kMaxLauncherBytes + 1);
  if (bytes.size() > kMaxLauncherBytes) return std::nullopt;
  const auto group = desktop_entry::ReadGroup(QString::fromUtf8(bytes));
  if (!group) return std::nullopt;
  if (group->value(QStringLiteral("Type")) == u"Link") {
    const QUrl url(group->value(QStringLiteral("URL")).trimmed());
    if (!url.isLocalFile()) return std::nullopt;
    return url.toLocalFile();
  }
  const auto pieces = desktop_entry::SplitExec(group->value(QStringLiteral("Exec")));
  if (!pieces || pieces->isEmpty()) return std::nullopt;
  const QString& program = pieces->front();
  if (program.startsWith(u'/')) return program;
  // A bare name is looked up on PATH, as the desktop starting it would.
  if (program.contains(u'/')) return std::nullopt;
  const QString found = QStandardPaths::findExecutable(program);
  if (found.isEmpty()) return std::nullopt;
  return found;
}

bool PointsTo(const QFileInfo& info, const QStringList& program) {
  if (info.isSymLink()) {
    if (SameFile(info.symLinkTarget(), program)) return true;
  }
  // Reading anything but a regular file (a pipe, a device) could wait forever.
  if (!info.isFile()) return false;
  const QString path = info.filePath();
  if (path.endsWith(QStringLiteral(".desktop"), Qt::CaseInsensitive)) {
    if (const auto launched = LauncherProgram(path); launched && SameFile(*launched, program)) return true;
  }
  // A Windows shortcut is known by its contents, whatever its name.
  const std::optional<QString> target = WindowsShortcutPath(path);
  return target && SameFile(*target, program);
}

}  // namespace

bool FolderHasShortcutTo(const QString& folder, const QString& program) {
  const QStringList own = Spellings(program);
  if (own.isEmpty() || folder.isEmpty()) return false;
  QDirIterator entries(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  while (entries.hasNext()) {
    if (PointsTo(entries.nextFileInfo(), own)) return true;
  }
  return false;
}

}  // namespace marvolt::platform
