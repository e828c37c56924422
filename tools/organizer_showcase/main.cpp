// Shows the real main window from a program directory and, for a scene, opens
// one of its menus the way a user does, so a screenshot can be taken:
//   organizer_showcase PROGRAM_DIR main|second-group|command-menu|section-menu
// It runs until it is killed.
#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QTimer>
#include <cstdio>
#include <cstring>

#include "app/main_window.h"
#include "app/program_look.h"
#include "app/program_objects.h"
#include "organize/qt_questions.h"
#include "platform/window_control.h"
#include "skin/skin_geometry.h"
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

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: organizer_showcase PROGRAM_DIR main|second-group|command-menu|section-menu\n");
    return 2;
  }
  const QString dir = QString::fromLocal8Bit(argv[1]);
  const QString scene = QString::fromLocal8Bit(argv[2]);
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
  } else if (scene == QLatin1String("section-menu")) {
    QTimer::singleShot(400, [&, groups] {
      window.Clicked().ClickedSectionIndex = 1;
      QCursor::setPos(groups->mapToGlobal(groups->HeaderRect(1).center()));
      objects.SectionMenu.PopupAt(groups);
    });
  }
  return app.exec();
}
