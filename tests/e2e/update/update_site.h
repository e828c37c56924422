#pragma once
// The update host's files for one test: a folder that nginx serves, with
// /gx/kv/ holding what the maker publishes, and update archives made by the
// zip program as a maker would make them.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace marvolt::testing {

class UpdateSite {
 public:
  UpdateSite() = default;

  bool ok() const { return dir_.isValid(); }
  // The folder nginx serves.
  QString Root() const { return dir_.filePath(QStringLiteral("www")); }
  // Where a served path ("/gx/kv/new.txt") lies on disk.
  QString Local(const QString& servedPath) const { return Root() + servedPath; }

  // Publishes bytes under a served path.
  bool Put(const QString& servedPath, const QByteArray& bytes) const;
  // UTF-8 text published in code page 936, as the host's text files are.
  bool PutText(const QString& servedPath, const QString& text) const;

  // A work folder of the maker's, outside the served folder.
  QString Work(const QString& relative) const { return dir_.filePath(QStringLiteral("work/") + relative); }
  bool PutWork(const QString& relative, const QByteArray& bytes) const;

  // Runs `zip -r -X` in the work folder `from` with the names as given
  // (zip keeps a "../" in front of a name) into the served path; "" when it
  // worked, else zip's words.
  QString Zip(const QString& servedPath, const QString& from, const QStringList& names) const;

 private:
  QTemporaryDir dir_;
};

}  // namespace marvolt::testing
