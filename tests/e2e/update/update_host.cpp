/*
 * Sets up one update host. Start writes a home page, starts nginx over the site root, then
 * publishes the version, the notes and the archive's address. PublishArchive zips a work folder
 * into the archive path and signs it. Each returns "" on success, else a reason.
 */
#include "update_host.h"

namespace marvolt::testing {

QString UpdateHost::Start(const QString& notes, const std::string& limitRate) {
  if (!key.ok() || !site.ok()) return QStringLiteral("no key or no site folder");
  std::string why;
  // Started first: the address of the archive names its port.
  if (!site.Put(QStringLiteral("/index.html"), "Marvolt")) return QStringLiteral("site not written");
  nginx = NginxHost::Start(site.Root().toStdString(), NginxOptions{limitRate, {}}, &why);
  if (!nginx) return QString::fromStdString(why);
  // The && chain stops at the first failed write, so later files stay unwritten and every failure
  // gives the same message.
  const bool published = site.Put(QStringLiteral("/gx/kv/new.txt"), "4\r\n") &&
                         site.PutText(QStringLiteral("/gx/kv/nnn.txt"), notes) &&
                         site.Put(QStringLiteral("/gx/kv/add.txt"), QByteArray::fromStdString(Url(kArchivePath)));
  return published ? QString() : QStringLiteral("the host's files were not written");
}

QString UpdateHost::PublishArchive(const QString& from, const QStringList& names, const UpdateSigningKey& signer) {
  const QString failed = site.Zip(kArchivePath, from, names);
  if (!failed.isEmpty()) return failed;
  return signer.SignBeside(site.Local(kArchivePath).toStdString()) ? QString() : QStringLiteral("not signed");
}

}  // namespace marvolt::testing
