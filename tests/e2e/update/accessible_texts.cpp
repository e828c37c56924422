// AT-SPI first: glib's headers use names that Qt defines as macros.
#include <atspi/atspi.h>

#include "accessible_texts.h"

#include <QtTest>

#include <memory>

namespace marvolt::testing {

namespace {

// A deleter so that GRef releases the reference it holds with g_object_unref when it leaves scope.
struct GObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
template <typename T>
using GRef = std::unique_ptr<T, GObjectUnref>;

// Every call's error, freed with the scope; a failed call counts as no answer.
class Failure {
 public:
  Failure() = default;
  Failure(const Failure&) = delete;
  Failure& operator=(const Failure&) = delete;
  ~Failure() {
    if (error_) g_error_free(error_);
  }
  // Passed as a call's GError** argument; a call that fails fills error_, which the destructor
  // then frees.
  GError** Out() { return &error_; }
  bool Failed() const { return error_ != nullptr; }

 private:
  GError* error_ = nullptr;
};

// Copies a UTF-8 string handed back by AT-SPI into a QString and frees the original with g_free; a
// null text gives an empty QString.
QString TakeText(gchar* text) {
  QString result = QString::fromUtf8(text);
  g_free(text);
  return result;
}

// Bounds of one walk: the windows of the programs here are small.
constexpr int kDeepest = 16;
constexpr int kMostObjects = 2000;

// Depth-first walk that records the object's name, then its text content, then recurses into each
// child. budget is shared by the whole walk and decremented before each visit, so once it is spent
// no further children are fetched. Depth 0 is the application; objects more than 16 levels below
// it are skipped.
void Collect(AtspiAccessible* object, int depth, int& budget, QStringList& texts) {
  if (depth > kDeepest || --budget < 0) return;
  Failure nameFailure;
  const QString name = TakeText(atspi_accessible_get_name(object, nameFailure.Out()));
  if (!name.isEmpty()) texts << name;
  if (GRef<AtspiText> text{atspi_accessible_get_text_iface(object)}) {
    Failure countFailure;
    const gint count = atspi_text_get_character_count(text.get(), countFailure.Out());
    // A failed count or a count of 0 skips reading the text.
    if (!countFailure.Failed() && count > 0) {
      Failure textFailure;
      const QString content = TakeText(atspi_text_get_text(text.get(), 0, count, textFailure.Out()));
      // Text equal to the name is left out so that a label is not listed twice.
      if (!content.isEmpty() && content != name) texts << content;
    }
  }
  Failure childrenFailure;
  // The loop runs only while i is below this count and budget remains, so a count of 0 or less
  // fetches no children.
  const gint children = atspi_accessible_get_child_count(object, childrenFailure.Out());
  for (gint i = 0; i < children && budget > 0; ++i) {
    Failure childFailure;
    GRef<AtspiAccessible> child{atspi_accessible_get_child_at_index(object, i, childFailure.Out())};
    // A child that could not be fetched is skipped; its siblings are still walked.
    if (child) Collect(child.get(), depth + 1, budget, texts);
  }
}

}  // namespace

QString JoinAccessibilityBus() {
  // atspi_init gives 0 on a first start and 1 when already started, so only a larger value counts
  // as failure.
  if (atspi_init() > 1) return QStringLiteral("AT-SPI did not start");
  // Each question waits this long for a program's answer at most.
  atspi_set_timeout(3000, 0);
  if (atspi_get_a11y_bus() == nullptr) return QStringLiteral("no accessibility bus (run inside dbus-run-session)");
  // Asking the registry once starts it before any program looks for it.
  GRef<AtspiAccessible> desktop{atspi_get_desktop(0)};
  return desktop ? QString() : QStringLiteral("no accessibility registry");
}

// Looks at every application on the desktop and walks each one whose process id matches; each
// matching application gets a fresh budget of kMostObjects.
QStringList AccessibleTexts(qint64 pid) {
  QStringList texts;
  GRef<AtspiAccessible> desktop{atspi_get_desktop(0)};
  if (!desktop) return texts;
  Failure countFailure;
  const gint count = atspi_accessible_get_child_count(desktop.get(), countFailure.Out());
  for (gint i = 0; i < count; ++i) {
    Failure appFailure;
    GRef<AtspiAccessible> app{atspi_accessible_get_child_at_index(desktop.get(), i, appFailure.Out())};
    if (!app) continue;
    Failure pidFailure;
    // A failed pid read is rejected even when the value it returned happens to equal pid.
    if (qint64(atspi_accessible_get_process_id(app.get(), pidFailure.Out())) != pid || pidFailure.Failed()) continue;
    int budget = kMostObjects;
    Collect(app.get(), 0, budget, texts);
  }
  return texts;
}

// Polls AccessibleTexts until some text contains part or timeoutMs passes, with QTest::qWaitFor
// processing events between polls. seen receives the texts of the last poll, whether or not they
// matched.
bool WaitForAccessibleText(qint64 pid, const QString& part, QStringList* seen, int timeoutMs) {
  QStringList texts;
  const bool found = QTest::qWaitFor(
      [&] {
        texts = AccessibleTexts(pid);
        for (const QString& text : texts) {
          if (text.contains(part)) return true;
        }
        return false;
      },
      timeoutMs);
  if (seen) *seen = texts;
  return found;
}

}  // namespace marvolt::testing
