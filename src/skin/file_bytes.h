#pragma once
// The one way the layer and its users read an image file whole: skins,
// menu icons, the search button's image and the built-in resources.
#include <QByteArray>
#include <QString>

namespace marvolt::skin {

// The file's bytes; empty when it cannot be read (a missing image is never
// an error: whoever draws it draws nothing).
QByteArray ReadFileBytes(const QString& path);

}  // namespace marvolt::skin
