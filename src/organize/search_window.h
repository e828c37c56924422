#pragma once
// The SearchWindow "搜索框": a keyword, the button that searches the whole
// store, and the results, from whose popup menu "搜索" the user jumps to an
// item. Created anew for each showing; its results live as long as it does.
#include <QDialog>

class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace marvolt {

class SearchCommands;
class SearchResultList;

class SearchWindow : public QDialog {
  Q_OBJECT
 public:
  explicit SearchWindow(SearchCommands& commands, QWidget* parent = nullptr);
  ~SearchWindow() override;

  static constexpr int kWidth = 417;
  static constexpr int kHeight = 481;

  // The button's handler: appends what the keyword finds to the results.
  void RunSearch();
  // The handler of "跳转到处处": the selected result's place (empty texts
  // without one) goes to the commands, and the window closes.
  void JumpToItem();

 private:
  void BuildForm();

  SearchCommands& commands_;
  QLabel* 标签1 = nullptr;
  QLineEdit* 编辑框1 = nullptr;
  QPushButton* 按钮1 = nullptr;
  SearchResultList* 超级列表框1 = nullptr;
  QMenu* 搜索 = nullptr;
};

// Shows the window modally over parent.
void RunSearchWindow(SearchCommands& commands, QWidget* parent);

}  // namespace marvolt
