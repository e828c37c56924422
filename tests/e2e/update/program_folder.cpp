/*
 * Builds a throw-away program directory inside a temporary folder and inspects it afterwards. The
 * constructor copies the built organizer, updater and shipped images, writes a template store and
 * the public key, and sets several settings. Put and Read work on paths below the program
 * directory, Tree snapshots the whole directory, and TreeDifferences compares two such snapshots.
 */
#include "program_folder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include "settings/settings_file.h"
#include "store_fixture.h"
#include "update_signing.h"

namespace marvolt::testing {

namespace key = settings::key;

namespace {

bool Copy(const QString& from, const QString& to) {
  // The old target is removed first, since QFile::copy does not overwrite an existing file.
  QFile::remove(to);
  return QFile::copy(from, to);
}

}  // namespace

ProgramFolder::ProgramFolder(const QString& updateHost, const UpdateSigningKey& signingKey) {
  // When the temporary folder or program/Files cannot be made, ok_ stays false and nothing else is
  // written.
  if (!root_.isValid() || !QDir(root_.path()).mkpath(QStringLiteral("program/Files"))) return;
  StoreContent content;
  content.categories = {"常用"};
  content.sections = {{"常用", "网站", 1}};
  content.items = {{"常用", "网站", "示例", "https://www.example.com/", 1}};
  const SettingsFile settings(Path().toStdString());
  // The steps run in order and the && chain stops at the first failure, leaving later files
  // unwritten and ok_ false.
  ok_ = Copy(QStringLiteral(ORGANIZER_PATH), File(QStringLiteral("organizer"))) &&
        Copy(QStringLiteral(UPDATER_PATH), File(QStringLiteral("update"))) &&
        Copy(QStringLiteral(SHIP_DIR "/menu_exit.png"), File(QStringLiteral("menu_exit.png"))) &&
        Copy(QStringLiteral(SHIP_DIR "/s.png"), File(QStringLiteral("s.png"))) &&
        Copy(QStringLiteral(SHIP_DIR "/Files/w.ico"), File(QStringLiteral("Files/w.ico"))) &&
        WriteStore(File(QStringLiteral("Files/kv.bak")).toStdString(), content) &&
        signingKey.WritePublicKey(File(QStringLiteral("Files/update.pub")).toStdString()) &&
        // Ctrl+Shift+Alt+U: no other program of the tests holds it.
        settings.Write(key::kHotkeyModifiers, "7") == WriteResult::Ok &&
        settings.Write(key::kHotkeyLetter, std::to_string(int('U'))) == WriteResult::Ok &&
        settings.Write(key::kHotkeyText, "Ctrl+Shift+Alt+U") == WriteResult::Ok &&
        // The launcher on the desktop is another test's business.
        settings.Write(key::kDesktopShortcutMade, "是") == WriteResult::Ok &&
        settings.Write(key::kUpdateHost, updateHost.toStdString()) == WriteResult::Ok;
}

bool ProgramFolder::Put(const QString& relative, const QByteArray& bytes) const {
  const QString path = File(relative);
  // Every missing parent folder is created first, so a path such as "a/b/c.txt" works on a
  // directory that lacks "a".
  if (!QDir().mkpath(QFileInfo(path).absolutePath())) return false;
  QFile file(path);
  // The file is truncated, so earlier contents are replaced; a short write or a failed flush
  // counts as failure.
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size() && file.flush();
}

QByteArray ProgramFolder::Read(const QString& relative) const {
  QFile file(File(relative));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QMap<QString, QByteArray> ProgramFolder::Tree() const {
  QMap<QString, QByteArray> tree;
  const QDir base(Path());
  // Hidden and system entries are included, "." and ".." left out, and subfolders walked.
  QDirIterator it(Path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    const QFileInfo info = it.fileInfo();
    // Keys are relative to the program directory, such as "Files/kv.bak".
    const QString name = base.relativeFilePath(path);
    // Links are tested first, so a link to a file or folder is recorded by its target rather than
    // by what it points at.
    if (info.isSymLink()) {
      tree[name] = "-> " + QFile::encodeName(info.symLinkTarget());
    } else if (info.isDir()) {
      tree[name] = "/";
    } else {
      QFile file(path);
      // A file that cannot be opened is still recorded, as "(unreadable)", so it shows up in
      // comparisons.
      tree[name] = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
    }
  }
  return tree;
}

// Reports each key of before that after lacks as gone or holds different bytes as changed, then
// each key found only in after as new. QMap iterates in key order, so each group comes out sorted;
// equal trees give an empty list.
QStringList TreeDifferences(const QMap<QString, QByteArray>& before, const QMap<QString, QByteArray>& after) {
  QStringList lines;
  for (auto it = before.cbegin(); it != before.cend(); ++it) {
    if (!after.contains(it.key())) {
      lines << QStringLiteral("gone: ") + it.key();
    } else if (after.value(it.key()) != it.value()) {
      lines << QStringLiteral("changed: ") + it.key();
    }
  }
  for (auto it = after.cbegin(); it != after.cend(); ++it) {
    if (!before.contains(it.key())) lines << QStringLiteral("new: ") + it.key();
  }
  return lines;
}

}  // namespace marvolt::testing
