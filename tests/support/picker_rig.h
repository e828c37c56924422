#pragma once
// What tests of page capture point at: windows of other processes (a Qt
// window, xterm, Chromium), a page server on the loopback address, and X
// properties set on those windows from this process. OtherWindow needs
// PICKER_TEST_WINDOW, the path of picker_test_window.
#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QHostAddress>
#include <QProcess>
#include <QRect>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUrl>
#include <QtGui/qguiapplication_platform.h>
#include <QtTest>
#include <signal.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/page_picker.h"

namespace marvolt::testing {

using platform::PickedWindow;

inline xcb_connection_t* QtConnection() {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->connection() : nullptr;
}

inline xcb_atom_t Atom(std::string_view name) {
  xcb_connection_t* c = QtConnection();
  std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(name.size()), name.data()), nullptr),
      &std::free);
  return reply ? reply->atom : xcb_atom_t{XCB_NONE};
}

// Sets a property of any window, as a window manager or the window's own
// program would, and waits until the server has it.
inline void SetProperty(xcb_window_t window, std::string_view name, xcb_atom_t type, uint8_t format,
                        const void* data, uint32_t count) {
  xcb_connection_t* c = QtConnection();
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, Atom(name), type, format, count, data);
  std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));  // a round trip
}

// Picks until done() holds or the time is up; the last answer either way.
inline PickedWindow PickUntil(platform::PagePicker& picker, const QPoint& at,
                              const std::function<bool(const PickedWindow&)>& done, int timeoutMs = 20000) {
  QElapsedTimer timer;
  timer.start();
  PickedWindow last = picker.PickAt(at);
  while (!done(last) && timer.elapsed() < timeoutMs) {
    QTest::qWait(100);
    last = picker.PickAt(at);
  }
  return last;
}

inline const char* KindName(PickedWindow::Kind kind) {
  switch (kind) {
    case PickedWindow::Kind::Ignored:
      return "Ignored";
    case PickedWindow::Kind::Window:
      return "Window";
    case PickedWindow::Kind::Page:
      return "Page";
  }
  return "?";
}

// A started program, ended with the test; a stopped one is woken first so
// that it can end.
class Program {
 public:
  Program() = default;
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;
  ~Program() { End(); }
  void End() {
    if (process.state() == QProcess::NotRunning) return;
    ::kill(static_cast<pid_t>(process.processId()), SIGCONT);
    process.terminate();
    if (!process.waitForFinished(10000)) {
      process.kill();
      process.waitForFinished(5000);
    }
  }
  qint64 Pid() const { return process.processId(); }

  QProcess process;
};

#ifdef PICKER_TEST_WINDOW
// A Qt window of another process (picker_test_window), with its X id.
class OtherWindow : public Program {
 public:
  OtherWindow(const QString& title, const QRect& place) : place_(place) {
    process.start(QStringLiteral(PICKER_TEST_WINDOW),
                  {title, QString::number(place.x()), QString::number(place.y()), QString::number(place.width()),
                   QString::number(place.height())});
    if (process.waitForReadyRead(15000)) id_ = static_cast<xcb_window_t>(process.readLine().trimmed().toULongLong());
  }
  xcb_window_t Id() const { return id_; }
  QPoint Centre() const { return place_.center(); }

 private:
  QRect place_;
  xcb_window_t id_ = XCB_NONE;
};
#endif

// Answers every GET of one path with one HTML page, on 127.0.0.1.
class PageServer {
 public:
  explicit PageServer(QByteArray html) : html_(std::move(html)) {
    server_.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&server_, &QTcpServer::newConnection, [this] {
      while (QTcpSocket* socket = server_.nextPendingConnection()) {
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { Answer(*socket); });
      }
    });
  }
  QUrl Url() const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1/page.html").arg(server_.serverPort()));
  }

 private:
  void Answer(QTcpSocket& socket) {
    QByteArray& request = pending_[&socket];
    request += socket.readAll();
    if (!request.contains("\r\n\r\n")) return;
    const bool page = request.startsWith("GET /page.html ");
    pending_.remove(&socket);
    const QByteArray body = page ? html_ : QByteArray("not here");
    socket.write((page ? "HTTP/1.0 200 OK\r\nContent-Type: text/html; charset=utf-8\r\n"
                       : "HTTP/1.0 404 Not Found\r\nContent-Type: text/plain\r\n") +
                 QByteArray("Content-Length: ") + QByteArray::number(body.size()) + "\r\n\r\n" + body);
    socket.disconnectFromHost();
  }

  QByteArray html_;
  QTcpServer server_;
  QHash<QTcpSocket*, QByteArray> pending_;
};

// Chromium with its accessibility on, showing one address in a window of
// its own profile.
class Chromium : public Program {
 public:
  static QString Path() { return QStringLiteral("/usr/bin/chromium"); }
  static bool Installed() { return QFile::exists(Path()); }

  Chromium(const QUrl& address, const QRect& place) {
    QStringList args{
        QStringLiteral("--user-data-dir=") + profile_.path(),
        QStringLiteral("--no-first-run"),
        QStringLiteral("--no-default-browser-check"),
        QStringLiteral("--password-store=basic"),
        QStringLiteral("--disable-gpu"),
        // Nothing but the test's own page: no traffic beyond the loopback.
        QStringLiteral("--disable-background-networking"),
        QStringLiteral("--proxy-server=http://127.0.0.1:9"),
        // Web contents join the accessibility tree only with this flag (or
        // when a screen reader asks for them).
        QStringLiteral("--force-renderer-accessibility"),
        QStringLiteral("--window-position=%1,%2").arg(place.x()).arg(place.y()),
        QStringLiteral("--window-size=%1,%2").arg(place.width()).arg(place.height()),
    };
    // Chromium's sandbox refuses to run as root.
    if (::geteuid() == 0) args << QStringLiteral("--no-sandbox");
    args << address.toString();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Makes Chromium join the accessibility bus without a screen reader.
    env.insert(QStringLiteral("ACCESSIBILITY_ENABLED"), QStringLiteral("1"));
    process.setProcessEnvironment(env);
    // It reports every missing desktop service; the tests check what it shows.
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(Path(), args);
    process.waitForStarted(15000);
  }

  ~Chromium() { End(); }  // before its profile goes

  void Stop() const { ::kill(static_cast<pid_t>(Pid()), SIGSTOP); }
  void Continue() const { ::kill(static_cast<pid_t>(Pid()), SIGCONT); }

 private:
  QTemporaryDir profile_;
};

// Firefox in a fresh profile that talks to nobody but the loopback address,
// showing one address. Without a window manager its window sits at the
// top left corner of the screen.
class Firefox : public Program {
 public:
  static QString Path() { return QStringLiteral("/usr/bin/firefox-esr"); }
  static bool Installed() { return QFile::exists(Path()); }

  Firefox(const QUrl& address, const QSize& size) {
    QFile prefs(profile_.filePath(QStringLiteral("user.js")));
    if (prefs.open(QIODevice::WriteOnly)) {
      prefs.write(
          // Everything else goes to a proxy that is not there.
          "user_pref(\"network.proxy.type\", 1);\n"
          "user_pref(\"network.proxy.http\", \"127.0.0.1\");\n"
          "user_pref(\"network.proxy.http_port\", 9);\n"
          "user_pref(\"network.proxy.ssl\", \"127.0.0.1\");\n"
          "user_pref(\"network.proxy.ssl_port\", 9);\n"
          "user_pref(\"network.proxy.no_proxies_on\", \"127.0.0.1\");\n"
          "user_pref(\"network.proxy.allow_hijacking_localhost\", false);\n"
          "user_pref(\"network.captive-portal-service.enabled\", false);\n"
          "user_pref(\"network.connectivity-service.enabled\", false);\n"
          "user_pref(\"app.update.auto\", false);\n"
          "user_pref(\"browser.safebrowsing.update.enabled\", false);\n"
          "user_pref(\"datareporting.policy.dataSubmissionEnabled\", false);\n"
          "user_pref(\"toolkit.telemetry.reportingpolicy.firstRun\", false);\n"
          "user_pref(\"browser.shell.checkDefaultBrowser\", false);\n"
          "user_pref(\"browser.startup.homepage_override.mstone\", \"ignore\");\n"
          "user_pref(\"browser.aboutwelcome.enabled\", false);\n");
      prefs.close();
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("GNOME_ACCESSIBILITY"), QStringLiteral("1"));
    process.setProcessEnvironment(env);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(Path(), {QStringLiteral("--no-remote"), QStringLiteral("--new-instance"), QStringLiteral("--profile"),
                           profile_.path(), QStringLiteral("-width"), QString::number(size.width()),
                           QStringLiteral("-height"), QString::number(size.height()), address.toString()});
    process.waitForStarted(15000);
  }
  ~Firefox() { End(); }  // before its profile goes

 private:
  QTemporaryDir profile_;
};

}  // namespace marvolt::testing
