#include "organize/failed_write.h"

#include "organize/questions.h"
#include "store/link_store.h"
#include "views/link_views.h"

namespace marvolt {

void ReportFailedWrite(const CommandContext& context) {
  context.questions.Message(QString::fromStdString(context.store.LastError()), QStringLiteral("错误"), box::kOk);
  context.views.ReloadAll();
}

}  // namespace marvolt
