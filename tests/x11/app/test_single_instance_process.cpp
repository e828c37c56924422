// Real organizer processes on one X server: one organizer per program
// directory, a second start handing over to the running one.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "app/single_instance.h"
#include "hotkey_settings.h"
#include "store_fixture.h"

using namespace marvolt;
using namespace marvolt::testing;

namespace {

// One bound of 20 seconds for a window to appear, for a later start to end, and for the
// simultaneous-start loop.
constexpr int kStartBoundMs = 20000;

// xcb replies are allocated with malloc and must be released with free; wrapping them frees each
// reply on every return path.
template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

// What the test sees of the screen, as a window manager would.
class Screen {
 public:
  // A null display name means DISPLAY is used; xcb_connect returns a connection object even on
  // failure, so Ok() checks its error state, and root_ is read from the first screen only when the
  // connection works.
  Screen() : c_(xcb_connect(nullptr, nullptr), &xcb_disconnect) {
    if (Ok()) root_ = xcb_setup_roots_iterator(xcb_get_setup(c_.get())).data->root;
  }

  bool Ok() const { return !xcb_connection_has_error(c_.get()); }

  // The organizer's main window of the process pid, if it has one.
  std::optional<xcb_window_t> MainWindowOf(qint64 pid) {
    // A window matches only if its WM_CLASS instance part is "kavrin" and its _NET_WM_PID equals
    // pid; a window without a pid yields -1 and never matches.
    for (xcb_window_t w : TopLevels())
      if (ClassOf(w) == "kavrin" && PidOf(w) == pid) return w;
    return std::nullopt;
  }

  // Only viewable windows count, so an iconified (unmapped) main window is left out, while main
  // windows of any process on the screen are counted.
  int CountMainWindows() {
    int n = 0;
    for (xcb_window_t w : TopLevels())
      if (ClassOf(w) == "kavrin" && IsViewable(w)) ++n;
    return n;
  }

  bool IsViewable(xcb_window_t w) {
    Reply<xcb_get_window_attributes_reply_t> r(
        xcb_get_window_attributes_reply(c_.get(), xcb_get_window_attributes(c_.get(), w), nullptr), &std::free);
    // A null reply, for example for a window that no longer exists, counts as not viewable.
    return r && r->map_state == XCB_MAP_STATE_VIEWABLE;
  }

  // True when a is above b in the stacking order.
  bool IsAbove(xcb_window_t a, xcb_window_t b) {
    const std::vector<xcb_window_t> order = TopLevels();  // bottom to top
    // A window missing from the list gets position order.size(), so a missing a counts as above
    // any b that is present.
    const auto pos = [&](xcb_window_t w) { return std::find(order.begin(), order.end(), w) - order.begin(); };
    return pos(a) > pos(b);
  }

  xcb_window_t Focus() {
    Reply<xcb_get_input_focus_reply_t> r(xcb_get_input_focus_reply(c_.get(), xcb_get_input_focus(c_.get()), nullptr),
                                         &std::free);
    // XCB_WINDOW_NONE is returned when the focus query fails.
    return r ? r->focus : xcb_window_t{XCB_WINDOW_NONE};
  }

  // Minimises the window the way a window manager does (ICCCM): the state
  // becomes Iconic and the window is unmapped.
  void Iconify(xcb_window_t w) {
    const xcb_atom_t wmState = Atom("WM_STATE");
    // WM_STATE holds two 32-bit values, the state and the icon window; 3 is the ICCCM IconicState.
    const uint32_t iconic[] = {3, XCB_WINDOW_NONE};
    xcb_change_property(c_.get(), XCB_PROP_MODE_REPLACE, w, wmState, wmState, 32, 2, iconic);
    // Nothing waits for the server here; callers poll IsViewable until the unmap shows.
    xcb_unmap_window(c_.get(), w);
    xcb_flush(c_.get());
  }

  // A plain window of the test's own laid over the given one, on top.
  xcb_window_t Cover(xcb_window_t w) {
    // If the geometry query fails, the cover falls back to 0,0 with a size of 300 by 600.
    Reply<xcb_get_geometry_reply_t> g(xcb_get_geometry_reply(c_.get(), xcb_get_geometry(c_.get(), w), nullptr),
                                      &std::free);
    const xcb_window_t cover = xcb_generate_id(c_.get());
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_.get())).data;
    const uint32_t values[] = {screen->black_pixel};
    xcb_create_window(c_.get(), XCB_COPY_FROM_PARENT, cover, root_, g ? g->x : 0, g ? g->y : 0,
                      g ? g->width : 300, g ? g->height : 600, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL, values);
    xcb_map_window(c_.get(), cover);
    xcb_flush(c_.get());
    return cover;
  }

  // Raise first, then focus; Sync makes the server handle both before returning, so callers can
  // check the stacking order at once.
  void RaiseAndFocus(xcb_window_t w) {
    const uint32_t above[] = {XCB_STACK_MODE_ABOVE};
    xcb_configure_window(c_.get(), w, XCB_CONFIG_WINDOW_STACK_MODE, above);
    xcb_set_input_focus(c_.get(), XCB_INPUT_FOCUS_POINTER_ROOT, w, XCB_CURRENT_TIME);
    Sync();
  }

  void Destroy(xcb_window_t w) {
    xcb_destroy_window(c_.get(), w);
    xcb_flush(c_.get());
  }

  // GetInputFocus is used only as a round trip: its reply arrives after every earlier request has
  // been processed, and it is freed unread.
  void Sync() { std::free(xcb_get_input_focus_reply(c_.get(), xcb_get_input_focus(c_.get()), nullptr)); }

 private:
  // QueryTree lists the root's direct children in stacking order, bottom first; on failure the
  // list is empty, so no window is found and IsAbove compares two missing positions.
  std::vector<xcb_window_t> TopLevels() {
    Reply<xcb_query_tree_reply_t> r(xcb_query_tree_reply(c_.get(), xcb_query_tree(c_.get(), root_), nullptr),
                                    &std::free);
    if (!r) return {};
    const xcb_window_t* children = xcb_query_tree_children(r.get());
    return {children, children + xcb_query_tree_children_length(r.get())};
  }

  QByteArray ClassOf(xcb_window_t w) {
    Reply<xcb_get_property_reply_t> r(
        xcb_get_property_reply(c_.get(), xcb_get_property(c_.get(), 0, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 64),
                               nullptr),
        &std::free);
    if (!r) return {};
    const char* value = static_cast<const char*>(xcb_get_property_value(r.get()));
    // Up to 64 32-bit units (256 bytes) are read, and strnlen stops at the first NUL:
    // "kavrin\0kavrin\0" yields "kavrin", the instance part only.
    return QByteArray(value, static_cast<int>(strnlen(value, static_cast<size_t>(xcb_get_property_value_length(r.get())))));
  }

  qint64 PidOf(xcb_window_t w) {
    Reply<xcb_get_property_reply_t> r(
        xcb_get_property_reply(c_.get(), xcb_get_property(c_.get(), 0, w, Atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 0, 1),
                               nullptr),
        &std::free);
    // Anything but exactly one 32-bit value gives -1.
    if (!r || xcb_get_property_value_length(r.get()) != 4) return -1;
    return *static_cast<const uint32_t*>(xcb_get_property_value(r.get()));
  }

  xcb_atom_t Atom(const char* name) {
    Reply<xcb_intern_atom_reply_t> r(
        xcb_intern_atom_reply(c_.get(), xcb_intern_atom(c_.get(), 0, static_cast<uint16_t>(strlen(name)), name), nullptr),
        &std::free);
    // only_if_exists is 0, so the atom is created if missing; on failure XCB_ATOM_NONE is
    // returned.
    return r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
  }

  std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> c_;
  xcb_window_t root_ = XCB_WINDOW_NONE;
};

// A program directory with the organizer and a small store template; each
// Start() is one more organizer process in it. Directories whose organizers
// run at the same time need hotkeys of different letters.
class ProgramDir {
 public:
  explicit ProgramDir(char hotkeyLetter = 'Z') {
    QDir(dir_.path()).mkpath(QStringLiteral("Files"));
    QFile::copy(QStringLiteral(ORGANIZER_PATH), Exe());
    StoreContent content;
    content.categories = {"工作"};
    content.sections = {{"工作", "网站", 1}};
    // ok_ stays false if either writing the store or adding the hotkey fails, and the tests check
    // Ok() before starting anything.
    ok_ = WriteStore(File(QStringLiteral("kv.bak")).toStdString(), content) && AddTestHotkey(Path(), hotkeyLetter);
  }
  // Organizers still running are killed so that none outlives the test and blocks the next test's
  // directory or hotkey.
  ~ProgramDir() {
    for (auto& p : processes_) {
      if (p->state() == QProcess::NotRunning) continue;
      p->kill();
      p->waitForFinished(5000);
    }
  }

  bool Ok() const { return ok_; }
  QString Path() const { return dir_.path(); }
  QString Exe() const { return dir_.path() + QStringLiteral("/organizer"); }
  QString File(const QString& name) const { return dir_.path() + QStringLiteral("/Files/") + name; }

  QProcess& Start() {
    // The processes are held through unique_ptr so the references handed out stay valid when the
    // vector grows.
    auto& p = *processes_.emplace_back(std::make_unique<QProcess>());
    p.setWorkingDirectory(dir_.path());
    // The organizer's stderr goes straight to the test's output, while stdout stays captured.
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(Exe(), {});
    p.waitForStarted();
    return p;
  }

 private:
  QTemporaryDir dir_;
  bool ok_ = false;
  std::vector<std::unique_ptr<QProcess>> processes_;
};

// Waits for the organizer of process p to map its main window.
std::optional<xcb_window_t> WaitForMainWindow(Screen& screen, const QProcess& p) {
  QElapsedTimer t;
  t.start();
  // The loop also ends when the process exits, so a start that hands over and ends gives nullopt
  // without waiting the full bound.
  while (t.elapsed() < kStartBoundMs && p.state() == QProcess::Running) {
    if (const auto w = screen.MainWindowOf(p.processId()); w && screen.IsViewable(*w)) return w;
    QTest::qWait(100);
  }
  return std::nullopt;
}

// A later start in the same directory ends by itself with exit code 0.
bool EndsWithZero(QProcess& p) {
  // A process that has already ended is judged at once; otherwise it must end within the bound.
  if (p.state() != QProcess::NotRunning && !p.waitForFinished(kStartBoundMs)) return false;
  return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

}  // namespace

class SingleInstanceProcessTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) QSKIP("needs an X server");
    QVERIFY(screen_.Ok());
    // The organizers started here and this test share a runtime folder of their own.
    QVERIFY(runtime_.isValid());
    // Set in this test's own environment before any organizer starts, so every QProcess started
    // later inherits it and all organizers of the run share this runtime folder.
    qputenv("XDG_RUNTIME_DIR", runtime_.path().toLocal8Bit());
  }

  void secondStartShowsTheRunningWindowAndEnds() {
    ProgramDir program;
    QVERIFY(program.Ok());
    QProcess& first = program.Start();
    const auto window = WaitForMainWindow(screen_, first);
    QVERIFY2(window, "the first organizer's window did not appear");

    // Minimised and covered by another window.
    const xcb_window_t cover = screen_.Cover(*window);
    // The cover is raised and focused before iconifying, so the main window starts out hidden,
    // below the cover and without focus.
    screen_.RaiseAndFocus(cover);
    screen_.Iconify(*window);
    QTRY_VERIFY(!screen_.IsViewable(*window));

    QProcess& second = program.Start();
    // The second start must hand over and end by itself with code 0.
    QVERIFY(EndsWithZero(second));
    // The running organizer has to map itself again, come above the cover and take the focus.
    QTRY_VERIFY_WITH_TIMEOUT(screen_.IsViewable(*window), 10000);
    QTRY_VERIFY(screen_.IsAbove(*window, cover));
    QTRY_COMPARE(screen_.Focus(), *window);
    QCOMPARE(screen_.CountMainWindows(), 1);

    // Covered again: every later start brings it back to the top.
    screen_.RaiseAndFocus(cover);
    // No polling is needed here because RaiseAndFocus already synced with the server.
    QVERIFY(screen_.IsAbove(cover, *window));
    QProcess& third = program.Start();
    QVERIFY(EndsWithZero(third));
    QTRY_VERIFY_WITH_TIMEOUT(screen_.IsAbove(*window, cover), 10000);
    // The hand-overs must not have ended the first organizer.
    QCOMPARE(first.state(), QProcess::Running);
    screen_.Destroy(cover);
  }

  void lockOfAKilledOrganizerDoesNotBlockTheNextStart() {
    ProgramDir program;
    QVERIFY(program.Ok());
    QProcess& first = program.Start();
    QVERIFY(WaitForMainWindow(screen_, first));
    // The kill leaves its lock and socket behind, as the next two checks confirm, so the next
    // start meets stale files.
    first.kill();  // SIGKILL: no cleanup runs
    QVERIFY(first.waitForFinished(5000));
    QVERIFY(QFile::exists(SingleInstance::LockPath(program.Path())));
    QVERIFY(QFileInfo::exists(SingleInstance::SocketPath(program.Path())));

    QProcess& next = program.Start();
    QVERIFY2(WaitForMainWindow(screen_, next), "a start after the kill did not show its window");
    // It took the hand-over over as well.
    QProcess& later = program.Start();
    QVERIFY(EndsWithZero(later));
    QCOMPARE(next.state(), QProcess::Running);
  }

  void simultaneousStartsLeaveExactlyOne() {
    ProgramDir program;
    QVERIFY(program.Ok());
    std::vector<QProcess*> starts;
    // All three are started back to back, before any window exists.
    for (int i = 0; i < 3; ++i) starts.push_back(&program.Start());

    QProcess* survivor = nullptr;
    QElapsedTimer t;
    t.start();
    while (!survivor && t.elapsed() < kStartBoundMs) {
      for (QProcess* p : starts)
        if (const auto w = screen_.MainWindowOf(p->processId()); w && screen_.IsViewable(*w)) survivor = p;
      QTest::qWait(100);
    }
    QVERIFY2(survivor, "no organizer showed its window");
    for (QProcess* p : starts)
      if (p != survivor) QVERIFY(EndsWithZero(*p));
    QCOMPARE(survivor->state(), QProcess::Running);
    QCOMPARE(screen_.CountMainWindows(), 1);
  }

  void differentProgramDirectoriesBothRun() {
    ProgramDir one('Z');
    // Different hotkey letters, because both organizers run at the same time.
    ProgramDir other('Y');
    QVERIFY(one.Ok() && other.Ok());
    QProcess& a = one.Start();
    QProcess& b = other.Start();
    QVERIFY(WaitForMainWindow(screen_, a));
    QVERIFY(WaitForMainWindow(screen_, b));
    QCOMPARE(a.state(), QProcess::Running);
    QCOMPARE(b.state(), QProcess::Running);
    // The count covers the whole screen, so it relies on earlier tests' organizers having been
    // killed by their ProgramDir.
    QCOMPARE(screen_.CountMainWindows(), 2);
  }

 private:
  // The connection is made when the test object is built, before initTestCase checks it.
  Screen screen_;
  QTemporaryDir runtime_;
};

QTEST_MAIN(SingleInstanceProcessTest)
#include "test_single_instance_process.moc"
