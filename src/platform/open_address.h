#pragma once
// How a stored address is opened: a web address, document or folder with its
// default application, an executable file started, a stored command line
// (from a shortcut or launcher) split into program and arguments and started
// without a shell, so no shell character in it ever runs anything.
#include <QString>

namespace marvolt::platform {

class Shell;

// Nothing happens for an empty address. False when nothing was started.
bool OpenAddress(Shell& shell, const QString& address);

// The local path an address names, "" when it names none (a web address, a
// command line whose program does not exist). file:// URLs count as paths.
QString LocalPathOf(const QString& address);

}  // namespace marvolt::platform
