/*
 * Shows a frameless tooltip window shaped as a rounded body plus a triangular stem whose tip
 * touches a screen point, holding a rich-text label and an optional standard icon. ShowAt sets the
 * text and icon, measures the layout with even margins, chooses whether the body hangs below or
 * above the point, places the window, then masks it to Outline(). paintEvent fills and strokes
 * that same Outline, so both depend on the stemUp_ and stemTip_ that ShowAt last set. The colour
 * setters rebuild the label from markup_, so link colours follow the text colour. Event filters on
 * the owner and on the label close the bubble.
 */
#include "widgets/balloon_tip.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QTextDocument>
#include <algorithm>

namespace marvolt::widgets {
namespace {

constexpr int kStemHeight = 14;
constexpr int kStemWidth = 14;
constexpr int kStemInset = 22;  // from the body's left edge to the tip
constexpr int kRadius = 7;
constexpr int kPadding = 9;
constexpr int kMinimumTextWidth = 150;

}  // namespace

// The low byte is red: 0x00336699 gives red 0x99, green 0x66 and blue 0x33.
QColor FromColorRef(std::uint32_t colorref) {
  return QColor(int(colorref & 0xFF), int((colorref >> 8) & 0xFF), int((colorref >> 16) & 0xFF));
}

QString BalloonRichText(const QString& markup, const QColor& linkColour) {
  // Qt's rich text draws a rule in its block's background colour.
  static const QRegularExpression rule(QStringLiteral(R"(<hr\s+color\s*=\s*["']?([#\w]+)["']?\s*/?>)"),
                                       QRegularExpression::CaseInsensitiveOption);
  // A link gets the application palette's link colour when the text is
  // read, whatever the label's palette says; its own style wins.
  static const QRegularExpression link(QStringLiteral(R"(<a\s)"), QRegularExpression::CaseInsensitiveOption);
  QString text = markup;
  // The captured colour keeps its form, so <hr color="#f00"> becomes <hr
  // style="background-color:#f00">.
  text.replace(rule, QStringLiteral(R"(<hr style="background-color:\1">)"));
  text.replace(link, QStringLiteral(R"(<a style="color:%1" )").arg(linkColour.name()));
  return text;
}

BalloonTip::BalloonTip(QWidget* owner)
    : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint),
      iconLabel_(new QLabel(this)),
      label_(new QLabel(this)) {
  // Showing the bubble leaves the owner window active and focused.
  setAttribute(Qt::WA_ShowWithoutActivating);
  setCursor(Qt::PointingHandCursor);
  label_->setTextFormat(Qt::RichText);
  label_->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
  // The label only emits linkActivated, so a link reaches callers only through LinkClicked.
  label_->setOpenExternalLinks(false);
  label_->setMinimumWidth(kMinimumTextWidth);
  label_->installEventFilter(this);
  iconLabel_->hide();
  auto* layout = new QHBoxLayout(this);
  layout->setSpacing(6);
  layout->addWidget(iconLabel_, 0, Qt::AlignTop);
  layout->addWidget(label_, 1);
  // The bubble hides before it emits, so receivers already see it closed.
  connect(label_, &QLabel::linkActivated, this, [this](const QString& href) {
    hide();
    emit LinkClicked(href);
  });
  // eventFilter compares against parent(), which is this owner, to close on its Hide.
  if (owner) owner->installEventFilter(this);
  ApplyColours();
}

void BalloonTip::SetTextColour(std::uint32_t colorref) {
  text_ = FromColorRef(colorref);
  ApplyColours();
}

void BalloonTip::SetBackColour(std::uint32_t colorref) {
  back_ = FromColorRef(colorref);
  ApplyColours();
}

void BalloonTip::ApplyColours() {
  QPalette palette = label_->palette();
  palette.setColor(QPalette::WindowText, text_);
  palette.setColor(QPalette::Text, text_);
  palette.setColor(QPalette::Link, text_);
  palette.setColor(QPalette::LinkVisited, text_);
  label_->setPalette(palette);
  // Re-renders the shown markup so the inline link colour tracks the new text colour; before the
  // first ShowAt there is nothing to redo.
  if (!markup_.isEmpty()) label_->setText(BalloonRichText(markup_, text_));
  update();
}

// The label holds the rewritten rich text, so the styles added by BalloonRichText are dropped here
// along with the tags.
QString BalloonTip::PlainText() const {
  QTextDocument document;
  document.setHtml(label_->text());
  return document.toPlainText();
}

void BalloonTip::ShowAt(const QPoint& screenPoint, const QString& markup, int icon) {
  markup_ = markup;
  icon_ = icon;
  label_->setText(BalloonRichText(markup, text_));
  QStyle::StandardPixmap sign = QStyle::SP_MessageBoxInformation;
  if (icon == kWarningIcon) sign = QStyle::SP_MessageBoxWarning;
  if (icon == kErrorIcon) sign = QStyle::SP_MessageBoxCritical;
  // Values outside 1..3, such as kNoIcon, hide the icon; for 1 the information sign picked above
  // stays.
  if (icon >= kInfoIcon && icon <= kErrorIcon) {
    iconLabel_->setPixmap(style()->standardIcon(sign).pixmap(16, 16));
    iconLabel_->show();
  } else {
    iconLabel_->hide();
  }

  // The body's size first, then where it fits.
  layout()->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
  const QSize body = layout()->sizeHint();
  const QScreen* screen = QGuiApplication::screenAt(screenPoint);
  if (!screen) screen = QGuiApplication::primaryScreen();
  // With no screen at all, the area is a body-sized rectangle at the point, so the placement still
  // computes.
  const QRect area = screen ? screen->availableGeometry() : QRect(screenPoint, body);
  // The body goes below when body plus stem fit there, and also when they do not fit above either.
  // Example: point y 1000, body 100, area 0..1079: 1114 > 1080 and 886 >= 0, so the body goes
  // above.
  stemUp_ = screenPoint.y() + kStemHeight + body.height() <= area.bottom() + 1 ||
            screenPoint.y() - kStemHeight - body.height() < area.top();
  int left = screenPoint.x() - kStemInset;
  // The right clamp runs first, so a body wider than the area starts at the area's left edge.
  left = std::max(area.left(), std::min(left, area.right() + 1 - body.width()));
  // The stem stays on the body, away from the rounded corners.
  const int tipX = std::clamp(screenPoint.x() - left, kRadius + 2, std::max(kRadius + 2, body.width() - kRadius - 2));
  left = screenPoint.x() - tipX;
  const int height = body.height() + kStemHeight;
  if (stemUp_) {
    // Only the stem side gains the extra margin, so the text keeps its place inside the body.
    layout()->setContentsMargins(kPadding, kPadding + kStemHeight, kPadding, kPadding);
    setGeometry(left, screenPoint.y(), body.width(), height);
    stemTip_ = QPoint(tipX, 0);
  } else {
    layout()->setContentsMargins(kPadding, kPadding, kPadding, kPadding + kStemHeight);
    setGeometry(left, screenPoint.y() - height + 1, body.width(), height);
    stemTip_ = QPoint(tipX, height - 1);
  }
  // The mask is rebuilt on each show because the size and the stem side change.
  setMask(QRegion(Outline().toFillPolygon().toPolygon()));
  show();
  raise();
  update();
}

QPainterPath BalloonTip::Outline() const {
  const int w = width();
  const int h = height();
  const QRectF body = stemUp_ ? QRectF(0, kStemHeight, w, h - kStemHeight) : QRectF(0, 0, w, h - kStemHeight);
  QPainterPath path;
  path.addRoundedRect(body, kRadius, kRadius);
  QPainterPath stem;
  const qreal x = stemTip_.x();
  // The stem leans to the right, as a speech bubble's does.
  if (stemUp_) {
    stem.moveTo(x, 0);
    // The stem reaches one pixel into the body so that the united path has no seam.
    stem.lineTo(x + kStemWidth, kStemHeight + 1);
    stem.lineTo(x, kStemHeight + 1);
  } else {
    stem.moveTo(x, h);
    stem.lineTo(x + kStemWidth, h - kStemHeight - 1);
    stem.lineTo(x, h - kStemHeight - 1);
  }
  stem.closeSubpath();
  // Uniting the shapes gives one outline, so the stroke draws no line between stem and body.
  return path.united(stem);
}

void BalloonTip::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QPainterPath outline = Outline();
  painter.fillPath(outline, back_);
  // The mask cuts the outer half of the line away.
  painter.setPen(QPen(text_, 2));
  painter.drawPath(outline);
}

void BalloonTip::mouseReleaseEvent(QMouseEvent* event) {
  // Accepting keeps the release from reaching the owner.
  event->accept();
  hide();
}

bool BalloonTip::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parent() && event->type() == QEvent::Hide) hide();
  // A click on the text outside the link closes the bubble too; the label
  // reports a link during this release, so the close waits for it.
  if (watched == label_ && event->type() == QEvent::MouseButtonRelease) {
    // Queued, the label first finishes its release and may emit linkActivated, which hides the
    // bubble and reports the link; the later hide then changes nothing. The event still reaches
    // the label.
    QMetaObject::invokeMethod(this, &QWidget::hide, Qt::QueuedConnection);
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace marvolt::widgets
