#pragma once
// The organizer's main window: its form, its creation sequence, its geometry
// and the three ways the program ends. It owns and wires; the commands and
// the views decide.
#include <QWidget>
#include <chrono>
#include <future>
#include <memory>

#include "app/main_window_env.h"
#include "app/program_objects.h"
#include "desktop/hotkey_commands.h"
#include "desktop/tray_icon.h"
#include "organize/category_commands.h"
#include "organize/command_context.h"
#include "organize/item_commands.h"
#include "organize/section_commands.h"
#include "settings/settings_file.h"
#include "store/link_store.h"
#include "views/link_views.h"

class QLabel;
class QMenu;
class QTabBar;
class QTimer;

namespace marvolt {

struct MenuCommands;

namespace online {
class OnlineCommands;
}  // namespace online

namespace widgets {
class ItemList;
class RollDownMenu;
class SpinControl;
class PageMarker;
}  // namespace widgets

class MainWindow : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kFormWidth = 289;
  static constexpr int kFormHeight = 570;
  static constexpr int kTrimIntervalMs = 10000;
  // The tab strip's own height; the roll-down below stands for its page.
  static constexpr int kTabStripHeight = 22;

  explicit MainWindow(MainWindowEnv env, QWidget* parent = nullptr);
  ~MainWindow() override;

  // Runs the creation sequence once. False when the program ended during it.
  bool RunCreationSequence();
  bool Ended() const { return ended_; }
  // Shows the created window for the first time, with its window class.
  void ShowCreated();

  // The exit command: ends at once, saves nothing.
  void ExitProgram();
  void ShowMainWindow();
  void MoveToRightEdge();
  void ArrangeViews();
  void ShowAboutWindow();
  // Gives memory the process does not need now back to the system.
  void TrimWorkingSet();
  // Opens the search window.
  void OpenSearch();
  ProgramObjects& Objects() { return *objects_; }

  views::LinkViews& Views() { return *views_; }
  CategoryCommands& Categories() { return *categories_; }
  SectionCommands& Sections() { return *sections_; }
  ItemCommands& Items() { return *items_; }
  // The tray icon and the hotkey; both exist when the window has questions.
  desktop::TrayIcon& Tray() { return *tray_; }
  desktop::HotkeyCommands& Hotkeys() { return *hotkeys_; }
  // The update check, its notice, the book entry and the maker's pages;
  // exists when the window has questions.
  online::OnlineCommands* Online() { return online_.get(); }
  ClickedIndexes& Clicked() { return clicked_; }
  store::LinkStore& Store() { return 数据库连接1; }
  const SettingsFile& Settings() const { return settings_; }
  const MainWindowEnv& Env() const { return env_; }
  bool IsAlwaysOnTop() const;
  void SetAlwaysOnTop(bool onTop);

 signals:
  // The window was closed (its size saved): the program ends.
  void Closed();
  void TabRightReleased(int index, const QPoint& globalPos);
  void SectionHeaderRightReleased(int index, const QPoint& globalPos);
  void ItemListRightReleased(const QPoint& globalPos);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The form
  void BuildForm();
  void BuildFormMenu();
  void BuildViews();
  void BuildCommands();
  void ConnectRightClicks();
  void ConnectItemCommands();
  void BuildDesktopCommands();
  void FillItemMenuCommands(MenuCommands& commands);

  // The creation sequence, step by step
  void RestoreWindowSize();
  // The size bounded by the available area of the window's screen.
  QSize FitToScreen(QSize wanted) const;
  void StartConnectingToStore();
  void DressMainWindow();
  void PutListIntoRollDown();
  void PrepareItemList();
  bool OpenStore();
  bool LoadViews();

  void RunSkinCommand();
  // The last step of the creation sequence (atStart) and the entry "创建桌面图标".
  void EnsureDesktopShortcut(bool atStart);
  void Fatal(const QString& message);
  void EndProgram();
  void LetMessagesRun();
  void WaitHandlingMessages(std::chrono::milliseconds wait);
  void SleepBlocking(std::chrono::milliseconds wait);

  MainWindowEnv env_;
  std::unique_ptr<ProgramObjects> ownObjects_;
  ProgramObjects* objects_;
  SettingsFile settings_;
  store::LinkStore 数据库连接1;
  std::unique_ptr<views::LinkViews> views_;
  ClickedIndexes clicked_;
  std::unique_ptr<CategoryCommands> categories_;
  std::unique_ptr<SectionCommands> sections_;
  std::unique_ptr<ItemCommands> items_;
  std::unique_ptr<platform::Shell> ownShell_;
  std::unique_ptr<platform::PagePicker> ownPicker_;
  std::unique_ptr<platform::GlobalHotkey> ownHotkey_;
  std::unique_ptr<desktop::TrayIcon> tray_;
  std::unique_ptr<desktop::HotkeyCommands> hotkeys_;
  std::unique_ptr<online::OnlineCommands> online_;
  // The store's key derivation is slow; it runs while the window is dressed.
  std::future<bool> pendingConnect_;
  bool created_ = false;
  bool ended_ = false;

  // The form's controls, named as the form names them (their objectNames).
  QTabBar* 高级选择夹1 = nullptr;
  widgets::RollDownMenu* 卷帘式菜单1 = nullptr;
  widgets::ItemList* 超级列表框1 = nullptr;
  widgets::PageMarker* 图片框1 = nullptr;
  widgets::SpinControl* 调节器1 = nullptr;
  QLabel* 标签1_呼出窗口 = nullptr;
  QLabel* 超级链接框1 = nullptr;
  QTimer* 时钟_内存优化 = nullptr;
  // The form's window menu; only "分类" is ever shown, as a popup.
  QMenu* 分类菜单 = nullptr;
  QMenu* 栏目菜单 = nullptr;
  QMenu* 文件菜单 = nullptr;
  QMenu* 网址操作菜单 = nullptr;
};

}  // namespace marvolt
