#pragma once
// The first step of the start: a Files/kv.dit left by the Windows program (a
// Jet 4 file), or such a template Files/kv.bak when kv.dit is missing, is
// converted into the program's own store before anything else reads it.
#include <QString>
#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "store/jet_import.h"

namespace marvolt {

struct JetImportTiming {
  // The progress window appears only when the conversion runs longer.
  std::chrono::milliseconds showWindowAfter{1000};
  // How often the UI thread looks at the conversion's progress.
  std::chrono::milliseconds tick{40};
};

using JetConvert = std::function<store::JetImportResult(const store::JetProgress&)>;

// Runs convert on a worker thread while the UI thread keeps handling window
// messages, with the progress window (JetImportWindow) on screen from
// showWindowAfter on, until it ends. Returns convert's result; a conversion
// that throws fails with its message.
store::JetImportResult RunJetConversion(const JetConvert& convert, const JetImportTiming& timing = {});

// Converts PROGRAM_DIR/Files/kv.dit (or kv.bak) when it is a Jet file, with
// the store password. Nothing when there is nothing to convert or the
// conversion worked; otherwise the message that ends the start:
// "数据库连接失败!" and the cause on a second line.
std::optional<QString> ImportJetStoreAtStart(const QString& programDir, const std::string& password,
                                             const JetImportTiming& timing = {});

}  // namespace marvolt
