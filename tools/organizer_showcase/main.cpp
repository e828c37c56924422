// Shows the real main window from a program directory and, for a scene, opens
// one of its menus the way a user does, so a screenshot can be taken:
//   organizer_showcase PROGRAM_DIR main|second-group|command-menu|section-menu
//                      |many-categories|many-sections|three-dropped|item-menu
//                      |move-control|search|hotkey-window|tray-menu|book-menu
// many-categories and many-sections first add 30 long-named categories or 25
// sections to the store; three-dropped drops a document, a folder and a
// program of its own onto the open section; search adds a document whose
// address spells 文档 and searches for "wendang", which finds it by its
// address and 文档目录 of the other category by pinyin. It runs until it is
// killed. hotkey-window opens the HotkeyWindow; tray-menu opens the
// CommandMenu from the tray icon (a tray host must run). book-menu opens the
// CommandMenu once the update host's book entry is in it ([更新] 主机 of the
// directory's config.ini names the host).
#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <cstring>

#include "app/main_window.h"
#include "app/program_look.h"
#include "app/program_objects.h"
#include "online/online_commands.h"
#include "organize/search_result_list.h"
#include "organize/search_window.h"
#include "organize/qt_questions.h"
#include "platform/window_control.h"
#include "settings/settings_file.h"
#include "skin/skin_geometry.h"
#include "store/catalogue.h"
#include "store/link_store.h"
#include "widgets/item_list.h"
#include "widgets/roll_down_menu.h"

namespace {

// Puts the pointer on an entry of the open menu at the given level.
void PointAtEntry(int level, const QString& text) {
  const QList<QWidget*> popups = marvolt::skin::SkinMenu::OpenPopups();
  if (level >= popups.size()) return;
  QWidget* popup = popups[level];
  marvolt::skin::SkinHost* host = marvolt::skin::SkinHost::Of(popup);
  if (!host) return;
  for (marvolt::skin::SkinControl* c : host->Controls()) {
    if (c->Text() == text) QCursor::setPos(popup->mapToGlobal(c->Rect().center()));
  }
}

// Adds rows to the program directory's store before the window reads it.
bool AddRows(const QString& dir, const QString& scene) {
  namespace sql = marvolt::store::sql;
  if (scene != QLatin1String("many-categories") && scene != QLatin1String("many-sections") &&
      scene != QLatin1String("search")) {
    return true;
  }
  marvolt::store::LinkStore store;
  const marvolt::SettingsFile settings(dir.toStdString());
  if (!store.Connect((dir + QStringLiteral("/Files/kv.dit")).toStdString(),
                     settings.ReadText(marvolt::settings::key::kStorePassword))) {
    return false;
  }
  std::vector<marvolt::store::Statement> rows;
  if (scene == QLatin1String("search")) {
    rows.push_back(sql::InsertItemAt("工作", "资料", "团队文档", "https://wendang.example.com/team", "无", 2));
  } else if (scene == QLatin1String("many-categories")) {
    for (int i = 1; i <= 30; ++i) rows.push_back(sql::InsertCategory("一个相当长的分类名字 " + std::to_string(i)));
  } else {
    for (int i = 1; i <= 25; ++i) {
      const std::string section = "栏目 " + std::to_string(i);
      rows.push_back(sql::InsertSection("常用", section, 100 + i));
      rows.push_back(sql::InsertItemAt("常用", section, "项目 " + std::to_string(i), "https://example.com/", "无", 1));
    }
  }
  return store.ExecuteAll(rows);
}

// A document, a folder and a program to drop, made in the program directory.
QStringList MakeDropFiles(const QString& dir) {
  const QString folder = dir + QStringLiteral("/我的文件");
  QDir().mkpath(folder + QStringLiteral("/旅行照片"));
  QFile report(folder + QStringLiteral("/年度报告.pdf"));
  if (report.open(QIODevice::WriteOnly)) report.write("%PDF-1.4\n");
  const QString tool = folder + QStringLiteral("/备份工具.sh");
  QFile script(tool);
  if (script.open(QIODevice::WriteOnly)) script.write("#!/bin/sh\n");
  script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
  return {folder + QStringLiteral("/年度报告.pdf"), folder + QStringLiteral("/旅行照片"), tool};
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr,
                 "usage: organizer_showcase PROGRAM_DIR "
                 "main|second-group|command-menu|section-menu|many-categories|many-sections|three-dropped|"
                 "item-menu|move-control|search|hotkey-window|tray-menu|book-menu\n");
    return 2;
  }
  const QString dir = QString::fromLocal8Bit(argv[1]);
  const QString scene = QString::fromLocal8Bit(argv[2]);
  if (!AddRows(dir, scene)) {
    std::fprintf(stderr, "organizer_showcase: cannot add the scene's rows to the store\n");
    return 1;
  }
  QDir::setCurrent(dir);
  marvolt::ApplyProgramLook(dir);

  marvolt::QtQuestions questions;
  const auto windowControl = marvolt::platform::CreateWindowControl();
  marvolt::ProgramObjects objects;
  marvolt::MainWindowEnv env;
  env.programDir = dir;
  env.questions = &questions;
  env.windowControl = windowControl.get();
  env.objects = &objects;
  env.endProgram = [] { QCoreApplication::exit(0); };
  marvolt::MainWindow window(env);
  if (!window.RunCreationSequence()) return 1;
  window.ShowCreated();

  auto* groups = window.findChild<marvolt::widgets::RollDownMenu*>(QStringLiteral("卷帘式菜单1"));
  if (scene == QLatin1String("command-menu")) {
    QTimer::singleShot(400, [&] {
      if (marvolt::skin::SkinControl* button = objects.SkinHost.CaptionButton(marvolt::skin::kStyleMenu)) {
        QCursor::setPos(window.mapToGlobal(button->Rect().center()));
      }
      // Hovering "关于" opens its submenu after the menu's delay.
      QTimer::singleShot(300, [] { PointAtEntry(0, QStringLiteral("关于")); });
      objects.CommandMenu.PopupAt(&window);
    });
  } else if (scene == QLatin1String("second-group")) {
    groups->SetCurrentGroup(1);
  } else if (scene == QLatin1String("three-dropped")) {
    QTimer::singleShot(300, [&window, dir] { window.Items().AddDroppedFiles(MakeDropFiles(dir)); });
  } else if (scene == QLatin1String("item-menu") || scene == QLatin1String("move-control")) {
    QTimer::singleShot(400, [&window, &objects, scene] {
      auto* list = window.findChild<marvolt::widgets::ItemList*>(QStringLiteral("超级列表框1"));
      list->SelectRow(1);
      if (scene == QLatin1String("move-control")) {
        window.Items().ShowMoveControl();
        return;
      }
      const QRect row = list->visualRect(list->model()->index(1, 0));
      QCursor::setPos(list->viewport()->mapToGlobal(row.center()));
      objects.ItemMenu.PopupAt(list);
    });
  } else if (scene == QLatin1String("search")) {
    // The window is modal: it is filled from a timer while it runs.
    QTimer::singleShot(600, [&window] {
      auto* search = qobject_cast<marvolt::SearchWindow*>(QApplication::activeModalWidget());
      if (!search) return;
      // Beside the main window rather than over it, so both show.
      search->move(window.frameGeometry().left() - search->frameGeometry().width() - 16, window.y());
      search->findChild<QLineEdit*>(QStringLiteral("编辑框1"))->setText(QStringLiteral("wendang"));
      search->findChild<QPushButton*>(QStringLiteral("按钮1"))->click();
      search->findChild<marvolt::SearchResultList*>(QStringLiteral("超级列表框1"))->SelectRow(1);
      QCursor::setPos(search->mapToGlobal(QPoint(200, 300)));
    });
    QTimer::singleShot(400, &window, [&window] { window.OpenSearch(); });
  } else if (scene == QLatin1String("hotkey-window")) {
    QTimer::singleShot(400, &window, [&window] { window.Hotkeys().OpenHotkeyWindowCommand(); });
  } else if (scene == QLatin1String("tray-menu")) {
    // The icon is placed at start; the tray host embeds it a moment later.
    QTimer::singleShot(800, &window, [&window] {
      marvolt::desktop::TrayIcon& tray = window.Tray();
      if (tray.SystemIcon()) QCursor::setPos(tray.SystemIcon()->geometry().center());
      tray.TrayMouseEvent(marvolt::desktop::kTrayContext);
    });
  } else if (scene == QLatin1String("book-menu")) {
    // The host's answer comes after start-up, maybe during it.
    const auto open = [&window, &objects] {
      QTimer::singleShot(300, &window, [&window, &objects] {
        if (marvolt::skin::SkinControl* button = objects.SkinHost.CaptionButton(marvolt::skin::kStyleMenu)) {
          QCursor::setPos(window.mapToGlobal(button->Rect().center()));
        }
        objects.CommandMenu.PopupAt(&window);
      });
    };
    if (marvolt::online::OnlineCommands* online = window.Online()) {
      if (online->Book()) {
        open();
      } else {
        QObject::connect(online, &marvolt::online::OnlineCommands::BookEntryLoaded, &window, open);
      }
    }
  } else if (scene == QLatin1String("section-menu")) {
    QTimer::singleShot(400, [&, groups] {
      window.Clicked().ClickedSectionIndex = 1;
      QCursor::setPos(groups->mapToGlobal(groups->HeaderRect(1).center()));
      objects.SectionMenu.PopupAt(groups);
    });
  }
  return app.exec();
}
