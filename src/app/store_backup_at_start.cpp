/*
 * Makes the day's copy of the store under the program's Files folder through store::BackupStore
 * and reports the outcome. A failed copy goes to the user through Questions when one is given, and
 * to the log otherwise. An unfinished store, a store that does not open and old copies that stay
 * behind go only to the log.
 */
#include "app/store_backup_at_start.h"

#include <QtGlobal>

#include "organize/questions.h"
#include "store/store_backup.h"

namespace marvolt {

void BackUpStoreAtStart(const QString& programDir, const std::string& password, Questions* questions) {
  // With programDir "/opt/m" the store is "/opt/m/Files/kv.dit" and its copies go to
  // "/opt/m/Files/backup".
  const std::string files = programDir.toStdString() + "/Files";
  const store::BackupResult result =
      store::BackupStore(files + "/kv.dit", files + "/backup", store::LocalToday(), password);
  switch (result.outcome) {
    case store::BackupOutcome::kMade:
    case store::BackupOutcome::kAlreadyToday:
    case store::BackupOutcome::kNoStore:
      break;
    // The connection reports these stores in its own words.
    case store::BackupOutcome::kUnfinished:
      qWarning("store backup: the store has an unfinished write; no copy today yet");
      break;
    case store::BackupOutcome::kNotAStore:
      qWarning("store backup: the store does not open with its password; not copied");
      break;
    case store::BackupOutcome::kFailed: {
      const QString text =
          QStringLiteral("备份数据文件失败：") + QString::fromStdString(store::BackupFailureText(result));
      if (questions) {
        questions->Message(text, QStringLiteral("信息："), box::kOk | box::kIconExclamation | box::kTaskModal);
      } else {
        qWarning("%s", qPrintable(text));
      }
      break;
    }
  }
  // Old copies that could not be removed are logged one line per name, whatever the outcome, even
  // after a copy was made.
  for (const std::string& name : result.notRemoved) {
    qWarning("store backup: cannot remove the old copy %s", name.c_str());
  }
}

}  // namespace marvolt
