#pragma once
// What the updater tells the user, as UTF-8.
#include <string>

#include "updater/signature_check.h"
#include "updater/update_extractor.h"

namespace marvolt::updater::messages {

inline constexpr const char* kDownloaded = "文件下载完毕，即将执行解压缩任务！";
inline constexpr const char* kAskCancel = "是否取消结束更新？";
inline constexpr const char* kCancelFailed = "取消更新失败！请重试！";
inline constexpr const char* kDone = "更新完毕！可以重新启动";
inline constexpr const char* kOldArchiveStays =
    "无法删除上次留下的更新文件 kvupdate.temp！请关闭正在使用它的程序后重试。";
inline constexpr const char* kDownloadFailed = "下载更新文件失败！请检查网络连接后重试。";

// Why a downloaded archive is not installed; "" for a good signature.
std::string SignatureRefused(SignatureVerdict verdict);

// Why the extraction stopped, with the entry's name; the program is
// unchanged in every case.
std::string ExtractionFailed(const ExtractResult& result);

}  // namespace marvolt::updater::messages
