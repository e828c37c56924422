#pragma once
// A notice bubble: a small window with a stem whose tip touches a point on
// the screen, showing simple markup ("<br>", "<hr color=...>", "<a href=...>",
// an unclosed link running to the end). A click anywhere on it closes it; a
// click on the link reports the link first.
#include <QColor>
#include <QString>
#include <QWidget>
#include <cstdint>

class QLabel;
class QPainterPath;

namespace marvolt::widgets {

// A COLORREF value (0x00BBGGRR) as a colour.
QColor FromColorRef(std::uint32_t colorref);

// The bubble's markup as Qt rich text: a rule keeps its colour, links take
// linkColour.
QString BalloonRichText(const QString& markup, const QColor& linkColour);

class BalloonTip : public QWidget {
  Q_OBJECT
 public:
  // Icons: kNoIcon or the information, warning and error signs.
  static constexpr int kNoIcon = -1;
  static constexpr int kInfoIcon = 1;
  static constexpr int kWarningIcon = 2;
  static constexpr int kErrorIcon = 3;

  // owner: the window the bubble belongs to; it closes when the owner hides.
  explicit BalloonTip(QWidget* owner);

  // COLORREF values.
  void SetTextColour(std::uint32_t colorref);
  void SetBackColour(std::uint32_t colorref);
  QColor TextColour() const { return text_; }
  QColor BackColour() const { return back_; }

  // Shows the bubble with the tip of its stem at screenPoint: below the
  // point, or above it where the screen ends too soon.
  void ShowAt(const QPoint& screenPoint, const QString& markup, int icon = kNoIcon);

  QString Markup() const { return markup_; }
  int Icon() const { return icon_; }
  // Where the stem's tip is, in screen coordinates.
  QPoint StemTip() const { return geometry().topLeft() + stemTip_; }
  // The shown text without markup.
  QString PlainText() const;

 signals:
  void LinkClicked(const QString& href);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPainterPath Outline() const;
  void ApplyColours();

  QLabel* iconLabel_;
  QLabel* label_;
  QString markup_;
  int icon_ = kNoIcon;
  QColor text_{Qt::black};
  QColor back_{255, 255, 225};
  QPoint stemTip_;       // in the bubble's own coordinates
  bool stemUp_ = true;   // the body hangs below the point
};

}  // namespace marvolt::widgets
