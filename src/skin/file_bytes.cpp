/*
 * Reads the whole file; gives empty bytes when it cannot be opened.
 */
#include "skin/file_bytes.h"

#include <QFile>

namespace marvolt::skin {

QByteArray ReadFileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace marvolt::skin
