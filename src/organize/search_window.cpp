/*
 * The dialog places a keyword field, a search button and the result list at fixed positions and
 * passes its work to SearchCommands. The button appends the rows the commands return, and the list
 * asks the commands for each row's icon. The popup's one action sends the selected row's place for
 * a jump, then closes the dialog. The destructor tells the commands that the window is gone.
 */
#include "organize/search_window.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include "organize/qt_questions.h"
#include "organize/search_commands.h"
#include "organize/search_result_list.h"
#include "widgets/placed_control.h"

namespace marvolt {

SearchWindow::SearchWindow(SearchCommands& commands, QWidget* parent)
    : QDialog(parent, DialogWindowFlags() | Qt::WindowStaysOnTopHint),
      commands_(commands) {
  setObjectName(QStringLiteral("搜索框"));
  setWindowTitle(QStringLiteral("搜索框"));
  setFixedSize(kWidth, kHeight);
  BuildForm();
}

SearchWindow::~SearchWindow() { commands_.WindowDestroyed(); }

void SearchWindow::BuildForm() {
  标签1 = Place<QLabel>(this, "标签1", QRect(16, 14, 48, 32));
  标签1->setText(QStringLiteral("关键字"));
  编辑框1 = Place<QLineEdit>(this, "编辑框1", QRect(72, 14, 208, 32));
  按钮1 = Place<QPushButton>(this, "按钮1", QRect(296, 14, 56, 32));
  按钮1->setText(QStringLiteral("搜索"));
  // Enter in the keyword searches too.
  按钮1->setDefault(true);
  超级列表框1 = Place<SearchResultList>(this, "超级列表框1", QRect(16, 62, 368, 370));
  // Icons are resolved through the commands, lazily, as each row is first drawn.
  超级列表框1->SetIconLookup([this](const std::string& address) { return commands_.ItemIcon(address); });
  搜索 = new QMenu(QStringLiteral("搜索"), this);
  搜索->setObjectName(QStringLiteral("搜索"));
  搜索->addAction(QStringLiteral("跳转到处处"), this, &SearchWindow::JumpToItem);
  connect(按钮1, &QPushButton::clicked, this, &SearchWindow::RunSearch);
  // The menu opens at the screen point where the right button was released.
  connect(超级列表框1, &SearchResultList::RightReleased, this, [this](const QPoint& globalPos) { 搜索->popup(globalPos); });
}

// Results accumulate: rows from earlier searches stay above the new ones.
void SearchWindow::RunSearch() { 超级列表框1->AppendRows(commands_.RunSearch(编辑框1->text())); }

void SearchWindow::JumpToItem() {
  const int row = 超级列表框1->CurrentRow();
  // The place is sent as category, section and name. With no selection the row is -1 and all three
  // texts are empty.
  commands_.RequestJump({超级列表框1->Text(row, SearchResultModel::kCategory),
                         超级列表框1->Text(row, SearchResultModel::kSection),
                         超级列表框1->Text(row, SearchResultModel::kName)});
  accept();
}

void RunSearchWindow(SearchCommands& commands, QWidget* parent) {
  // Built on the stack, so each call gets a fresh window and results, destroyed when exec returns.
  SearchWindow window(commands, parent);
  window.exec();
}

}  // namespace marvolt
