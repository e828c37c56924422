// A small window that starts a drag of the given files (or URLs) when the
// left button is pressed on it, as a file manager does, so tests can drop
// real files through the X server's drag and drop protocol:
//   marvolt_drag_source [--at X,Y] PATH_OR_URL...
// The window is titled "marvolt drag source". After the drag it prints the
// action the target took ("copy", "link", "move" or "ignored") and ends five
// seconds later; the exit code is 0 when the target took the drop.
#include <QApplication>
#include <QDrag>
#include <QFileInfo>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <cstdio>

namespace {

const char* ActionName(Qt::DropAction action) {
  switch (action) {
    case Qt::CopyAction: return "copy";
    case Qt::LinkAction: return "link";
    case Qt::MoveAction: return "move";
    default: return "ignored";
  }
}

class DragSource : public QWidget {
 public:
  explicit DragSource(QList<QUrl> urls) : urls_(std::move(urls)) {
    setWindowTitle(QStringLiteral("marvolt drag source"));
    setFixedSize(160, 100);
  }

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton || started_) return;
    started_ = true;
    auto* drag = new QDrag(this);  // owned by this window
    auto* data = new QMimeData;    // owned by the drag
    data->setUrls(urls_);
    drag->setMimeData(data);
    const Qt::DropAction taken = drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::CopyAction);
    std::printf("%s\n", ActionName(taken));
    std::fflush(stdout);
    // The drag ends when the drop is sent; the target asks for the data
    // only then, so the window stays a while to answer it.
    const int code = taken == Qt::IgnoreAction ? 1 : 0;
    QTimer::singleShot(5000, qApp, [code] { QApplication::exit(code); });
  }

 private:
  QList<QUrl> urls_;
  bool started_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QStringList args = QApplication::arguments().mid(1);
  QPoint at(700, 100);
  if (args.size() >= 2 && args.first() == QLatin1String("--at")) {
    const QStringList xy = args.at(1).split(QLatin1Char(','));
    if (xy.size() == 2) at = QPoint(xy[0].toInt(), xy[1].toInt());
    args = args.mid(2);
  }
  if (args.isEmpty()) {
    std::fprintf(stderr, "usage: marvolt_drag_source [--at X,Y] PATH_OR_URL...\n");
    return 2;
  }
  QList<QUrl> urls;
  for (const QString& arg : args) {
    urls.append(arg.contains(QLatin1String("://")) ? QUrl(arg) : QUrl::fromLocalFile(QFileInfo(arg).absoluteFilePath()));
  }
  DragSource window(urls);
  window.move(at);
  window.show();
  return QApplication::exec();
}
