#pragma once
// Today's copy of Files/kv.dit in Files/backup (store/store_backup.h), made
// before the start first writes the store, while no connection is open.
#include <QString>
#include <string>

namespace marvolt {

class Questions;

// A copy that cannot be made is told once, in a plain message box
// ("备份数据文件失败：" and the cause); the start goes on either way.
void BackUpStoreAtStart(const QString& programDir, const std::string& password, Questions* questions);

}  // namespace marvolt
