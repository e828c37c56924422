#pragma once
// Icons for item addresses: the desktop's icon for an existing path, found
// through its MIME type and the icon theme, cached per icon name.
#include <QHash>
#include <QIcon>
#include <QMimeDatabase>
#include <QString>
#include <optional>

namespace marvolt::widgets {

class ItemIcons {
 public:
  // fallbackIconFile: the program directory's Files/w.ico.
  explicit ItemIcons(QString fallbackIconFile);

  // The icon of an existing path; none for web addresses and missing paths.
  std::optional<QIcon> PathIcon(const QString& address);
  // The fallback file's own icon; none when the file is missing.
  std::optional<QIcon> FallbackIcon();
  // Reads what the first icons need: the MIME database, the icon theme and
  // the theme it falls back to (read at the first name the theme lacks),
  // the commonest icons and the fallback file. Over 10 ms the first time.
  void Warm();

 private:
  QIcon ThemeIcon(const QString& name, const QString& generic);

  QString fallbackFile_;
  std::optional<std::optional<QIcon>> fallback_;
  QMimeDatabase mimes_;
  QHash<QString, QIcon> byName_;
  QHash<QString, QIcon> byType_;
};

// Makes the icon theme usable everywhere, also offscreen where no platform
// theme names one.
void EnsureIconTheme();

}  // namespace marvolt::widgets
