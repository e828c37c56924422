#pragma once
// One update host on the loopback: the maker's signing key, the site's
// files and nginx serving them. Start publishes what the updater reads
// before its download (the announced version "4", the release notes and
// the archive's address); PublishArchive zips and signs the archive there.
#include <QString>
#include <QStringList>

#include <memory>
#include <string>

#include "nginx_host.h"
#include "update_signing.h"
#include "update_site.h"

namespace marvolt::testing {

struct UpdateHost {
  // Where the archive is served; add.txt names it.
  static inline const QString kArchivePath = QStringLiteral("/gx/kv/kv_update.zip");

  UpdateSigningKey key;
  UpdateSite site;
  std::unique_ptr<NginxHost> nginx;

  // "" when nginx runs (each connection capped at limitRate, nginx's
  // limit_rate; "" for none) and the host's files are published.
  QString Start(const QString& notes, const std::string& limitRate = {});
  QString HostName() const { return QString::fromStdString(nginx->Host()); }
  std::string Url(const QString& path) const { return nginx->Url(path.toStdString()); }

  // Zips the work folder's names into the archive and signs it with signer.
  QString PublishArchive(const QString& from, const QStringList& names, const UpdateSigningKey& signer);
};

}  // namespace marvolt::testing
