/*
 * Address helpers for adding a default http scheme and for spotting web addresses in text.
 */
#include "organize/page_address.h"

#include <QRegularExpression>

namespace marvolt {

QString WithScheme(const QString& address) {
  static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
  if (scheme.match(address).hasMatch() || address.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive) ||
      address.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
    return address;
  }
  return QStringLiteral("http://") + address;
}

bool IsWebAddressText(const QString& text) {
  return text.contains(QLatin1String("http://"), Qt::CaseInsensitive) ||
         text.contains(QLatin1String("https://"), Qt::CaseInsensitive);
}

}  // namespace marvolt
