#pragma once
// A Shell that records what would have been opened or started.
#include <QString>
#include <QStringList>
#include <vector>

#include "platform/shell.h"

namespace marvolt::testing {

class RecordingShell final : public platform::Shell {
 public:
  // One line per call: "open <address>", "start <program> | <arg> | <arg>",
  // "show <path>".
  std::vector<QString> calls;
  // Programs whose start fails, as a file that is no program would.
  QStringList failingPrograms;

  bool OpenWithDefault(const QString& address) override {
    calls.push_back(QStringLiteral("open ") + address);
    return true;
  }
  bool StartProgram(const QString& program, const QStringList& arguments) override {
    calls.push_back(QStringLiteral("start ") + QStringList(QStringList{program} + arguments).join(QStringLiteral(" | ")));
    return !failingPrograms.contains(program);
  }
  bool ShowInFolder(const QString& path) override {
    calls.push_back(QStringLiteral("show ") + path);
    return true;
  }
};

}  // namespace marvolt::testing
