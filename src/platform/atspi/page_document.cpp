// AT-SPI first: glib's headers use names that Qt defines as macros.
#include <atspi/atspi.h>
#include <dbus/dbus.h>

#include "platform/atspi/page_document.h"

#include <algorithm>
#include <future>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace marvolt::platform::atspi {
namespace {

using Clock = std::chrono::steady_clock;

struct GObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
template <typename T>
using GRef = std::unique_ptr<T, GObjectUnref>;

struct HashUnref {
  void operator()(GHashTable* table) const { g_hash_table_unref(table); }
};
using Hash = std::unique_ptr<GHashTable, HashUnref>;

struct ArrayUnref {
  void operator()(GArray* array) const { g_array_unref(array); }
};
using Array = std::unique_ptr<GArray, ArrayUnref>;

struct MessageUnref {
  void operator()(DBusMessage* message) const { dbus_message_unref(message); }
};
using Message = std::unique_ptr<DBusMessage, MessageUnref>;

// The error a call leaves behind; freed with the scope.
class Failure {
 public:
  Failure() = default;
  Failure(const Failure&) = delete;
  Failure& operator=(const Failure&) = delete;
  ~Failure() {
    if (error_) g_error_free(error_);
  }
  GError** Out() { return &error_; }

 private:
  GError* error_ = nullptr;
};

QString TakeText(gchar* text) {
  QString result = QString::fromUtf8(text);
  g_free(text);
  return result;
}

// The time left before the deadline, handed to every call as its time-out.
class Budget {
 public:
  explicit Budget(Clock::time_point deadline) : deadline_(deadline) {}
  // False when nothing is left; else the next call may take what is. Over
  // an application's direct connection the library's wait loop can run a
  // second full time-out when the first ends on the millisecond, so such a
  // call gets half.
  bool Arm(bool direct) {
    int left = LeftMs();
    if (left <= 0) return false;
    if (direct) left = (left + 1) / 2;
    atspi_set_timeout(left, 0);  // 0: no longer grace for newly seen applications
    callEnd_ = Clock::now() + std::chrono::milliseconds(left);
    return true;
  }
  int LeftMs() const {
    return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(deadline_ - Clock::now()).count());
  }
  // Whether the last armed call used up its time-out (the library does not
  // always say that a call failed for want of an answer).
  bool CallTimedOut() const { return Clock::now() >= callEnd_; }

 private:
  Clock::time_point deadline_;
  Clock::time_point callEnd_;
};

// The library subscribes to every object event of every application; it
// needs them only for a cache we do not use (without its own event loop it
// asks the applications each time). Dropping them keeps the organizer from
// waking for each change in a browser.
void DropEventSubscriptions(DBusConnection* bus) {
  static const char* const kRules[] = {
      "type='signal',interface='org.a11y.atspi.Cache',member='AddAccessible'",
      "type='signal',interface='org.a11y.atspi.Cache',member='RemoveAccessible'",
      "type='signal',interface='org.a11y.atspi.Event.Object',member='ChildrenChanged'",
      "type='signal',interface='org.a11y.atspi.Event.Object',member='PropertyChange'",
      "type='signal',interface='org.a11y.atspi.Event.Object',member='StateChanged'",
  };
  for (const char* rule : kRules) dbus_bus_remove_match(bus, rule, nullptr);  // no reply awaited
}

// The library's one connection, made once per process on a thread of its
// own: finding and joining the bus can block for the bus library's default
// time-out (25 s) when the session or accessibility bus hangs. That thread is
// left to finish or hang on its own; nothing waits for it beyond a deadline.
std::shared_future<DBusConnection*> BusJoined() {
  static const std::shared_future<DBusConnection*> joined = [] {
    std::promise<DBusConnection*> promise;
    std::shared_future<DBusConnection*> future = promise.get_future().share();
    std::thread([promise = std::move(promise)]() mutable {
      DBusConnection* bus = nullptr;
      if (atspi_init() == 0) {
        bus = atspi_get_a11y_bus();
        if (bus) DropEventSubscriptions(bus);
      }
      promise.set_value(bus);
    }).detach();
    return future;
  }();
  return joined;
}

// The bus once joined; nothing while joining goes on. Only the first
// question waits for it: a bus that hangs costs one time-out, not one each.
DBusConnection* Bus(Clock::time_point deadline) {
  static bool waitedInVain = false;  // questions come from the UI thread only
  const std::shared_future<DBusConnection*> joined = BusJoined();
  const std::future_status status =
      waitedInVain ? joined.wait_for(std::chrono::seconds(0)) : joined.wait_until(deadline);
  if (status != std::future_status::ready) {
    waitedInVain = true;
    return nullptr;
  }
  return joined.get();
}

// Enough for pages shown side by side and a few frames inside them; the
// search in the browser stops there instead of walking the whole page.
constexpr gint kMostDocuments = 4;

// One search through the applications on the bus, within one budget. A
// call that is not answered in its time-out marks the whole search as
// unanswered.
class Search {
 public:
  Search(DBusConnection* bus, std::map<std::string, uint32_t>& pids, Clock::time_point deadline)
      : bus_(bus), pids_(pids), budget_(deadline) {}

  bool TimedOut() const { return timedOut_; }

  // The application of a process among those the registry lists.
  GRef<AtspiAccessible> ApplicationOf(uint32_t pid) {
    if (!Arm()) return nullptr;
    GRef<AtspiAccessible> desktop(atspi_get_desktop(0));
    if (!Answered(desktop != nullptr) || !Arm()) return nullptr;
    Failure countFailure;
    const int count = atspi_accessible_get_child_count(desktop.get(), countFailure.Out());
    if (!Answered(count >= 0)) return nullptr;
    for (int i = 0; i < count; ++i) {
      if (!Arm()) return nullptr;
      Failure childFailure;
      GRef<AtspiAccessible> app(atspi_accessible_get_child_at_index(desktop.get(), i, childFailure.Out()));
      if (!Answered(app != nullptr)) {
        if (timedOut_) return nullptr;
        continue;
      }
      const AtspiApplication* owner = ATSPI_OBJECT(app.get())->app;
      if (!owner || !owner->bus_name) continue;
      const std::optional<uint32_t> appPid = ProcessOf(owner->bus_name);
      if (timedOut_) return nullptr;
      if (appPid == pid) return app;
    }
    return nullptr;
  }

  // The frames of an application, the one showing the window first: by its
  // title, else by the active state; then the others in their order.
  std::vector<GRef<AtspiAccessible>> FramesOf(AtspiAccessible* app, const QString& windowTitle) {
    std::vector<GRef<AtspiAccessible>> frames;
    if (!Arm(app)) return frames;
    Failure countFailure;
    const int count = atspi_accessible_get_child_count(app, countFailure.Out());
    if (!Answered(count >= 0)) return frames;
    std::optional<size_t> first;
    for (int i = 0; i < count && Arm(app); ++i) {
      Failure childFailure;
      GRef<AtspiAccessible> frame(atspi_accessible_get_child_at_index(app, i, childFailure.Out()));
      if (!Answered(frame != nullptr)) continue;
      if (!first && Arm(frame.get())) {
        Failure nameFailure;
        const QString name = TakeText(atspi_accessible_get_name(frame.get(), nameFailure.Out()));
        if (Answered() && name == windowTitle) first = frames.size();
      }
      frames.push_back(std::move(frame));
    }
    for (size_t i = 0; !first && i < frames.size() && Arm(frames[i].get()); ++i) {
      GRef<AtspiStateSet> states(atspi_accessible_get_state_set(frames[i].get()));
      if (Answered(states != nullptr) && atspi_state_set_contains(states.get(), ATSPI_STATE_ACTIVE)) first = i;
    }
    if (first) {
      const auto at = frames.begin() + static_cast<std::ptrdiff_t>(*first);
      std::rotate(frames.begin(), at, at + 1);
    }
    return frames;
  }

  // The shown documents of one role inside a frame, outer ones first.
  std::vector<GRef<AtspiAccessible>> DocumentsIn(AtspiAccessible* frame, AtspiRole role) {
    std::vector<GRef<AtspiAccessible>> documents;
    GRef<AtspiCollection> collection(atspi_accessible_get_collection_iface(frame));
    if (!collection || !Arm(frame)) return documents;
    GRef<AtspiStateSet> states(atspi_state_set_new(nullptr));
    atspi_state_set_add(states.get(), ATSPI_STATE_SHOWING);
    Array roles(g_array_new(FALSE, FALSE, sizeof(AtspiRole)));
    g_array_append_val(roles.get(), role);
    // An empty table rather than none: the library walks it unchecked.
    Hash attributes(g_hash_table_new(g_str_hash, g_str_equal));
    GRef<AtspiMatchRule> rule(atspi_match_rule_new(states.get(), ATSPI_Collection_MATCH_ALL, attributes.get(),
                                                   ATSPI_Collection_MATCH_ALL, roles.get(), ATSPI_Collection_MATCH_ANY,
                                                   nullptr, ATSPI_Collection_MATCH_ALL, FALSE));
    Failure failure;
    Array matches(atspi_collection_get_matches(collection.get(), rule.get(), ATSPI_Collection_SORT_ORDER_CANONICAL,
                                               kMostDocuments, TRUE, failure.Out()));
    if (!Answered(matches != nullptr)) return documents;
    for (guint i = 0; i < matches->len; ++i) documents.emplace_back(g_array_index(matches.get(), AtspiAccessible*, i));
    return documents;
  }

  // Of several documents, the first that holds the point; else the first.
  AtspiAccessible* DocumentAt(const std::vector<GRef<AtspiAccessible>>& documents, const QPoint& screenPos) {
    if (documents.size() == 1) return documents.front().get();
    for (const auto& document : documents) {
      GRef<AtspiComponent> component(atspi_accessible_get_component_iface(document.get()));
      if (!component || !Arm(document.get())) continue;
      Failure failure;
      const bool holds = atspi_component_contains(component.get(), screenPos.x(), screenPos.y(),
                                                  ATSPI_COORD_TYPE_SCREEN, failure.Out());
      if (Answered(holds)) return document.get();
    }
    return documents.front().get();
  }

  // A document's title and address; nothing when it did not answer.
  std::optional<DocumentAnswer> Read(AtspiAccessible* document) {
    if (!Arm(document)) return std::nullopt;
    Failure nameFailure;
    DocumentAnswer answer;
    answer.kind = DocumentAnswer::Kind::Document;
    answer.title = TakeText(atspi_accessible_get_name(document, nameFailure.Out()));
    if (!Answered()) return std::nullopt;
    if (!Arm(document)) return std::nullopt;
    Failure attributesFailure;
    Hash attributes(atspi_document_get_document_attributes(ATSPI_DOCUMENT(document), attributesFailure.Out()));
    if (!Answered(attributes != nullptr)) return std::nullopt;
    // Chromium names the address "URI", Firefox "DocURL".
    for (const char* key : {"URI", "DocURL"}) {
      if (answer.address.isEmpty()) {
        answer.address = QString::fromUtf8(static_cast<const char*>(g_hash_table_lookup(attributes.get(), key)));
      }
    }
    return answer;
  }

 private:
  // Hands what is left of the budget to the next call (on asked, or on the
  // registry) as its time-out.
  bool Arm(AtspiAccessible* asked = nullptr) {
    const AtspiApplication* owner = asked ? ATSPI_OBJECT(asked)->app : nullptr;
    if (!timedOut_) timedOut_ = !budget_.Arm(owner && owner->bus != bus_);
    return !timedOut_;
  }
  // Whether a call answered: it gave a result within its time-out. Some
  // calls give an empty text for no answer, so the clock decides.
  bool Answered(bool ok = true) {
    if (budget_.CallTimedOut()) timedOut_ = true;
    return ok && !timedOut_;
  }

  // The process behind a bus name, asked of the bus itself; a name is never
  // given to another connection, so the answer is kept.
  std::optional<uint32_t> ProcessOf(const char* busName) {
    if (const auto it = pids_.find(busName); it != pids_.end()) return it->second;
    if (!Arm()) return std::nullopt;
    const int left = std::max(budget_.LeftMs(), 1);
    Message question(dbus_message_new_method_call("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                  "org.freedesktop.DBus", "GetConnectionUnixProcessID"));
    if (!question || !dbus_message_append_args(question.get(), DBUS_TYPE_STRING, &busName, DBUS_TYPE_INVALID)) {
      return std::nullopt;
    }
    DBusError error;
    dbus_error_init(&error);
    Message answer(dbus_connection_send_with_reply_and_block(bus_, question.get(), left, &error));
    dbus_error_free(&error);
    dbus_uint32_t pid = 0;
    if (!Answered(answer && dbus_message_get_args(answer.get(), nullptr, DBUS_TYPE_UINT32, &pid, DBUS_TYPE_INVALID))) {
      return std::nullopt;
    }
    pids_.emplace(busName, pid);
    return pid;
  }

  DBusConnection* bus_;
  std::map<std::string, uint32_t>& pids_;
  Budget budget_;
  bool timedOut_ = false;
};

}  // namespace

DocumentAnswer PageDocuments::Find(uint32_t pid, const QString& windowTitle, const QPoint& screenPos,
                                   std::chrono::steady_clock::time_point deadline) {
  using Kind = DocumentAnswer::Kind;
  DBusConnection* bus = Bus(deadline);
  if (!bus) return {};
  Search search(bus, pids_, deadline);
  const GRef<AtspiAccessible> app = search.ApplicationOf(pid);
  if (search.TimedOut()) return {Kind::NoAnswer, {}, {}};
  if (!app) return {};
  for (const auto& frame : search.FramesOf(app.get(), windowTitle)) {
    auto documents = search.DocumentsIn(frame.get(), ATSPI_ROLE_DOCUMENT_WEB);
    if (documents.empty()) documents = search.DocumentsIn(frame.get(), ATSPI_ROLE_DOCUMENT_FRAME);
    if (documents.empty()) continue;
    const std::optional<DocumentAnswer> answer = search.Read(search.DocumentAt(documents, screenPos));
    // A browser keeps empty documents in windows it does not show.
    if (answer && (!answer->title.isEmpty() || !answer->address.isEmpty())) return *answer;
  }
  if (search.TimedOut()) return {Kind::NoAnswer, {}, {}};
  return {Kind::NoDocument, {}, {}};
}

}  // namespace marvolt::platform::atspi
