/*
 * Scenes of the skin layer for screenshots, kept as lambdas in one static map keyed by name.
 * RunScene looks a name up, shows a full-screen backdrop, then runs the scene. Scenes build a
 * skinned window into the shared Stage and may start timers that move the pointer, open menus or
 * show a message box once the window is up. The Stage keeps the window, host and menus alive after
 * the scene returns, so those timers still find them.
 */
#include "scenes.h"

#include <QApplication>
#include <QBuffer>
#include <QCursor>
#include <QDir>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>

#include "skin/builtin_assets.h"
#include "skin/skin_command.h"
#include "skin/skin_geometry.h"
#include "skin/skin_host.h"
#include "skin/skin_label.h"
#include "skin/skin_menu.h"
#include "skin/skin_message_box.h"
#include "skin/skin_paint.h"
#include "skin/skin_push_button.h"

namespace marvolt::showcase {

using namespace marvolt::skin;

namespace {

// Encodes the image as PNG bytes in memory, the form the skin calls here take for icons and button
// images; a failed save yields empty bytes.
QByteArray Png(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// A small round menu icon.
QByteArray MenuIcon(QColor colour) {
  // The gradient centre sits up and left of the disc's middle, so the disc looks lit from there.
  // The white plus is centred on (8, 8).
  QImage image(16, 16, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, true);
  QRadialGradient g(QPointF(6, 5), 9);
  g.setColorAt(0, colour.lighter(150));
  g.setColorAt(1, colour);
  p.setBrush(g);
  p.setPen(QPen(colour.darker(140), 1));
  p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
  p.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(5.5, 8), QPointF(10.5, 8));
  p.drawLine(QPointF(8, 5.5), QPointF(8, 10.5));
  return Png(image);
}

// The search button's magnifier.
QByteArray SearchImage() {
  // A translucent lens at (3, 3), 11 across, with a thicker round-capped handle from (13, 13) to
  // (19, 19).
  QImage image(22, 22, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(QPen(QColor(0x1f, 0x4f, 0x8f), 2.6));
  p.setBrush(QColor(255, 255, 255, 150));
  p.drawEllipse(QRectF(3, 3, 11, 11));
  p.setPen(QPen(QColor(0x1f, 0x4f, 0x8f), 3.2, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(13, 13), QPointF(19, 19));
  return Png(image);
}

QIcon WindowIcon() {
  QImage image(16, 16, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setBrush(QColor(0xff, 0xc8, 0x3d));
  p.setPen(QPen(QColor(0xb0, 0x70, 0x10), 1));
  QPainterPath star;
  // Ten points alternate between radius 7.2 (tips) and 3.2 (notches), starting straight up at -π/2
  // and stepping 36°, around (8, 8.5). The first point is (8, 1.3).
  for (int i = 0; i < 10; ++i) {
    const double r = i % 2 ? 3.2 : 7.2;
    const double a = -M_PI / 2 + i * M_PI / 5;
    const QPointF pt(8 + r * std::cos(a), 8.5 + r * std::sin(a));
    if (i == 0) star.moveTo(pt);
    else star.lineTo(pt);
  }
  star.closeSubpath();
  p.drawPath(star);
  return QIcon(QPixmap::fromImage(image));
}

// Another skin: warm evening colours, written to a file for the skin command.
QString WriteOtherSkin() {
  // RGB32 carries no alpha, so this skin is fully opaque.
  QImage image(480, 300, QImage::Format_RGB32);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, true);
  QLinearGradient g(0, 0, 480, 300);
  g.setColorAt(0, QColor(0xd9, 0x6a, 0x3b));
  g.setColorAt(0.5, QColor(0xe8, 0x9f, 0x4f));
  g.setColorAt(1, QColor(0x9c, 0x4a, 0x7a));
  p.fillRect(image.rect(), g);
  p.setPen(Qt::NoPen);
  // Six glows at x = 60, 135, …, 435, with y cycling 60, 130, 200, each fading from its centre to
  // nothing at radius 60.
  for (int i = 0; i < 6; ++i) {
    QRadialGradient glow(QPointF(60 + i * 75, 60 + (i % 3) * 70), 60);
    glow.setColorAt(0, QColor(255, 240, 200, 70));
    glow.setColorAt(1, QColor(255, 240, 200, 0));
    p.setBrush(glow);
    p.drawEllipse(QPointF(60 + i * 75, 60 + (i % 3) * 70), 60, 60);
  }
  // Painting is ended before the image is saved.
  p.end();
  // A fixed name in the temp directory, overwritten on every run.
  const QString path = QDir::temp().filePath(QStringLiteral("marvolt-showcase-skin.png"));
  image.save(path, "PNG");
  return path;
}

// A plain desktop behind the scene, so transparency shows against light.
void ShowBackdrop() {
  // Kept below the scene's windows; it covers the whole primary screen.
  auto* backdrop = new QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnBottomHint);
  backdrop->setAttribute(Qt::WA_DeleteOnClose);
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  backdrop->setGeometry(screen);
  QPalette pal;
  QLinearGradient g(0, 0, 0, screen.height());
  g.setColorAt(0, QColor(0xe9, 0xee, 0xf4));
  g.setColorAt(1, QColor(0xc9, 0xd3, 0xe0));
  pal.setBrush(QPalette::Window, g);
  backdrop->setPalette(pal);
  backdrop->setAutoFillBackground(true);
  backdrop->show();
}

// The state of a scene; lives until the program ends.
struct Stage {
  // Each BuildWindow replaces the window and host; the menus are held here so the timers started
  // by OpenMenuTree can reach them.
  std::unique_ptr<QWidget> window;
  std::unique_ptr<SkinHost> host;
  std::unique_ptr<SkinMenu> commandMenu;
  std::unique_ptr<SkinMenu> aboutMenu;
};
// Created on first use and kept until exit.
Stage& TheStage() {
  static Stage stage;
  return stage;
}

// Geometry is set before the host attaches. Both labels start at x = 140 and leave 20 px on the
// right, e.g. 260 px wide in a 420-wide window.
void BuildWindow(QPoint at, QSize size) {
  Stage& s = TheStage();
  s.window = std::make_unique<QWidget>();
  s.window->setObjectName(QStringLiteral("kavrin"));
  s.window->setWindowTitle(QStringLiteral("Marvolt 链接管家"));
  s.window->setWindowIcon(WindowIcon());
  s.window->setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
  s.window->setGeometry(QRect(at, size));
  s.host = std::make_unique<SkinHost>();
  s.host->SetCloseAnimation(kCloseShrink);
  HostOptions options;
  options.backgroundImage = BuiltinSkinImage();
  options.styleFlags = kStyleStandard | kStyleMenu;
  options.imageMode = kImageStretched;
  options.resizable = true;
  s.host->Attach(s.window.get(), options);
  // Clicking the search button only prints "search" to stdout.
  CreateSearchButton(*s.host, SearchImage(), [] { std::puts("search"); });
  new SkinLabel(s.host.get(), QRect(140, 44, size.width() - 160, 40),
                QStringLiteral("常用网址、程序与文档，一点即开。"), 0xFEFFFFFF,
                Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap);
  auto* label = new SkinLabel(s.host.get(), QRect(140, 84, size.width() - 160, 22),
                              QStringLiteral("拖放文件到列表即可收藏"), 0xD2000000, Qt::AlignLeft | Qt::AlignVCenter);
  // Only the second label gets the glow effect.
  label->SetEffect(kEffectGlow);
  s.window->show();
}

void BuildMenus() {
  Stage& s = TheStage();
  // The about menu is built first because its handle is handed to the command menu's 关于 entry
  // below.
  s.aboutMenu = std::make_unique<SkinMenu>();
  const QByteArray icon = MenuIcon(QColor(0x2f, 0x8f, 0xd8));
  // Five entries that share one icon and do nothing when chosen.
  for (const char* text : {"关于本软件", "查看教程", "检测更新", "官方网站", "创建桌面图标"}) {
    s.aboutMenu->AddCommand(QString::fromUtf8(text), icon, [] {}, kDefaultMenuTextColour, kEffectGlow);
  }
  s.commandMenu = std::make_unique<SkinMenu>();
  s.commandMenu->AddCommand(QStringLiteral("设置皮肤"), MenuIcon(QColor(0xe0, 0x7b, 0x39)), [] {},
                            kDefaultMenuTextColour, kEffectGlow);
  s.commandMenu->AddCommand(QStringLiteral("隐藏/显示托盘"), icon, [] {}, kDefaultMenuTextColour, kEffectGlow);
  s.commandMenu->AddCommand(QStringLiteral("设置热键"), icon, [] {}, kDefaultMenuTextColour, kEffectGlow);
  // An empty byte array: the submenu entry has no icon.
  s.commandMenu->AddSubmenu(QStringLiteral("关于"), QByteArray(), s.aboutMenu->Handle(), SkinColour(0xFF8080, 255));
  s.commandMenu->AddCommand(QStringLiteral("退出本软件"), MenuIcon(QColor(0xd0, 0x3a, 0x3a)), [] {},
                            SkinColour(0x0000FF, 210), kEffectGlow);
  // The separator sets off the last entry from the rest.
  s.commandMenu->AddSeparator();
  s.commandMenu->AddCommand(QStringLiteral("显示软件窗口"), icon, [] {}, SkinColour(0xC06000, 210), kEffectGlow);
}

// Opens the command menu from the menu caption button and its "关于" submenu.
void OpenMenuTree() {
  Stage& s = TheStage();
  BuildMenus();
  // After 300 ms the pointer goes onto the menu caption button and the command menu opens. The
  // inner 200 ms timer is armed first and works on whatever popup is open when it fires.
  QTimer::singleShot(300, [] {
    Stage& st = TheStage();
    SkinControl* button = st.host->CaptionButton(kStyleMenu);
    QCursor::setPos(st.window->mapToGlobal(button->Rect().center()));
    QTimer::singleShot(200, [] {
      const QList<QWidget*> popups = SkinMenu::OpenPopups();
      // With no menu open nothing happens; otherwise the first popup's 关于 entry is pointed at and
      // clicked to open its submenu.
      if (popups.isEmpty()) return;
      SkinHost* host = SkinHost::Of(popups.front());
      for (SkinControl* c : host->Controls()) {
        if (c->Text() == QStringLiteral("关于")) {
          QCursor::setPos(popups.front()->mapToGlobal(c->Rect().center()));
          host->ClickControl(c);
          break;
        }
      }
    });
    st.commandMenu->PopupAt(st.window.get(), 0, 0);
  });
  (void)s;
}

// Delayed 300 ms so the window is shown first. Arguments are captured by value because the box
// appears after this function has returned.
void AskUpdate(int icon, int set, const QStringList& captions, int defaultButton, const QString& text) {
  QTimer::singleShot(300, [=] {
    MessageBoxOptions options;
    options.buttonSet = set;
    options.buttonCaptions = captions;
    options.defaultButton = defaultButton;
    options.icon = icon;
    options.showAnimation = kOpenGrow;
    options.closeAnimation = kCloseFade;
    options.beep = false;
    const int code = SkinMessageBox(TheStage().window.get(), text, options);
    // Prints the code SkinMessageBox returned for the answer.
    std::printf("answer %d\n", code);
  });
}

// Built once on first call. std::map keeps the names sorted, which is the order SceneNames lists
// them in.
const std::map<QString, std::function<void()>>& Scenes() {
  static const std::map<QString, std::function<void()>> scenes = {
      {QStringLiteral("window"), [] { BuildWindow(QPoint(180, 120), QSize(420, 260)); }},
      {QStringLiteral("window-reskinned"),
       [] {
         BuildWindow(QPoint(180, 120), QSize(420, 260));
         // The lambda writes the other skin image when the skin command asks for one; the chosen
         // path is printed only when the command returns a value.
         if (const auto chosen = SetSkinCommand(*TheStage().host, [] { return WriteOtherSkin(); })) {
           std::printf("skin: %s\n", qPrintable(*chosen));
         }
       }},
      {QStringLiteral("menu"),
       [] {
         BuildWindow(QPoint(120, 120), QSize(420, 260));
         OpenMenuTree();
       }},
      {QStringLiteral("menu-edge"),
       [] {
         const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
         // The window's bottom-right corner sits just inside the available screen area, so the
         // menu must open near the screen edge.
         BuildWindow(QPoint(screen.right() - 300, screen.bottom() - 200), QSize(300, 200));
         OpenMenuTree();
       }},
      {QStringLiteral("msgbox"),
       [] {
         BuildWindow(QPoint(180, 120), QSize(420, 260));
         AskUpdate(kIconQuestion, 1, {QStringLiteral("不更新"), QStringLiteral("更新")}, 2,
                   QStringLiteral("发现新版本 2.1，是否现在更新？"));
       }},
      {QStringLiteral("msgbox-info"),
       [] {
         BuildWindow(QPoint(180, 120), QSize(420, 260));
         AskUpdate(kIconAsterisk, 0, {QStringLiteral("确定")}, 1, QStringLiteral("当前已是最新版本。"));
       }},
      {QStringLiteral("msgbox-long"),
       [] {
         BuildWindow(QPoint(180, 120), QSize(420, 260));
         // Button set 3 with no captions; the \r\n breaks give a text of three lines.
         AskUpdate(kIconExclamation, 3, {}, 3,
                   QStringLiteral("没有找到升级程序 update。\r\n请重新下载安装本软件，\r\n或到官方网站获取完整的安装包后再试一次。"));
       }},
  };
  return scenes;
}

}  // namespace

bool RunScene(const QString& name) {
  const auto& scenes = Scenes();
  auto it = scenes.find(name);
  if (it == scenes.end()) return false;
  // The backdrop is shown only for a known scene and before it runs, so it lies behind the scene's
  // windows.
  ShowBackdrop();
  it->second();
  return true;
}

QStringList SceneNames() {
  QStringList names;
  // Names come out in the map's sorted order.
  for (const auto& [name, scene] : Scenes()) names << name;
  return names;
}

}  // namespace marvolt::showcase
