/*
 * Decides what the user pointed at on X11: a plain window, a browser page with its title and
 * address, or nothing. PickAt converts Qt's position to root pixels and finds the client window.
 * It skips the organizer's own windows and desktop icon views. It then asks PageDocuments, under
 * one deadline for the whole pick, whether that window's process shows a document there. Processes
 * that once answered with a document are remembered, so a later timeout from them still counts as
 * a page. Outside the xcb platform, a picker that always returns an empty result is used.
 */
#include <QGuiApplication>
#include <QScreen>
#include <QtGui/qguiapplication_platform.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <set>
#include <string_view>

#include "platform/atspi/page_document.h"
#include "platform/page_picker.h"
#include "platform/x11/window_under_pointer.h"

namespace marvolt::platform {
namespace {

using Kind = PickedWindow::Kind;

// The organizer's own window class.
constexpr std::string_view kOwnClass = "kavrin";

// Window classes of browsers: a window of one of them that does not answer
// in time is a page whose texts could not be read, not a plain window.
constexpr std::array<std::string_view, 12> kBrowserClasses = {
    "chromium", "chromium-browser", "google-chrome", "chrome", "firefox",  "firefox-esr",
    "navigator", "brave-browser",   "microsoft-edge", "vivaldi-stable", "opera", "epiphany",
};

// Whole-name equality ignoring case, not a substring match.
bool IsOneOf(const QByteArray& name, std::string_view wanted) {
  return name.compare(QByteArray(wanted.data(), static_cast<qsizetype>(wanted.size())), Qt::CaseInsensitive) == 0;
}

bool HasBrowserClass(const x11::ClientWindow& window) {
  for (std::string_view browser : kBrowserClasses) {
    if (IsOneOf(window.instanceName, browser) || IsOneOf(window.className, browser)) return true;
  }
  return false;
}

// A window counts as the organizer's own by process id, or by either WM_CLASS string.
bool IsOwn(const x11::ClientWindow& window) {
  return (window.pid && *window.pid == static_cast<uint32_t>(getpid())) || IsOneOf(window.instanceName, kOwnClass) ||
         IsOneOf(window.className, kOwnClass);
}

// Qt's global coordinates are device-independent; the X root counts device
// pixels from each screen's top left corner.
QPoint RootPosition(const QPoint& globalPos) {
  const QScreen* screen = QGuiApplication::screenAt(globalPos);
  if (!screen) return globalPos;
  const QPoint origin = screen->geometry().topLeft();
  // With a screen at (1920,0) and ratio 2, global (2020,50) becomes (1920,0) + (100,50)·2 =
  // (2120,100).
  return origin + (globalPos - origin) * screen->devicePixelRatio();
}

class IgnoringPagePicker : public PagePicker {
 public:
  PickedWindow PickAt(const QPoint&) override { return {}; }
};

class X11PagePicker : public PagePicker {
 public:
  X11PagePicker(xcb_connection_t* connection, _XDisplay* display) : windows_(connection, display) {}

  PickedWindow PickAt(const QPoint& globalPos) override {
    // The deadline is taken first, so the time spent finding the window counts against the answer.
    const auto deadline = std::chrono::steady_clock::now() + kPageAnswerTimeout;
    const QPoint rootPos = RootPosition(globalPos);
    const std::optional<x11::ClientWindow> window = windows_.At(rootPos);
    if (!window || IsOwn(*window) || window->desktop) return {};
    PickedWindow plain{Kind::Window, window->title, {}};
    // Without a pid the accessibility lookup has nothing to match, so only the plain window is
    // returned.
    if (!window->pid) return plain;

    const atspi::DocumentAnswer answer = documents_.Find(*window->pid, window->title, rootPos, deadline);
    switch (answer.kind) {
      case atspi::DocumentAnswer::Kind::Document:
        browsers_.insert(*window->pid);
        return {Kind::Page, answer.title, answer.address};
      case atspi::DocumentAnswer::Kind::NoAnswer:
        // A page with empty title and address: a browser that did not answer in time.
        if (browsers_.count(*window->pid) || HasBrowserClass(*window)) return {Kind::Page, {}, {}};
        return plain;
      case atspi::DocumentAnswer::Kind::NoApplication:
      case atspi::DocumentAnswer::Kind::NoDocument:
        break;
    }
    return plain;
  }

 private:
  x11::WindowUnderPointer windows_;
  atspi::PageDocuments documents_;
  std::set<uint32_t> browsers_;  // processes that showed a document before
};

}  // namespace

std::unique_ptr<PagePicker> CreatePagePicker() {
  // Only the xcb platform has an X connection; offscreen and other platforms get the ignoring
  // picker.
  if (QGuiApplication::platformName() == QLatin1String("xcb")) {
    if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>(); x11 && x11->connection()) {
      return std::make_unique<X11PagePicker>(x11->connection(), x11->display());
    }
  }
  return std::make_unique<IgnoringPagePicker>();
}

}  // namespace marvolt::platform
