#pragma once
// The web document a browser shows in one of its windows, asked for on the
// accessibility bus (AT-SPI). Every question is bounded by a deadline, so a
// browser or a bus that does not answer costs that time and no more.
#include <QPoint>
#include <QString>

#include <chrono>
#include <cstdint>
#include <map>
#include <string>

namespace marvolt::platform::atspi {

struct DocumentAnswer {
  enum class Kind {
    NoApplication,  // no bus, or the process has no application on it
    NoDocument,     // the application answered and shows no web document
    Document,       // title and address
    NoAnswer,       // the application did not answer before the deadline
  };
  Kind kind = Kind::NoApplication;
  QString title;
  QString address;
};

class PageDocuments {
 public:
  // The document shown in the window titled windowTitle of process pid;
  // screenPos (root window pixels) chooses between documents shown side by
  // side. The first call joins the bus, in the background, and waits for
  // that until its deadline.
  DocumentAnswer Find(uint32_t pid, const QString& windowTitle, const QPoint& screenPos,
                      std::chrono::steady_clock::time_point deadline);

 private:
  std::map<std::string, uint32_t> pids_;  // by bus name
};

}  // namespace marvolt::platform::atspi
