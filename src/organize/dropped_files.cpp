// Items from dropped files and links, and the shared adding step.
#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <QUrl>
#include <vector>

#include "organize/failed_write.h"
#include "organize/item_commands.h"
#include "organize/questions.h"
#include "organize/section_commands.h"
#include "platform/shortcut_files.h"
#include "store/catalogue.h"
#include "store/link_store.h"
#include "text/path_pieces.h"
#include "views/link_views.h"
#include "widgets/dropped_objects.h"

namespace marvolt {
namespace {

// Inserts wait this long at most before they are written together: one
// commit per file would make a drop of a thousand files take seconds.
constexpr qint64 kDropFlushMs = 100;
// Messages run between files, but no more often than a screen refreshes:
// each run repaints the grown list, which would cost more than the files.
constexpr qint64 kDropMessagesMs = 15;

const QString kDefaultNote = QStringLiteral("无");

QString StemOf(const QString& path) { return QString::fromStdString(text::Stem(path.toStdString())); }
QString ExtensionOf(const QString& path) { return QString::fromStdString(text::Extension(path.toStdString())); }

}  // namespace

// The section a drop goes to, taken when it starts, with what it holds:
// names and paths are known up front, so each file costs no query.
struct ItemCommands::DropTarget {
  QString category;
  QString section;
  QHash<QString, QString> nameOfPath;
  QSet<QString> names;
  int rows = 0;
  std::vector<store::Statement> pending;
  QElapsedTimer sinceFlush;
  bool failed = false;
};

bool ItemCommands::NameTaken(const QString& name) const {
  if (!c_.store.Open(store::sql::SelectItem(c_.views.CurrentCategory().toStdString(),
                                            c_.views.CurrentSection().toStdString(), name.toStdString()))) {
    return false;
  }
  const bool taken = c_.store.RecordCount() > 0;
  c_.store.Close();
  return taken;
}

QString ItemCommands::UniqueName(const QString& name) const {
  QString unique = name;
  while (NameTaken(unique)) unique += QLatin1Char('_');
  return unique;
}

bool ItemCommands::EnsureSection(const QString& question) {
  if (c_.views.GroupCount() > 0) return true;
  const int answer =
      c_.questions.Message(question, QStringLiteral("信息："), box::kYesNo | box::kIconExclamation | box::kSystemModal);
  if (answer != box::kAnswerYes) return false;
  env_.sections.AddSection();
  return c_.views.GroupCount() > 0;
}

void ItemCommands::AddDroppedFiles(const QStringList& paths) {
  if (paths.isEmpty() || !EnsureSection(QStringLiteral("当前没有栏目，是否添加?"))) return;
  DropTarget target;
  target.category = c_.views.CurrentCategory();
  target.section = c_.views.CurrentSection();
  if (!c_.store.Open(store::sql::SelectItems(target.category.toStdString(), target.section.toStdString()))) return;
  for (c_.store.MoveFirst(); !c_.store.AtEnd(); c_.store.MoveNext()) {
    const QString name = QString::fromStdString(c_.store.ReadText("项目名"));
    target.names.insert(name);
    target.nameOfPath.insert(QString::fromStdString(c_.store.ReadText("项目路径")), name);
  }
  c_.store.Close();
  target.rows = c_.views.RowCount();
  target.sinceFlush.start();
  QElapsedTimer sinceMessages;
  sinceMessages.start();
  for (const QString& path : paths) {
    if (path.isEmpty()) continue;
    AddDroppedPath(target, path);
    if (target.failed) return;
    // The window keeps painting and answering during a long drop.
    if (sinceMessages.elapsed() >= kDropMessagesMs && env_.letMessagesRun) {
      env_.letMessagesRun();
      sinceMessages.restart();
    }
    if (target.sinceFlush.elapsed() >= kDropFlushMs && !FlushDrop(target)) return;
  }
  (void)FlushDrop(target);
}

void ItemCommands::AddDroppedLinks(const QList<widgets::DroppedLink>& links) {
  if (links.isEmpty() || !EnsureSection(QStringLiteral("当前没有栏目，是否添加?"))) return;
  for (const widgets::DroppedLink& link : links) {
    QString name = link.title.trimmed();
    if (name.isEmpty()) name = QUrl(link.address).host();
    if (name.isEmpty()) name = link.address;
    AddLinkItem(link.address, name, QString());
    if (env_.letMessagesRun) env_.letMessagesRun();
  }
}

void ItemCommands::AddDroppedPath(DropTarget& target, QString path) {
  const QString extension = ExtensionOf(path);
  if (extension == QLatin1String("url")) {
    AddDroppedAddress(target, platform::InternetShortcutAddress(path), StemOf(path));
    return;
  }
  // A shortcut that cannot be resolved is kept as the file itself. A
  // Windows shortcut's target is a Windows path: its name ends at "\\".
  QString namePath = path;
  if (extension == QLatin1String("lnk")) {
    if (std::optional<QString> resolved = platform::WindowsShortcutTarget(path)) {
      path = *resolved;
      namePath = QString(path).replace(QLatin1Char('\\'), QLatin1Char('/'));
    }
  } else if (extension == QLatin1String("desktop")) {
    if (std::optional<QString> resolved = platform::LauncherTarget(path)) namePath = path = *resolved;
  }
  const auto known = target.nameOfPath.constFind(path);
  if (known != target.nameOfPath.constEnd()) {
    if (c_.views.CurrentCategory() != target.category || c_.views.CurrentSection() != target.section) return;
    for (int row = 0; row < c_.views.RowCount(); ++row) {
      if (c_.views.RowText(row) == *known) {
        c_.views.SelectRow(row);
        break;
      }
    }
    c_.views.FocusList();
    return;
  }
  QString name = StemOf(namePath);
  while (target.names.contains(name)) name += QLatin1Char('_');
  target.names.insert(name);
  target.nameOfPath.insert(path, name);
  ++target.rows;
  // Another handler may have shown another section meanwhile: the item is
  // still stored where the drop went, only not shown there.
  if (c_.views.CurrentCategory() == target.category && c_.views.CurrentSection() == target.section) {
    c_.views.AppendItemRow(name, path, views::LinkViews::RowIcon::ShellOnly);
  }
  target.pending.push_back(store::sql::InsertItemAt(target.category.toStdString(), target.section.toStdString(),
                                                    name.toStdString(), path.toStdString(),
                                                    kDefaultNote.toStdString(), target.rows));
}

void ItemCommands::AddDroppedAddress(DropTarget& target, const QString& address, const QString& name) {
  QString unique = name;
  while (target.names.contains(unique)) unique += QLatin1Char('_');
  target.names.insert(unique);
  // Stored without a place: the next load of the section gives it one.
  if (c_.views.CurrentCategory() == target.category && c_.views.CurrentSection() == target.section) {
    c_.views.AppendItemRow(unique, address);
  }
  target.pending.push_back(store::sql::InsertItem(target.category.toStdString(), target.section.toStdString(),
                                                  unique.toStdString(), address.toStdString(),
                                                  kDefaultNote.toStdString()));
}

bool ItemCommands::FlushDrop(DropTarget& target) {
  target.sinceFlush.restart();
  if (target.pending.empty()) return true;
  const bool stored = c_.store.ExecuteAll(target.pending);
  target.pending.clear();
  if (!stored) {
    target.failed = true;
    ReportFailed();
  }
  return stored;
}

void ItemCommands::AddLinkItem(const QString& address, const QString& name, const QString& note) {
  const QString category = c_.views.CurrentCategory();
  const QString section = c_.views.CurrentSection();
  const QString unique = UniqueName(name);
  const QString stored = note.isEmpty() ? kDefaultNote : note;
  if (!c_.store.Execute(store::sql::InsertItem(category.toStdString(), section.toStdString(), unique.toStdString(),
                                               address.toStdString(), stored.toStdString()))) {
    ReportFailed();
    return;
  }
  c_.views.AppendItemRow(unique, address);
}

}  // namespace marvolt
