#pragma once
// A desktop shell that only records what it was asked to open.
#include <QString>
#include <QStringList>

#include "platform/shell.h"

namespace marvolt::testing {

class RecordingShell : public platform::Shell {
 public:
  bool OpenWithDefault(const QString& address) override {
    calls << QStringLiteral("open ") + address;
    return true;
  }
  bool StartProgram(const QString& program, const QStringList& arguments) override {
    calls << (QStringList{QStringLiteral("start"), program} + arguments).join(QLatin1Char('|'));
    return true;
  }
  bool ShowInFolder(const QString& path) override {
    calls << QStringLiteral("show ") + path;
    return true;
  }
  QStringList calls;
};

}  // namespace marvolt::testing
