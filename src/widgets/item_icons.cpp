/*
 * Finds icons for filesystem addresses through the MIME database and the icon theme, with a cache
 * at each level. ThemeIcon caches by the pair of theme names, and PathIcon caches by lowercased
 * suffix, so the MIME lookup runs once per file type. The constructor sets a theme before any
 * lookup can happen, Warm makes the first lookups in advance, and FallbackIcon reads its file only
 * once.
 */
#include "widgets/item_icons.h"

#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QPixmap>

namespace marvolt::widgets {

void EnsureIconTheme() {
  // Only an unset theme or a bare hicolor theme is replaced; a theme the platform already named is
  // kept.
  if (QIcon::themeName().isEmpty() || QIcon::themeName() == QLatin1String("hicolor")) {
    QStringList paths = QIcon::themeSearchPaths();
    if (!paths.contains(QStringLiteral("/usr/share/icons"))) paths << QStringLiteral("/usr/share/icons");
    QIcon::setThemeSearchPaths(paths);
    QIcon::setThemeName(QStringLiteral("Adwaita"));
  }
}

ItemIcons::ItemIcons(QString fallbackIconFile) : fallbackFile_(std::move(fallbackIconFile)) { EnsureIconTheme(); }

QIcon ItemIcons::ThemeIcon(const QString& name, const QString& generic) {
  // Both names go into the key, so one name with a different generic fallback is a separate entry;
  // null results are cached as well, so a failed lookup is not repeated.
  const QString key = name + QLatin1Char('|') + generic;
  auto it = byName_.constFind(key);
  if (it != byName_.constEnd()) return *it;
  QIcon icon = QIcon::fromTheme(name);
  if (icon.isNull() && !generic.isEmpty()) icon = QIcon::fromTheme(generic);
  if (icon.isNull()) icon = QIcon::fromTheme(QStringLiteral("text-x-generic"));
  if (!icon.isNull()) {
    // Render once at the list's size so every row shares one pixmap.
    icon = QIcon(icon.pixmap(32, 32));
  }
  byName_.insert(key, icon);
  return icon;
}

std::optional<QIcon> ItemIcons::PathIcon(const QString& address) {
  // Only absolute paths qualify, so web addresses and relative names return nothing without
  // touching the disk.
  if (address.isEmpty() || !address.startsWith(QLatin1Char('/'))) return std::nullopt;
  const QFileInfo info(address);
  if (!info.exists()) return std::nullopt;
  QIcon icon;
  if (info.isDir()) {
    icon = ThemeIcon(QStringLiteral("folder"), QString());
  } else if (info.isExecutable() && info.suffix().isEmpty()) {
    icon = ThemeIcon(QStringLiteral("application-x-executable"), QString());
  } else {
    // The MIME lookup is the slow part of a load: one per file type.
    const QString suffix = info.suffix().toLower();
    // A file without a suffix is keyed by its own name, e.g. "name:Makefile", so different
    // suffixless files never share a cached type.
    const QString key = suffix.isEmpty() ? QStringLiteral("name:") + info.fileName() : suffix;
    auto it = byType_.constFind(key);
    if (it == byType_.constEnd()) {
      const QMimeType mime = mimes_.mimeTypeForFile(info, QMimeDatabase::MatchExtension);
      it = byType_.insert(key, ThemeIcon(mime.iconName(), mime.genericIconName()));
    }
    icon = *it;
  }
  if (icon.isNull()) return std::nullopt;
  return icon;
}

void ItemIcons::Warm() {
  (void)mimes_.mimeTypeForFile(QStringLiteral("a.txt"), QMimeDatabase::MatchExtension);
  ThemeIcon(QStringLiteral("folder"), QString());
  ThemeIcon(QStringLiteral("application-x-executable"), QString());
  ThemeIcon(QStringLiteral("application-octet-stream"), QStringLiteral("application-x-generic"));
  (void)FallbackIcon();
}

std::optional<QIcon> ItemIcons::FallbackIcon() {
  // The outer optional being empty means no attempt yet, and an empty inner optional means the
  // file was missing or unreadable, so that check also runs only once.
  if (!fallback_) {
    if (QFileInfo::exists(fallbackFile_)) {
      QPixmap pm(fallbackFile_);
      fallback_ = pm.isNull() ? std::optional<QIcon>() : std::optional<QIcon>(QIcon(pm.scaled(
                                                              32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    } else {
      fallback_ = std::optional<QIcon>();
    }
  }
  return *fallback_;
}

}  // namespace marvolt::widgets
