#pragma once
// The address rules of the AddPageWindow.
#include <QString>

namespace marvolt {

// An address as typed, with "http://" put in front unless it already names
// its scheme ("https://x", "ftp://x", "mailto:", "file:"); an empty one
// becomes "http://".
QString WithScheme(const QString& address);

// Whether clipboard text is a web address to take into the address field.
bool IsWebAddressText(const QString& text);

}  // namespace marvolt
