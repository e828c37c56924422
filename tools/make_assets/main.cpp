// Draws the images that ship beside the organizer and writes its fresh
// settings file: make_assets OUTPUT_DIR
// Produces OUTPUT_DIR/Files/w.ico, OUTPUT_DIR/Files/config.ini,
// OUTPUT_DIR/menu_exit.png and OUTPUT_DIR/s.png.
#include <QDir>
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
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_assets OUTPUT_DIR\n");
    return 2;
  }
  const QString out = QString::fromLocal8Bit(argv[1]);
  if (!QDir().mkpath(out + QStringLiteral("/Files"))) return 1;
  bool ok = Save(DrawLinkIcon(32), out + QStringLiteral("/Files/w.ico"), "ico");
  ok = Save(DrawMenuIcon(), out + QStringLiteral("/menu_exit.png"), "png") && ok;
  ok = Save(DrawSearchIcon(), out + QStringLiteral("/s.png"), "png") && ok;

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
  return ok ? 0 : 1;
}
