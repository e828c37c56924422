#pragma once
// The organizer's main window: its form, its creation sequence, its geometry
// and the three ways the program ends.
#include <QLabel>
#include <QMenu>
#include <QTabBar>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <future>
#include <memory>

#include "app/main_window_env.h"
#include "app/program_objects.h"
#include "settings/settings_file.h"
#include "widgets/spin_control.h"
#include "organize/category_commands.h"
#include "organize/command_context.h"
#include "organize/section_commands.h"
#include "store/link_store.h"
#include "widgets/item_list.h"
#include "views/link_views.h"
#include "widgets/roll_down_menu.h"

namespace marvolt {

class MainWindow : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kFormWidth = 289;
  static constexpr int kFormHeight = 570;
  static constexpr int kTrimIntervalMs = 10000;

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
  ClickedIndexes& Clicked() { return clicked_; }
  store::LinkStore& Store() { return 数据库连接1; }
  const SettingsFile& Settings() const { return settings_; }
  const MainWindowEnv& Env() const { return env_; }
  bool IsAlwaysOnTop() const;
  void SetAlwaysOnTop(bool onTop);

  // The form's controls, named as the form names them.
  QTabBar* 高级选择夹1;
  widgets::RollDownMenu* 卷帘式菜单1;
  widgets::ItemList* 超级列表框1;
  QLabel* 图片框1;
  widgets::SpinControl* 调节器1;
  QLabel* 标签1_呼出窗口;
  QLabel* 超级链接框1;
  QTimer* 时钟_内存优化;
  // The form's window menu; only "分类" is ever shown, as a popup.
  QMenu* 分类菜单;
  QMenu* 栏目菜单;
  QMenu* 文件菜单;
  QMenu* 网址操作菜单;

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
  void BuildForm();
  void BuildFormMenu();
  void BuildCommands();
  void DressMainWindow();
  void ConnectRightClicks();
  void RunSkinCommand();
  bool OpenStore();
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
  // The store's key derivation is slow; it runs while the window is dressed.
  std::future<bool> pendingConnect_;
  bool created_ = false;
  bool ended_ = false;
};

}  // namespace marvolt
