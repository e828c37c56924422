/*
 * Writes a test host's files under one temporary folder. Put and PutWork write bytes at a served
 * or work path and create parent folders; PutText converts to code page 936 before Put. Zip runs
 * the external zip program in a work folder to build an archive at a served path.
 */
#include "update_site.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include "text/codepage.h"

namespace marvolt::testing {

namespace {

bool WriteBytes(const QString& path, const QByteArray& bytes) {
  if (!QDir().mkpath(QFileInfo(path).absolutePath())) return false;
  QFile file(path);
  // True only when the file was truncated, every byte was written and the data was flushed; a
  // short write counts as failure.
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size() && file.flush();
}

}  // namespace

bool UpdateSite::Put(const QString& servedPath, const QByteArray& bytes) const {
  return ok() && WriteBytes(Local(servedPath), bytes);
}

bool UpdateSite::PutText(const QString& servedPath, const QString& text) const {
  const std::optional<std::string> gbk = text::Utf8ToGbk(text.toStdString());
  return gbk && Put(servedPath, QByteArray::fromStdString(*gbk));
}

bool UpdateSite::PutWork(const QString& relative, const QByteArray& bytes) const {
  return ok() && WriteBytes(Work(relative), bytes);
}

QString UpdateSite::Zip(const QString& servedPath, const QString& from, const QStringList& names) const {
  const QString archive = Local(servedPath);
  if (!QDir().mkpath(QFileInfo(archive).absolutePath())) return QStringLiteral("no folder for ") + archive;
  // Removed first, since zip adds entries to an archive that already exists instead of replacing
  // it.
  QFile::remove(archive);
  QProcess zip;
  zip.setWorkingDirectory(Work(from));
  zip.setProcessChannelMode(QProcess::MergedChannels);
  const QStringList options{QStringLiteral("-q"), QStringLiteral("-r"), QStringLiteral("-X"), archive};
  // The names stay relative to the working directory, so the archive's entries keep them exactly
  // as given.
  zip.start(QStringLiteral("zip"), options + names);
  if (!zip.waitForFinished(60000)) return QStringLiteral("zip did not run: ") + zip.errorString();
  if (zip.exitStatus() != QProcess::NormalExit || zip.exitCode() != 0) {
    return QStringLiteral("zip failed: ") + QString::fromLocal8Bit(zip.readAll());
  }
  return {};
}

}  // namespace marvolt::testing
