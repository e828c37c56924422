// Launchers (.desktop) and Internet shortcuts (.url): read from drops,
// written to the desktop.
#include "platform/shortcut_files.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include "platform/desktop_entry.h"
#include "platform/open_address.h"
#include "settings/settings_file.h"
#include "settings/whole_file.h"

namespace marvolt::platform {
namespace {

// A launcher is a few hundred bytes; anything far larger is not one.
constexpr qint64 kMaxLauncherBytes = 1 << 20;

// Section of an Internet shortcut (.url) that holds its address.
const char kShortcutSection[] = "InternetShortcut";

// Paths go to whole_file, IniFile, stat and chmod as the bytes QFile::encodeName gives.
std::string LocalBytes(const QString& path) { return QFile::encodeName(path).toStdString(); }

// Status stays Failed unless DestinationIn passes every check; path is empty otherwise.
struct Destination {
  LauncherWrite status = LauncherWrite::Failed;
  QString path;  // the file to write, once status is Written
};

// folder/<name><suffix>, with "/" in the name replaced; refused when the name
// is empty, "." or "..", holds a NUL, or the file (through any symbolic
// link of that name) lies anywhere but directly in the folder.
Destination DestinationIn(const QString& folder, const QString& name, const QString& suffix) {
  Destination result;
  QString safe = name;
  // A name like "a/b" becomes "a_b", so it can never reach a subfolder.
  safe.replace(u'/', u'_');
  if (safe.isEmpty() || safe == u"." || safe == u".." || safe.contains(QChar(u'\0'))) {
    result.status = LauncherWrite::UnsafeName;
    return result;
  }
  const QString home = QFileInfo(folder).canonicalFilePath();
  // A folder that does not exist or is no directory gives Failed, not UnsafeName.
  if (home.isEmpty() || !QFileInfo(home).isDir()) return result;
  // The would-be file is followed through any symbolic links; when FollowLinks gives nothing the
  // name is refused.
  const auto final = whole_file::FollowLinks(LocalBytes(home + u'/' + safe + suffix));
  if (!final) {
    result.status = LauncherWrite::UnsafeName;
    return result;
  }
  const QFileInfo target(QFile::decodeName(QByteArray::fromStdString(*final)));
  // The resolved file must sit directly in the folder: a link there to a file elsewhere is refused
  // rather than written through.
  if (QFileInfo(target.absolutePath()).canonicalFilePath() != home || target.fileName().isEmpty()) {
    result.status = LauncherWrite::UnsafeName;
    return result;
  }
  result.status = LauncherWrite::Written;
  // The file written is the resolved name in the canonical folder, so a link to a sibling writes
  // that sibling.
  result.path = QFileInfo(home + u'/' + target.fileName()).filePath();
  return result;
}

// Starts with the group header; values pass through EscapeValue, keys are written as given, and
// Text ends with a newline.
struct LauncherLines {
  QStringList lines{QStringLiteral("[Desktop Entry]")};
  void Add(const char* key, const QString& value) {
    lines << QString::fromLatin1(key) + u'=' + desktop_entry::EscapeValue(value);
  }
  QString Text() const { return lines.join(u'\n') + u'\n'; }
};

QString Launcher(const QString& name, const QString& path) {
  const AddressTarget target = ResolveAddress(path);
  LauncherLines launcher;
  auto add = [&launcher](const char* key, const QString& value) { launcher.Add(key, value); };
  // The kind from ResolveAddress picks the launcher: a program gets Type=Application with Exec and
  // Path, a document a file URL, a web address the URL the desktop would open; None gives empty
  // text, which WriteLocalLauncher reports as Failed.
  switch (target.kind) {
    case AddressTarget::Kind::Executable:
    case AddressTarget::Kind::CommandLine:
      add("Type", QStringLiteral("Application"));
      add("Name", name);
      // JoinExec before the EscapeValue inside Add reverses ReadGroup then SplitExec, so
      // LauncherTarget reads the same pieces back.
      add("Exec", desktop_entry::JoinExec(QStringList{target.target} + target.arguments));
      // Started in its own folder, as the organizer starts it.
      add("Path", QFileInfo(target.target).absolutePath());
      break;
    case AddressTarget::Kind::Document:
      add("Type", QStringLiteral("Link"));
      add("Name", name);
      add("URL", QString::fromLatin1(QUrl::fromLocalFile(target.target).toEncoded()));
      break;
    case AddressTarget::Kind::WebAddress: {
      const QUrl url = DefaultOpenUrl(target.target);
      if (!url.isValid()) return {};
      add("Type", QStringLiteral("Link"));
      add("Name", name);
      add("URL", QString::fromLatin1(url.toEncoded()));
      break;
    }
    case AddressTarget::Kind::None:
      return {};
  }
  return launcher.Text();
}

// Replaces the destination with the text and marks it executable for its
// owner: desktops run only such launchers.
LauncherWrite WriteLauncherFile(const QString& path, const QString& text) {
  const std::string file = LocalBytes(path);
  struct stat existing {};
  const bool exists = ::stat(file.c_str(), &existing) == 0;
  // A folder, pipe or other non-regular file of that name is never replaced.
  if (exists && !S_ISREG(existing.st_mode)) return LauncherWrite::Failed;
  const std::optional<mode_t> mode =
      exists ? std::optional<mode_t>((existing.st_mode & 07777) | S_IXUSR) : std::nullopt;
  if (!whole_file::Replace(file, text.toUtf8().toStdString(), mode)) return LauncherWrite::Failed;
  // A new file gets owner execute only after it is written; if stat or chmod fails, Failed is
  // returned though the text is on disk.
  if (!exists) {
    struct stat written {};
    if (::stat(file.c_str(), &written) != 0 || ::chmod(file.c_str(), (written.st_mode & 07777) | S_IXUSR) != 0) {
      return LauncherWrite::Failed;
    }
  }
  return LauncherWrite::Written;
}

}  // namespace

std::optional<QString> LauncherTarget(const QString& desktopPath) {
  QFile file(desktopPath);
  // Only a regular file is opened, so a pipe or device never blocks the read; one byte past the
  // limit is read to spot an oversize file.
  if (!QFileInfo(desktopPath).isFile() || !file.open(QIODevice::ReadOnly)) return std::nullopt;
  const QByteArray bytes = file.read(kMaxLauncherBytes + 1);
  if (bytes.size() > kMaxLauncherBytes) return std::nullopt;
  const auto group = desktop_entry::ReadGroup(QString::fromUtf8(bytes));
  if (!group) return std::nullopt;
  // A Link gives its URL text as stored, local or not.
  if (group->value(QStringLiteral("Type")) == u"Link") {
    const QString url = group->value(QStringLiteral("URL")).trimmed();
    if (url.isEmpty()) return std::nullopt;
    return url;
  }
  const auto pieces = desktop_entry::SplitExec(group->value(QStringLiteral("Exec")));
  if (!pieces || pieces->isEmpty()) return std::nullopt;
  // Pieces are rejoined with JoinCommand so ResolveAddress's splitCommand gives them back; field
  // codes are already gone.
  return JoinCommand(*pieces);
}

QString InternetShortcutAddress(const QString& urlPath) {
  return QString::fromStdString(IniFile(LocalBytes(urlPath)).Read(kShortcutSection, "URL"));
}

LauncherWrite WriteLocalLauncher(const QString& folder, const QString& name, const QString& path) {
  const Destination destination = DestinationIn(folder, name, QStringLiteral(".desktop"));
  // The destination is checked before the text is built, so an unsafe name is reported even for an
  // address that resolves to nothing.
  if (destination.status != LauncherWrite::Written) return destination.status;
  const QString text = Launcher(name, path);
  if (text.isEmpty()) return LauncherWrite::Failed;
  return WriteLauncherFile(destination.path, text);
}

LauncherWrite WriteProgramLauncher(const QString& folder, const QString& name, const QString& program,
                                   const QString& icon) {
  const Destination destination = DestinationIn(folder, name, QStringLiteral(".desktop"));
  if (destination.status != LauncherWrite::Written) return destination.status;
  LauncherLines launcher;
  launcher.Add("Type", QStringLiteral("Application"));
  launcher.Add("Name", name);
  // The program is the only Exec piece; no arguments are written.
  launcher.Add("Exec", desktop_entry::JoinExec({program}));
  launcher.Add("Path", QFileInfo(program).absolutePath());
  if (!icon.isEmpty()) launcher.Add("Icon", icon);
  return WriteLauncherFile(destination.path, launcher.Text());
}

LauncherWrite WriteInternetShortcut(const QString& folder, const QString& name, const QString& address) {
  const Destination destination = DestinationIn(folder, name, QStringLiteral(".url"));
  if (destination.status != LauncherWrite::Written) return destination.status;
  // The address is written as UTF-8 without Desktop Entry escaping, and the file is not made
  // executable.
  const WriteResult result = IniFile(LocalBytes(destination.path)).Write(kShortcutSection, "url", address.toStdString());
  return result == WriteResult::Ok ? LauncherWrite::Written : LauncherWrite::Failed;
}

}  // namespace marvolt::platform
