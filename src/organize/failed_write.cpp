/*
 * Reports the store's last error, then reloads all views from the store.
 */
#include "organize/failed_write.h"

#include "organize/questions.h"
#include "store/link_store.h"
#include "views/link_views.h"

namespace marvolt {

void ReportFailedWrite(const CommandContext& context, const QString& whatFailed) {
  const QString engine = QString::fromStdString(context.store.LastError());
  // An empty whatFailed shows the engine text alone; otherwise whatFailed is the first line and
  // the engine text the second.
  const QString text = whatFailed.isEmpty() ? engine : whatFailed + QLatin1Char('\n') + engine;
  context.questions.Message(text, QStringLiteral("错误"), box::kOk);
  context.views.ReloadAll();
}

}  // namespace marvolt
