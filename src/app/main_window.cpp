/*
 * Owns the store connection, the views and the command objects, and runs a fixed start-up
 * sequence. The constructor builds the form, its menu, the views and, when a question asker is
 * given, the command objects. RunCreationSequence converts a left-over store, connects on a worker
 * thread, dresses the window with the skin and menus, then joins the connection and loads the
 * views. Fatal and EndProgram set ended_, which the sequence checks after each point where queued
 * events may have ended the program.
 */
#include "app/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QMouseEvent>
#include <QStandardPaths>
#include <QTabBar>
#include <QTimer>
#include <thread>

#include "app/about_window.h"
#include "app/command_menus.h"
#include "app/jet_import_at_start.h"
#include "app/store_backup_at_start.h"
#include "desktop/desktop_shortcut.h"
#include "online/online_commands.h"
#include "organize/add_page_window.h"
#include "organize/questions.h"
#include "organize/search_commands.h"
#include "organize/search_window.h"
#include "platform/global_hotkey.h"
#include "platform/memory_trim.h"
#include "platform/page_picker.h"
#include "platform/shell.h"
#include "platform/window_control.h"
#include "skin/builtin_assets.h"
#include "skin/skin_command.h"
#include "skin/skin_geometry.h"
#include "store/schema_upgrade.h"
#include "widgets/item_list.h"
#include "widgets/page_marker.h"
#include "widgets/spin_control.h"
#include "widgets/roll_down_menu.h"

namespace marvolt {
namespace key = settings::key;

// Uses the caller's ProgramObjects when given, and otherwise makes its own. objects_ reads
// ownObjects_, so ownObjects_ must be declared before objects_.
MainWindow::MainWindow(MainWindowEnv env, QWidget* parent)
    : QWidget(parent),
      env_(std::move(env)),
      ownObjects_(env_.objects ? nullptr : std::make_unique<ProgramObjects>()),
      objects_(env_.objects ? env_.objects : ownObjects_.get()),
      settings_(env_.programDir.toStdString()) {
  setObjectName(QStringLiteral("kavrin"));
  // The skin draws minimise and maximise buttons only for windows that have them.
  setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
  setWindowTitle(QStringLiteral("Marvolt"));
  setAttribute(Qt::WA_QuitOnClose, false);
  // The order matters: BuildViews hands out the form's widgets, and BuildCommands needs views_.
  BuildForm();
  BuildFormMenu();
  BuildViews();
  BuildCommands();
}

MainWindow::~MainWindow() = default;

void MainWindow::BuildViews() {
  // Engine errors are shown in an OK box only when a question asker exists; otherwise they are
  // dropped.
  数据库连接1.SetErrorReporter([this](const std::string& engineMessage) {
    if (env_.questions) env_.questions->Message(QString::fromStdString(engineMessage), QStringLiteral("错误"), box::kOk);
  });
  views::ViewHooks hooks;
  hooks.fatal = [this](const QString& message) { Fatal(message); };
  hooks.letMessagesRun = [this] { LetMessagesRun(); };
  hooks.trimWorkingSet = [this] { TrimWorkingSet(); };
  views_ = std::make_unique<views::LinkViews>(数据库连接1, *高级选择夹1, *卷帘式菜单1, *超级列表框1, env_.programDir,
                                              std::move(hooks), this);
}

void MainWindow::BuildCommands() {
  // Without a question asker, no command objects are built and items_, tray_, hotkeys_ and online_
  // stay null. The code that uses them tests for null first.
  if (!env_.questions) return;
  const CommandContext context{数据库连接1, *views_, *env_.questions, clicked_,
                               [this](bool onTop) { SetAlwaysOnTop(onTop); }};
  categories_ = std::make_unique<CategoryCommands>(context);
  sections_ = std::make_unique<SectionCommands>(context);
  // A shell or page picker from the environment is used when given; only a missing one is made and
  // owned here.
  if (!env_.shell) ownShell_ = platform::CreateDesktopShell();
  if (!env_.picker) ownPicker_ = platform::CreatePagePicker();
  ItemEnv items{*sections_,
                env_.shell ? *env_.shell : *ownShell_,
                env_.picker ? *env_.picker : *ownPicker_,
                [] { return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation); },
                [this](int top) {
                  // Places the spin control at the vertical position the item commands ask for,
                  // keeps its x, and brings it to the front.
                  调节器1->move(调节器1->x(), top);
                  调节器1->show();
                  调节器1->raise();
                },
                [this] { LetMessagesRun(); },
                [this](std::chrono::milliseconds wait) { WaitHandlingMessages(wait); },
                [this](PendingPage& page) {
                  platform::PagePicker& picker = env_.picker ? *env_.picker : *ownPicker_;
                  RunAddPageWindow(page, picker, this);
                },
                env_.programDir + QStringLiteral("/Files/w.ico")};
  items_ = std::make_unique<ItemCommands>(context, std::move(items));
  ConnectRightClicks();
  ConnectItemCommands();
  BuildDesktopCommands();
  online_ = std::make_unique<online::OnlineCommands>(online::OnlineEnv{
      env_.programDir, *this, objects_->CommandMenu, env_.shell ? *env_.shell : *ownShell_,
      [this] { ExitProgram(); }, env_.updateCheckPause, {}});
}

void MainWindow::BuildDesktopCommands() {
  // The environment's hotkey is used when present; otherwise one is created and owned here.
  if (!env_.hotkey) ownHotkey_ = platform::CreateGlobalHotkey();
  tray_ = std::make_unique<desktop::TrayIcon>(desktop::TrayEnv{settings_, *env_.questions, *时钟_内存优化,
                                                               [this] { objects_->CommandMenu.PopupAt(this); }});
  hotkeys_ = std::make_unique<desktop::HotkeyCommands>(desktop::HotkeyEnv{
      env_.hotkey ? *env_.hotkey : *ownHotkey_, settings_, *env_.questions, *tray_, *this,
      [this] { ShowMainWindow(); }, [this](bool onTop) { SetAlwaysOnTop(onTop); }, {}});
}

void MainWindow::ConnectItemCommands() {
  connect(超级列表框1, &widgets::ItemList::RowActivated, this, [this](int) { items_->OpenItem(); });
  // A drop with paths adds them as files. Only a drop with no paths adds its links, so a drop that
  // carries both is taken as files.
  connect(超级列表框1, &widgets::ItemList::Dropped, this, [this](const widgets::DroppedObjects& dropped) {
    if (!dropped.paths.isEmpty()) {
      items_->AddDroppedFiles(dropped.paths);
    } else {
      items_->AddDroppedLinks(dropped.links);
    }
  });
  connect(调节器1, &widgets::SpinControl::Up, this, [this] { items_->MoveItemUp(); });
  connect(调节器1, &widgets::SpinControl::Down, this, [this] { items_->MoveItemDown(); });
  connect(图片框1, &widgets::PageMarker::Released, this, [this](const QPoint& globalPos) {
    items_->CapturePage(globalPos);
  });
}

void MainWindow::FillItemMenuCommands(MenuCommands& commands) {
  // With no items_, the item entries keep empty handlers and do nothing.
  if (!items_) return;
  ItemCommands& items = *items_;
  // Each handler holds a reference to *items_, so items_ must outlive the menus that run them.
  commands.OpenItem = [&items] { items.OpenItem(); };
  commands.DeleteItem = [&items] { items.DeleteItem(); };
  commands.EditItem = [&items] { items.EditItem(); };
  commands.AddWebAddress = [&items] { items.AddWebAddress(); };
  commands.CopyItem = [&items] { items.CopyItem(); };
  commands.CutItem = [&items] { items.CutItem(); };
  commands.PasteItem = [&items] { items.PasteItem(); };
  commands.CopyAddress = [&items] { items.CopyAddress(); };
  commands.BrowsePath = [&items] { items.BrowsePath(); };
  commands.ShowMoveControl = [&items] { items.ShowMoveControl(); };
  commands.CreateDesktopShortcut = [&items] { items.CreateDesktopShortcut(); };
}

void MainWindow::ConnectRightClicks() {
  // The tab right-click opens the form's "分类" menu as a plain popup.
  connect(this, &MainWindow::TabRightReleased, this, [this](int index, const QPoint& globalPos) {
    // The index goes into clicked_, which the command objects share through CommandContext, before
    // the menu opens.
    clicked_.ClickedCategoryIndex = index;
    分类菜单->popup(globalPos);
  });
  connect(this, &MainWindow::SectionHeaderRightReleased, this, [this](int index, const QPoint&) {
    clicked_.ClickedSectionIndex = index;
    objects_->SectionMenu.PopupAt(卷帘式菜单1);
  });
  // The list shows the item commands only where there are sections to hold items.
  connect(this, &MainWindow::ItemListRightReleased, this, [this](const QPoint&) {
    // Example: with no sections GroupCount is 0, so a right-click on the list offers the section
    // menu, where a section can be added.
    skin::SkinMenu& menu = views_->GroupCount() >= 1 ? objects_->ItemMenu : objects_->SectionMenu;
    menu.PopupAt(超级列表框1);
  });
}

bool MainWindow::RunCreationSequence() {
  // Runs only once; a repeated call just reports whether the program is still alive.
  if (created_) return !ended_;
  created_ = true;
  // The list's arrangement settings have no effect on a report list here.
  RestoreWindowSize();
  // Starts the store connection on a worker thread. The waits and dressing below overlap with it,
  // and OpenStore joins it.
  StartConnectingToStore();
  WaitHandlingMessages(env_.waits.beforeDressing);
  LetMessagesRun();
  // A failed import sets ended_ without starting the connection; returning here keeps OpenStore
  // from calling get() on an empty future.
  if (ended_) return false;
  DressMainWindow();
  时钟_内存优化->start(kTrimIntervalMs);
  SetAlwaysOnTop(true);
  PutListIntoRollDown();
  SleepBlocking(env_.waits.afterReparent);
  if (hotkeys_) hotkeys_->RegisterHotkeyAtStart();
  // The host's answer changes the CommandMenu when it comes; start-up goes on.
  if (online_) online_->LoadBookEntry();
  LetMessagesRun();
  LetMessagesRun();
  // ended_ is checked after each event pump, since a queued handler can end the program through
  // EndProgram.
  if (ended_) return false;
  PrepareItemList();
  if (ended_) return false;
  // LoadViews runs only after the store is connected, attached and upgraded.
  if (!OpenStore() || !LoadViews()) return false;
  LetMessagesRun();
  TrimWorkingSet();
  if (online_ && !ended_) online_->StartUpdateCheck();
  if (!ended_) EnsureDesktopShortcut(true);
  return !ended_;
}

void MainWindow::RestoreWindowSize() {
  // 0 x 0 keeps the form's size.
  const int h = settings_.ReadInt(key::kWindowHeight);
  const int w = settings_.ReadInt(key::kWindowWidth);
  // Both sides must be positive; a stored 800 x 0 also keeps the form's size.
  if (w > 0 && h > 0) resize(w, h);
  // A stored size larger than the screen would put the window, or all of
  // its bottom, out of reach.
  resize(FitToScreen(size()));
}

void MainWindow::StartConnectingToStore() {
  // A store left by the Windows program is converted before anything reads it.
  if (const auto failure = ImportJetStoreAtStart(env_.programDir, settings_.ReadText(key::kStorePassword))) {
    // Fatal shows the message and ends the program; pendingConnect_ is left unset.
    Fatal(*failure);
    return;
  }
  // First start: the store is made from the template.
  const QString storePath = env_.programDir + QStringLiteral("/Files/kv.dit");
  // An existing kv.dit is never overwritten by the template.
  if (!QFile::exists(storePath)) QFile::copy(env_.programDir + QStringLiteral("/Files/kv.bak"), storePath);
  // Nothing touches the store before OpenStore, which takes this result.
  const std::string password = settings_.ReadText(key::kStorePassword);
  BackUpStoreAtStart(env_.programDir, password, env_.questions);
  // The path and password are copied into the task. this is captured, so the window must outlive
  // the future that OpenStore takes.
  pendingConnect_ = std::async(std::launch::async, [this, path = storePath.toStdString(), password] {
    return 数据库连接1.Connect(path, password);
  });
}

void MainWindow::DressMainWindow() {
  const QString skinPath = QString::fromStdString(settings_.ReadText(key::kSkinFile));
  // The tray icon, when the program has one, is placed here, before the skin.
  if (tray_) tray_->PlaceTrayIconIfWanted();
  skin::SkinHost& host = objects_->SkinHost;
  host.SetCloseAnimation(skin::kCloseShrink);
  超级列表框1->SetHotTracking(true);
  卷帘式菜单1->SetScrollArrowStyle(4);
  卷帘式菜单1->SetHeaderHeight(22);
  卷帘式菜单1->SetSecondHeight(0);
  // However many sections, five rows of the open one stay in view.
  卷帘式菜单1->SetMinimumOpenHeight(超级列表框1->RowsHeight(5));

  skin::HostOptions options;
  options.backgroundImage = skin::BuiltinSkinImage();
  options.styleFlags = skin::kStyleStandard | skin::kStyleMenu;
  options.imageMode = skin::kImageStretched;
  options.resizable = true;
  host.Attach(this, options);
  // Only a click on the caption button whose id is kStyleMenu opens the CommandMenu at the window;
  // every other click is ignored.
  host.SetClickHandler([this](QWidget*, skin::SkinControl* control, qintptr, qintptr, int type) {
    if (type == skin::kTypeCaptionButton && control && control->Id() == skin::kStyleMenu) {
      objects_->CommandMenu.PopupAt(this);
    }
  });
  skin::ApplySkinSetting(host, skinPath);

  // The search button runs the same OpenSearch as the section menu entry.
  objects_->SearchButton =
      skin::CreateSearchButton(host, ReadFileBytes(QStringLiteral("s.png")), [this] { OpenSearch(); });

  MenuCommands commands;
  commands.AddSection = [this] {
    sections_->AddSection();
    update();
  };
  commands.DeleteSection = [this] { sections_->DeleteSection(); };
  commands.RenameSection = [this] { sections_->RenameSection(); };
  commands.OpenSearch = [this] { OpenSearch(); };
  commands.MoveSectionUp = [this] { sections_->MoveSectionUp(); };
  commands.MoveSectionDown = [this] { sections_->MoveSectionDown(); };
  commands.ShowAboutWindow = [this] { ShowAboutWindow(); };
  // An entry whose object is missing keeps an empty handler, which the menus turn into a no-op.
  if (online_) {
    commands.OpenTutorialPage = [this] { online_->OpenTutorialPage(); };
    commands.CheckForUpdateCommand = [this] { online_->CheckForUpdateCommand(); };
    commands.OpenMakerHomePage = [this] { online_->OpenMakerHomePage(); };
  }
  commands.EnsureDesktopShortcut = [this] { EnsureDesktopShortcut(false); };
  commands.SetSkin = [this] { RunSkinCommand(); };
  commands.ExitProgram = [this] { ExitProgram(); };
  commands.ShowMainWindow = [this] { ShowMainWindow(); };
  if (tray_) commands.ToggleTrayIcon = [this] { tray_->ToggleTrayIconCommand(); };
  if (hotkeys_) commands.OpenHotkeyWindow = [this] { hotkeys_->OpenHotkeyWindowCommand(); };
  // The item entries are filled before FillCommandMenus copies every handler into the menus.
  FillItemMenuCommands(commands);
  FillCommandMenus(*objects_, commands);
  MoveToRightEdge();
}

void MainWindow::PutListIntoRollDown() {
  // A reparented widget is hidden in Qt, so the list must be shown again inside the roll-down
  // menu.
  超级列表框1->setParent(卷帘式菜单1);
  超级列表框1->show();
}

void MainWindow::PrepareItemList() {
  views_->CreateItemImageList(*超级列表框1);
  LetMessagesRun();
  超级列表框1->setColumnWidth(0, 50);
}

bool MainWindow::OpenStore() {
  // Blocks the UI thread until the worker's Connect returns, if it has not already.
  const bool connected = pendingConnect_.get();
  LetMessagesRun();
  SleepBlocking(env_.waits.afterConnect);
  if (!connected) {
    // The cause, on a second line, tells the user what to put right.
    Fatal(QStringLiteral("数据库连接失败!\n") + QString::fromStdString(数据库连接1.LastFailureReason()));
    return false;
  }
  // The connection can succeed while the record set still fails; each failure has its own message.
  if (!数据库连接1.AttachRecordSet()) {
    Fatal(QStringLiteral("记录集连接失败!"));
    return false;
  }
  LetMessagesRun();
  // The schema upgrade pumps events as it goes, and any of them may end the program, so !ended_ is
  // returned.
  store::UpgradeSchema(数据库连接1, [this] { LetMessagesRun(); });
  return !ended_;
}

bool MainWindow::LoadViews() {
  if (!views_->LoadAtStart()) return false;
  // The window's first size change after the sequence: the views take
  // their places and the list's column its width.
  ArrangeViews();
  return true;
}

void MainWindow::RunSkinCommand() {
  if (!env_.questions) return;
  // SetSkinCommand returns the chosen path once that skin is shown; with no path, the stored
  // setting stays as it was.
  const std::optional<QString> chosen = skin::SetSkinCommand(objects_->SkinHost, [this] {
    return env_.questions->ChooseFile(QStringLiteral("设置皮肤"),
                                      QStringLiteral("图片文件 (*.png *.jpg *.jpeg *.bmp *.gif *.ico)"));
  });
  if (!chosen) return;
  // The skin is on screen now; say so when the next start will not bring it back.
  switch (settings_.Write(key::kSkinFile, chosen->toStdString())) {
    case WriteResult::Ok:
      break;
    case WriteResult::NotRepresentable:
      env_.questions->Message(QStringLiteral("皮肤已应用，但无法记住：文件路径中有配置文件不能保存的字符，"
                                             "下次启动将使用原来的皮肤。\n请把皮肤文件放到路径只含中英文的文件夹后重新设置。"),
                              QStringLiteral("信息："), box::kOk | box::kIconExclamation);
      break;
    case WriteResult::IoError:
      env_.questions->Message(QStringLiteral("皮肤已应用，但无法写入配置文件 Files/config.ini，"
                                             "下次启动将使用原来的皮肤。"),
                              QStringLiteral("信息："), box::kOk | box::kIconExclamation);
      break;
  }
}

void MainWindow::OpenSearch() {
  if (!env_.questions) return;
  // A fresh context and SearchCommands are made for each search and live only until OpenSearch
  // returns.
  const CommandContext context{数据库连接1, *views_, *env_.questions, clicked_,
                               [this](bool onTop) { SetAlwaysOnTop(onTop); }};
  SearchCommands search(context, SearchEnv{settings_, [this] { LetMessagesRun(); },
                                           [this](SearchCommands& commands) { RunSearchWindow(commands, this); }});
  search.OpenSearch();
}

void MainWindow::EnsureDesktopShortcut(bool atStart) {
  const desktop::ProgramShortcut place = desktop::ResolveProgramShortcut(env_.ownShortcut, env_.programDir);
  const desktop::EnsureResult result = atStart ? desktop::EnsureDesktopShortcutAtStart(settings_, place)
                                               : desktop::EnsureDesktopShortcut(settings_, place);
  // Neither failure is shown: the launcher is a convenience. Unrecorded, a
  // start writes no launcher (the next one would bring back a deleted one).
  using Outcome = desktop::EnsureResult::Outcome;
  if (result.outcome == Outcome::NotMarked) {
    qWarning("desktop launcher: Files/config.ini cannot record it%s", atStart ? "; none written" : "");
  }
  // An empty launcher logs nothing; any value other than Written is logged with the desktop
  // folder.
  if (result.launcher && *result.launcher != platform::LauncherWrite::Written) {
    qWarning("desktop launcher: cannot write it in %s", qPrintable(place.desktopFolder));
  }
}

void MainWindow::Fatal(const QString& message) {
  // The box is task-modal and appears only when a question asker exists; the program ends either
  // way.
  if (env_.questions) env_.questions->Message(message, QStringLiteral("信息："), box::kOk | box::kTaskModal);
  EndProgram();
}

void MainWindow::EndProgram() {
  // Repeated calls do nothing, so the end hook runs at most once and ended_ stays set.
  if (ended_) return;
  ended_ = true;
  时钟_内存优化->stop();
  // The environment decides how the program ends: main quits the event loop, while the start probe
  // exits the process with status 1.
  if (env_.endProgram) env_.endProgram();
}

void MainWindow::ExitProgram() { EndProgram(); }

void MainWindow::TrimWorkingSet() {
  // Freed heap only: the store's page cache holds the decrypted pages the
  // next section change or search reads again; it never outgrows the store
  // (nor 64 MiB).
  platform::TrimWorkingSet();
}

void MainWindow::LetMessagesRun() { QCoreApplication::processEvents(); }

void MainWindow::WaitHandlingMessages(std::chrono::milliseconds wait) {
  // Pumps events in slices of up to 10 ms with a 1 ms sleep between them, until the wait has
  // passed or the program has ended; a zero wait pumps nothing.
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < wait.count() && !ended_) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

void MainWindow::SleepBlocking(std::chrono::milliseconds wait) {
  // Blocks the UI thread, so no events, repaints or timers run during the pause; a zero or
  // negative wait returns at once.
  if (wait.count() > 0) std::this_thread::sleep_for(wait);
}

bool MainWindow::IsAlwaysOnTop() const { return env_.windowControl && env_.windowControl->IsAlwaysOnTop(*this); }

void MainWindow::SetAlwaysOnTop(bool onTop) {
  if (env_.windowControl) env_.windowControl->SetAlwaysOnTop(*this, onTop);
}

void MainWindow::ShowCreated() {
  // The class must be on the window before it is mapped.
  if (env_.windowControl) env_.windowControl->SetWindowClass(*this, QByteArrayLiteral("kavrin"));
  show();
}

void MainWindow::ShowAboutWindow() {
  // Modal: exec returns when the dialog closes, and the dialog is destroyed at the end of this
  // scope.
  AboutWindow about(this);
  about.exec();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // A size that cannot be saved is simply not remembered; the close goes on.
  (void)settings_.Write(key::kWindowHeight, std::to_string(height()));
  (void)settings_.Write(key::kWindowWidth, std::to_string(width()));
  event->accept();
  emit Closed();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == 高级选择夹1 && event->type() == QEvent::MouseButtonRelease) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::RightButton) {
      // tabAt gives -1 when the release is off every tab, and then no signal is sent.
      const int index = 高级选择夹1->tabAt(mouse->position().toPoint());
      if (index >= 0) emit TabRightReleased(index, mouse->globalPosition().toPoint());
    }
  }
  // The base filter's answer is returned, so the tab bar still receives the release.
  return QWidget::eventFilter(watched, event);
}

}  // namespace marvolt
