#pragma once
// A program directory as a user has it: the organizer and the updater side
// by side, Files/ with the settings (a hotkey of the test's own, the update
// host on the loopback), the template store and the update key's public
// half. It lies one level down in a folder of its own, so a file an archive
// smuggles out of it shows up beside it.
#include <QByteArray>
#include <QMap>
#include <QString>
#include <QTemporaryDir>

namespace marvolt::testing {

class UpdateSigningKey;

class ProgramFolder {
 public:
  ProgramFolder(const QString& updateHost, const UpdateSigningKey& key);

  // Everything was put in place.
  bool ok() const { return ok_; }
  QString Path() const { return root_.filePath(QStringLiteral("program")); }
  QString File(const QString& relative) const { return Path() + u'/' + relative; }
  // The folder that holds the program directory.
  QString Outside() const { return root_.path(); }

  // Writes a file below the program directory, creating its folders.
  bool Put(const QString& relative, const QByteArray& bytes) const;
  QByteArray Read(const QString& relative) const;

  // Every file and folder below the program directory: a file's bytes, "/"
  // for a folder, "-> target" for a link.
  QMap<QString, QByteArray> Tree() const;

 private:
  QTemporaryDir root_;
  bool ok_ = false;
};

// Every entry of one tree that another lacks or holds otherwise, one line
// each, for a readable failure.
QStringList TreeDifferences(const QMap<QString, QByteArray>& before, const QMap<QString, QByteArray>& after);

}  // namespace marvolt::testing
