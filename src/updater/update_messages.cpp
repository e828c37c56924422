/*
 * Turns a signature verdict or an extraction result into the UTF-8 text shown to the user. A good
 * verdict and a finished extraction both map to an empty string, which OnExtracted takes as
 * success.
 */
#include "updater/update_messages.h"

namespace marvolt::updater::messages {

namespace {
// Appended on a new line to every extraction failure message.
constexpr const char* kUnchanged = "\n程序没有改动，请稍后重试。";
}  // namespace

std::string SignatureRefused(SignatureVerdict verdict) {
  switch (verdict) {
    case SignatureVerdict::Good: return {};
    case SignatureVerdict::NoKey: return "缺少更新公钥 Files/update.pub，无法校验更新文件，已取消更新！";
    case SignatureVerdict::BadKey: return "更新公钥 Files/update.pub 无效，无法校验更新文件，已取消更新！";
    case SignatureVerdict::NoSignature: return "更新文件没有签名，已取消更新！";
    case SignatureVerdict::Bad: return "更新文件的签名不正确，已取消更新！";
    case SignatureVerdict::NoArchive: return "无法读取下载的更新文件，已取消更新！";
  }
  // Reached only for a value outside the enum, and it yields an empty string, which reads as no
  // failure.
  return {};
}

std::string ExtractionFailed(const ExtractResult& result) {
  switch (result.status) {
    case ExtractStatus::Done: return {};
    case ExtractStatus::Unreadable: return std::string("更新文件无法读取，解压失败！") + kUnchanged;
    // The entry name is joined in as the archive spells it, already as UTF-8.
    case ExtractStatus::UnsafeName: return "更新文件含有不安全的文件名：" + result.entry + kUnchanged;
    case ExtractStatus::Damaged: return "更新文件已损坏：" + result.entry + kUnchanged;
    case ExtractStatus::WriteFailed: return "无法写入文件：" + result.entry + kUnchanged;
    case ExtractStatus::InstallFailed: return "无法替换文件：" + result.entry + kUnchanged;
    case ExtractStatus::Interrupted: return std::string("解压被中断！") + kUnchanged;
  }
  return {};
}

}  // namespace marvolt::updater::messages
