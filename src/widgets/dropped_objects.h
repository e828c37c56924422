#pragma once
// What a drop onto the item list brings: local files and folders in drop
// order, or links dragged from a browser with their titles.
#include <QList>
#include <QString>
#include <QStringList>

class QMimeData;

namespace marvolt::widgets {

struct DroppedLink {
  QString address;
  QString title;  // "" when the browser gave none
};

struct DroppedObjects {
  QStringList paths;  // local paths, decoded from file URIs
  QList<DroppedLink> links;
  bool Empty() const { return paths.isEmpty() && links.isEmpty(); }
};

// Files (text/uri-list with file URIs) win over links (text/x-moz-url, or
// web URLs with a title). Nothing for data the list cannot take.
DroppedObjects ReadDrop(const QMimeData& data);
bool CanTake(const QMimeData& data);

}  // namespace marvolt::widgets
