// Windows shortcuts (.lnk) read through liblnk.
#include <liblnk.h>

#include <QFile>
#include <QFileInfo>

#include "platform/shortcut_files.h"

namespace marvolt::platform {
namespace {

class LnkError {
 public:
  LnkError() = default;
  ~LnkError() {
    if (error_ != nullptr) liblnk_error_free(&error_);
  }
  LnkError(const LnkError&) = delete;
  LnkError& operator=(const LnkError&) = delete;
  liblnk_error_t** out() { return &error_; }

 private:
  liblnk_error_t* error_ = nullptr;
};

class LnkFile {
 public:
  LnkFile() = default;
  ~LnkFile() {
    if (open_) liblnk_file_close(file_, nullptr);
    if (file_ != nullptr) liblnk_file_free(&file_, nullptr);
  }
  LnkFile(const LnkFile&) = delete;
  LnkFile& operator=(const LnkFile&) = delete;

  bool Open(const QByteArray& path) {
    LnkError error;
    if (liblnk_file_initialize(&file_, error.out()) != 1) return false;
    // ANSI strings of a shortcut are in the system code page of the
    // machine that wrote it: the organizer's is 936.
    if (liblnk_file_set_ascii_codepage(file_, LIBLNK_CODEPAGE_WINDOWS_936, error.out()) != 1) return false;
    open_ = liblnk_file_open(file_, path.constData(), LIBLNK_OPEN_READ, error.out()) == 1;
    return open_;
  }
  liblnk_file_t* get() const { return file_; }

 private:
  liblnk_file_t* file_ = nullptr;
  bool open_ = false;
};

using SizeGetter = int (*)(liblnk_file_t*, size_t*, liblnk_error_t**);
using ValueGetter = int (*)(liblnk_file_t*, uint8_t*, size_t, liblnk_error_t**);

struct StringValue {
  bool ok = false;       // false: the file is damaged
  bool present = false;  // the shortcut has the value
  QString text;
};

StringValue Utf8String(const LnkFile& file, SizeGetter sizeOf, ValueGetter valueOf) {
  StringValue result;
  LnkError error;
  size_t size = 0;
  const int has = sizeOf(file.get(), &size, error.out());
  if (has < 0) return result;
  result.ok = true;
  if (has == 0 || size == 0) return result;
  QByteArray bytes(static_cast<qsizetype>(size), '\0');
  if (valueOf(file.get(), reinterpret_cast<uint8_t*>(bytes.data()), size, error.out()) != 1) {
    result.ok = false;
    return result;
  }
  // The size counts the closing NUL.
  result.text = QString::fromUtf8(bytes.constData(), qstrnlen(bytes.constData(), size));
  result.present = true;
  return result;
}

// The local path, else the network path; empty when it has neither.
std::optional<QString> TargetPath(const LnkFile& file) {
  StringValue target =
      Utf8String(file, liblnk_file_get_utf8_local_path_size, liblnk_file_get_utf8_local_path);
  if (!target.ok) return std::nullopt;
  if (!target.present || target.text.isEmpty()) {
    target = Utf8String(file, liblnk_file_get_utf8_network_path_size, liblnk_file_get_utf8_network_path);
    if (!target.ok || !target.present || target.text.isEmpty()) return std::nullopt;
  }
  return target.text;
}

}  // namespace

std::optional<QString> WindowsShortcutTarget(const QString& lnkPath) {
  // Only a regular file: opening a pipe would wait for a writer.
  if (!QFileInfo(lnkPath).isFile()) return std::nullopt;
  LnkFile file;
  if (!file.Open(QFile::encodeName(lnkPath))) return std::nullopt;

  const std::optional<QString> target = TargetPath(file);
  if (!target) return std::nullopt;
  const StringValue arguments = Utf8String(file, liblnk_file_get_utf8_command_line_arguments_size,
                                           liblnk_file_get_utf8_command_line_arguments);
  if (!arguments.ok) return std::nullopt;
  if (arguments.present && !arguments.text.isEmpty()) return *target + u' ' + arguments.text;
  return target;
}

std::optional<QString> WindowsShortcutPath(const QString& lnkPath) {
  if (!QFileInfo(lnkPath).isFile()) return std::nullopt;
  LnkFile file;
  if (!file.Open(QFile::encodeName(lnkPath))) return std::nullopt;
  return TargetPath(file);
}

}  // namespace marvolt::platform
