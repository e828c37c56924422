#pragma once
// What a program's windows say, read on the accessibility bus (AT-SPI) as
// a screen reader reads them: the name and the text of every accessible
// object of one process. Qt programs join the bus when
// QT_LINUX_ACCESSIBILITY_ALWAYS_ON is set and the bus runs when they start.
#include <QString>
#include <QStringList>

namespace marvolt::testing {

// Joins the accessibility bus, starting it through the session bus; "" when
// joined, else why not. Call before the programs start.
QString JoinAccessibilityBus();

// The names and texts of every object of the process's application, "" ones
// left out; empty while the process has no application on the bus.
QStringList AccessibleTexts(qint64 pid);

// Waits until one of the process's texts holds `part`; the texts last seen
// (for a failure message) are left in `seen`.
bool WaitForAccessibleText(qint64 pid, const QString& part, QStringList* seen = nullptr, int timeoutMs = 20000);

}  // namespace marvolt::testing
