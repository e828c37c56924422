/*
 * A modal form for a page's title, address and note that works on a PendingPage shared with the
 * caller. The constructor clears confirmed and Fill copies stored or captured values in. The
 * button writes the fields back, sets confirmed and accepts. Dragging the marker feeds pointer
 * positions to a single-shot timer, whose timeout asks the picker about the window under the
 * pointer and fills the fields. On release, a final pick runs if one is pending, and a web address
 * on the clipboard takes the address field.
 */
#include "organize/add_page_window.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "organize/page_address.h"
#include "organize/pending_page.h"
#include "organize/qt_questions.h"
#include "platform/page_picker.h"
#include "widgets/page_marker.h"
#include "widgets/placed_control.h"

namespace marvolt {
namespace {

constexpr int kPickIntervalMs = 100;

QLabel* PlaceLabel(QWidget* parent, const char* name, const QRect& place, const QString& text) {
  QLabel* label = Place<QLabel>(parent, name, place);
  label->setText(text);
  label->setWordWrap(true);
  return label;
}

}  // namespace

AddPageWindow::AddPageWindow(PendingPage& page, platform::PagePicker& picker, QWidget* parent)
    : QDialog(parent, DialogWindowFlags() | Qt::WindowStaysOnTopHint), page_(page), picker_(picker) {
  setObjectName(QStringLiteral("添加网页"));
  setWindowTitle(QStringLiteral("添加网页"));
  setFixedSize(kWidth, kHeight);
  BuildForm();
  // Cleared first so that closing the window any way other than the button leaves the page
  // unconfirmed.
  page_.confirmed = false;
  Fill();
  pickTimer_.setSingleShot(true);
  pickTimer_.setInterval(kPickIntervalMs);
  connect(&pickTimer_, &QTimer::timeout, this, &AddPageWindow::PickUnderPointer);
}

// Each showing ends with editing cleared, confirmed or not, so the next window is an add unless
// the caller sets editing again.
AddPageWindow::~AddPageWindow() { page_.editing = false; }

void AddPageWindow::BuildForm() {
  图片框1 = Place<widgets::PageMarker>(this, "图片框1", QRect(32, 40, 34, 34));
  PlaceLabel(this, "标签3", QRect(96, 48, 256, 32),
             QStringLiteral("使用说明：在左边蓝鲸图标处按下鼠标左键，拖放至要添加的网页放开鼠标。仅对IE有效"));
  PlaceLabel(this, "标签1", QRect(32, 112, 64, 48), QStringLiteral("标题"));
  编辑框1 = Place<QLineEdit>(this, "编辑框1", QRect(112, 104, 240, 48));
  PlaceLabel(this, "标签2", QRect(32, 208, 56, 40), QStringLiteral("网址"));
  编辑框_网址 = Place<QLineEdit>(this, "编辑框_网址", QRect(112, 200, 240, 48));
  PlaceLabel(this, "标签4", QRect(24, 296, 56, 40), QStringLiteral("备注"));
  编辑框备注 = Place<QPlainTextEdit>(this, "编辑框备注", QRect(112, 280, 248, 144));
  // One ideographic space, the same placeholder OnButton stores for an emptied note.
  编辑框备注->setPlainText(QStringLiteral("\u3000"));
  按钮1 = Place<QPushButton>(this, "按钮1", QRect(376, 272, 72, 32));
  按钮1->setText(QStringLiteral("添加"));
  connect(按钮1, &QPushButton::clicked, this, &AddPageWindow::OnButton);
  // Only the latest position is kept, and a running timer is not restarted: a pick comes 100 ms
  // after the first move of a burst, at the position current then.
  connect(图片框1, &widgets::PageMarker::DraggedOver, this, [this](const QPoint& globalPos) {
    lastPointer_ = globalPos;
    if (!pickTimer_.isActive()) pickTimer_.start();
  });
  connect(图片框1, &widgets::PageMarker::Released, this, [this](const QPoint&) { OnMarkerReleased(); });
}

void AddPageWindow::Fill() {
  if (page_.editing) {
    编辑框1->setText(page_.title);
    编辑框_网址->setText(page_.address);
    编辑框备注->setPlainText(page_.note);
    按钮1->setText(QStringLiteral("修改"));
  }
  // When both flags are set, the captured title and address replace the stored ones, while the
  // stored note and the 修改 caption stay.
  if (page_.shownByCapture) {
    编辑框1->setText(page_.title);
    编辑框_网址->setText(page_.address);
  }
}

void AddPageWindow::OnButton() {
  const QString address = 编辑框_网址->text();
  page_.title = 编辑框1->text();
  // Only a new address goes through WithScheme; an edited one is kept as typed.
  page_.address = page_.editing ? address : WithScheme(address);
  page_.note = 编辑框备注->toPlainText();
  // A confirmed page never has an empty note.
  if (page_.note.isEmpty()) page_.note = QStringLiteral("\u3000");
  page_.confirmed = true;
  accept();
}

void AddPageWindow::PickUnderPointer() {
  // A timeout that arrives after the drag has ended does nothing.
  if (图片框1->Dragging()) PickAt(lastPointer_);
}

void AddPageWindow::PickAt(const QPoint& globalPos) {
  const platform::PickedWindow picked = picker_.PickAt(globalPos);
  // A plain window gives only a title, a page gives title and address, and Ignored leaves both
  // fields as they are.
  switch (picked.kind) {
    case platform::PickedWindow::Kind::Ignored:
      break;
    case platform::PickedWindow::Kind::Window:
      编辑框1->setText(picked.title);
      break;
    case platform::PickedWindow::Kind::Page:
      编辑框_网址->setText(picked.address);
      编辑框1->setText(picked.title);
      break;
  }
}

void AddPageWindow::OnMarkerReleased() {
  // The last move may not have been looked at yet.
  if (pickTimer_.isActive()) {
    pickTimer_.stop();
    PickAt(lastPointer_);
  }
  // Read after the last pick, so a web address on the clipboard overrides the picked address.
  const QString clipboard = QGuiApplication::clipboard()->text();
  if (IsWebAddressText(clipboard)) 编辑框_网址->setText(clipboard);
}

void RunAddPageWindow(PendingPage& page, platform::PagePicker& picker, QWidget* parent) {
  // exec returns after the window is accepted or closed; the destructor then clears editing before
  // the caller reads the page.
  AddPageWindow window(page, picker, parent);
  window.exec();
}

}  // namespace marvolt
