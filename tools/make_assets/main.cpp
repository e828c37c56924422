// Draws the images that ship beside the organizer and writes its fresh
// settings file: make_assets OUTPUT_DIR
// Produces OUTPUT_DIR/Files/w.ico, OUTPUT_DIR/Files/config.ini,
// OUTPUT_DIR/menu_exit.png, OUTPUT_DIR/s.png and OUTPUT_DIR/marvolt.png.
// make_assets --marker PNG draws the page marker, which the organizer carries
// built in rather than beside it; make_assets --program-icon PNG the
// program's icon, which it carries built in as well.
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>

#include "settings/settings_file.h"

namespace {

QImage Canvas(int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  return image;
}

// A globe with a chain link: the item icon for addresses without their own.
QImage DrawLinkIcon(int size) {
  QImage image = Canvas(size);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(size / 32.0, size / 32.0);
  QRadialGradient sea(QPointF(12, 10), 18);
  sea.setColorAt(0, QColor(0x7F, 0xC8, 0xFF));
  sea.setColorAt(1, QColor(0x1C, 0x6F, 0xC9));
  p.setPen(QPen(QColor(0x12, 0x4E, 0x96), 1.2));
  p.setBrush(sea);
  p.drawEllipse(QRectF(2, 2, 26, 26));
  p.setPen(QPen(QColor(255, 255, 255, 170), 1.0));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QRectF(9, 2, 12, 26));
  p.drawLine(QPointF(2, 15), QPointF(28, 15));
  p.drawLine(QPointF(4.5, 8.5), QPointF(25.5, 8.5));
  p.drawLine(QPointF(4.5, 21.5), QPointF(25.5, 21.5));
  // The link
  p.setPen(QPen(QColor(0x30, 0x30, 0x30), 3.2, Qt::SolidLine, Qt::RoundCap));
  p.drawArc(QRectF(15, 17, 9, 9), 45 * 16, 180 * 16);
  p.drawArc(QRectF(20, 21, 9, 9), 225 * 16, 180 * 16);
  p.setPen(QPen(QColor(0xFF, 0xC1, 0x3B), 1.8, Qt::SolidLine, Qt::RoundCap));
  p.drawArc(QRectF(15, 17, 9, 9), 45 * 16, 180 * 16);
  p.drawArc(QRectF(20, 21, 9, 9), 225 * 16, 180 * 16);
  return image;
}

// A small rounded arrow-in-square mark used beside every menu entry.
QImage DrawMenuIcon() {
  QImage image = Canvas(16);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient g(0, 0, 0, 16);
  g.setColorAt(0, QColor(0x8A, 0xD1, 0x6B));
  g.setColorAt(1, QColor(0x3E, 0x9A, 0x2E));
  p.setPen(QPen(QColor(0x2F, 0x7A, 0x22), 1));
  p.setBrush(g);
  p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 3, 3);
  p.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  QPainterPath arrow;
  arrow.moveTo(5.5, 4.5);
  arrow.lineTo(9.5, 8);
  arrow.lineTo(5.5, 11.5);
  p.drawPath(arrow);
  return image;
}

// The search button's magnifier.
QImage DrawSearchIcon() {
  QImage image = Canvas(24);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(0x3A, 0x3A, 0x3A), 3, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(15, 15), QPointF(21, 21));
  QRadialGradient lens(QPointF(8, 8), 9);
  lens.setColorAt(0, QColor(255, 255, 255, 230));
  lens.setColorAt(1, QColor(0xA9, 0xD8, 0xFF, 220));
  p.setPen(QPen(QColor(0x2D, 0x6C, 0xC0), 2.4));
  p.setBrush(lens);
  p.drawEllipse(QRectF(2.5, 2.5, 14, 14));
  return image;
}

// The page marker: a small blue whale blowing a spout. It is the pointer
// while dragged, so its middle (the hot spot) sits on the whale's body.
QImage DrawMarker() {
  QImage image = Canvas(32);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  // The spout, two jets curling outwards.
  p.setPen(QPen(QColor(0x4F, 0xB6, 0xF2), 1.6, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  QPainterPath spout;
  spout.moveTo(13, 11);
  spout.cubicTo(12.5, 7, 10, 5, 7.5, 5.5);
  spout.moveTo(13, 11);
  spout.cubicTo(13.5, 7, 16, 5, 18.5, 5.5);
  spout.moveTo(13, 11);
  spout.lineTo(13, 4);
  p.drawPath(spout);
  // Body and tail as one outline, head to the left.
  QPainterPath body;
  body.moveTo(3, 20);
  body.cubicTo(3, 13, 9, 11, 15, 11.5);
  body.cubicTo(21, 12, 24, 16, 25.5, 19);
  body.lineTo(29.5, 14.5);
  body.cubicTo(30.5, 16.5, 30, 19, 28, 20.5);
  body.cubicTo(30, 21.5, 31, 24, 30, 26);
  body.lineTo(25, 22.5);
  body.cubicTo(22, 27, 16, 28.5, 10, 27.5);
  body.cubicTo(5.5, 26.8, 3, 24, 3, 20);
  body.closeSubpath();
  QLinearGradient sea(0, 11, 0, 28);
  sea.setColorAt(0, QColor(0x3D, 0x8E, 0xE8));
  sea.setColorAt(1, QColor(0x14, 0x4F, 0xB0));
  p.setPen(QPen(QColor(0x0C, 0x33, 0x7A), 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(sea);
  p.drawPath(body);
  // The pale belly.
  QPainterPath belly;
  belly.moveTo(4.5, 22.5);
  belly.cubicTo(9, 24.5, 16, 24.5, 22.5, 22.5);
  belly.cubicTo(18, 26.5, 9, 27, 4.5, 22.5);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xCF, 0xE8, 0xFF));
  p.drawPath(belly);
  // The eye with a glint.
  p.setBrush(Qt::white);
  p.drawEllipse(QPointF(8.5, 17.5), 2.1, 2.1);
  p.setBrush(QColor(0x10, 0x18, 0x30));
  p.drawEllipse(QPointF(8.9, 17.8), 1.1, 1.1);
  return image;
}

// The program's icon, 256 x 256: a blue tile with a gold bookmark ribbon and
// a white chain link. Bold shapes, so it still reads at tray size.
QImage DrawProgramIcon() {
  QImage image = Canvas(256);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF tile(10, 10, 236, 236);
  QLinearGradient sea(0, 10, 0, 246);
  sea.setColorAt(0, QColor(0x4A, 0x9B, 0xF0));
  sea.setColorAt(1, QColor(0x17, 0x4A, 0xA6));
  p.setPen(QPen(QColor(0x10, 0x36, 0x7E), 4));
  p.setBrush(sea);
  p.drawRoundedRect(tile, 52, 52);
  // A soft sheen over the upper half.
  QLinearGradient sheen(0, 10, 0, 128);
  sheen.setColorAt(0, QColor(255, 255, 255, 70));
  sheen.setColorAt(1, QColor(255, 255, 255, 0));
  p.setPen(Qt::NoPen);
  p.setBrush(sheen);
  p.drawRoundedRect(QRectF(18, 16, 220, 112), 46, 46);
  // The ribbon hangs from the top edge.
  QPainterPath ribbon;
  ribbon.moveTo(164, 8);
  ribbon.lineTo(208, 8);
  ribbon.lineTo(208, 100);
  ribbon.lineTo(186, 82);
  ribbon.lineTo(164, 100);
  ribbon.closeSubpath();
  QLinearGradient gold(164, 0, 208, 0);
  gold.setColorAt(0, QColor(0xFF, 0xD2, 0x4A));
  gold.setColorAt(1, QColor(0xF0, 0xA0, 0x1C));
  p.setPen(QPen(QColor(0xB0, 0x6A, 0x08), 3, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  p.setBrush(gold);
  p.drawPath(ribbon);
  // The chain link: two rounded links across the middle, the second one
  // drawn over the first where they cross.
  p.translate(116, 148);
  p.rotate(-45);
  const QRectF first(-96, -30, 110, 60);
  const QRectF second(-14, -30, 110, 60);
  auto link = [&p](const QRectF& r, const QColor& colour, double width) {
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r, 30, 30);
  };
  const QColor shade(0x0B, 0x2B, 0x66, 120);
  p.save();
  p.translate(4, 6);
  link(first, shade, 24);
  link(second, shade, 24);
  p.restore();
  link(first, Qt::white, 22);
  link(second, Qt::white, 22);
  // The first link passes over the second on its right half.
  p.setClipRect(QRectF(-20, -60, 40, 60));
  link(first, Qt::white, 22);
  return image;
}

bool Save(const QImage& image, const QString& path, const char* format) {
  QImageWriter writer(path, format);
  if (writer.write(image)) return true;
  std::fprintf(stderr, "make_assets: cannot write %s: %s\n", qPrintable(path), qPrintable(writer.errorString()));
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  if (argc == 3 && QByteArray(argv[1]) == "--program-icon") {
    const QString png = QString::fromLocal8Bit(argv[2]);
    if (!QDir().mkpath(QFileInfo(png).absolutePath())) return 1;
    return Save(DrawProgramIcon(), png, "png") ? 0 : 1;
  }
  if (argc == 3 && QByteArray(argv[1]) == "--marker") {
    const QString png = QString::fromLocal8Bit(argv[2]);
    if (!QDir().mkpath(QFileInfo(png).absolutePath())) return 1;
    return Save(DrawMarker(), png, "png") ? 0 : 1;
  }
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_assets OUTPUT_DIR | make_assets --marker PNG | make_assets --program-icon PNG\n");
    return 2;
  }
  const QString out = QString::fromLocal8Bit(argv[1]);
  if (!QDir().mkpath(out + QStringLiteral("/Files"))) return 1;
  bool ok = Save(DrawLinkIcon(32), out + QStringLiteral("/Files/w.ico"), "ico");
  ok = Save(DrawMenuIcon(), out + QStringLiteral("/menu_exit.png"), "png") && ok;
  ok = Save(DrawSearchIcon(), out + QStringLiteral("/s.png"), "png") && ok;
  // The desktop launcher's icon; the organizer carries the same one built in.
  ok = Save(DrawProgramIcon(), out + QStringLiteral("/marvolt.png"), "png") && ok;

  const QString ini = out + QStringLiteral("/Files/config.ini");
  QFile::remove(ini);
  const marvolt::IniFile settings(ini.toStdString());
  namespace key = marvolt::settings::key;
  auto write = [&](const marvolt::settings::Key& k, const char* value) {
    return settings.Write(k.section, k.name, value) == marvolt::WriteResult::Ok;
  };
  ok = write(key::kWindowHeight, "570") && ok;
  ok = write(key::kWindowWidth, "289") && ok;
  ok = write(key::kTrayIcon, "显示") && ok;
  // A hotkey from the first start on: Ctrl+Alt+Q calls the window out.
  ok = write(key::kHotkeyModifiers, "5") && ok;
  ok = write(key::kHotkeyLetter, "81") && ok;
  ok = write(key::kHotkeyText, "Ctrl+Alt+Q") && ok;
  return ok ? 0 : 1;
}
