#pragma once
// How a stored address is opened: a web address, document or folder with its
// default application, an executable file started, a stored command line
// (from a shortcut or launcher) split into program and arguments and started
// without a shell, so no shell character in it ever runs anything.
#include <QString>
#include <QStringList>
#include <QUrl>

namespace marvolt::platform {

class Shell;

// Nothing happens for an empty address. False when nothing was started.
bool OpenAddress(Shell& shell, const QString& address);

// The local path an address names, "" when it names none (a web address, a
// command line whose program does not exist). file:// URLs count as paths.
QString LocalPathOf(const QString& address);

// What an address stands for, as OpenAddress sees it.
struct AddressTarget {
  enum class Kind {
    None,         // empty address
    Executable,   // an existing executable regular file: started
    Document,     // any other existing file or folder: opened
    CommandLine,  // a program (a file, or found on PATH) and its arguments
    WebAddress,   // everything else: handed to the desktop as an address
  };
  Kind kind = Kind::None;
  QString target;         // absolute path (Executable, Document, CommandLine's
                          // program) or the address as given (WebAddress)
  QStringList arguments;  // CommandLine only
};
AddressTarget ResolveAddress(const QString& address);

// The URL Shell::OpenWithDefault hands to the desktop: a local path as a file
// URL, an address with a scheme as it is, anything else read as a user would
// type it ("www.x.com" gives http://www.x.com).
QUrl DefaultOpenUrl(const QString& address);

// The command line QProcess::splitCommand splits into exactly these pieces
// (pieces with white space or quotes are quoted; empty pieces are dropped,
// the splitter cannot give them back).
QString JoinCommand(const QStringList& pieces);

}  // namespace marvolt::platform
