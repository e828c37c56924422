#pragma once
// What the three views show, as text lists for comparisons.
#include <QStringList>
#include <QTabBar>

#include "store/views/item_list.h"
#include "store/views/roll_down_menu.h"

namespace marvolt::testing {

inline QStringList TabCaptions(const QTabBar& tabs) {
  QStringList captions;
  for (int i = 0; i < tabs.count(); ++i) captions << tabs.tabText(i);
  return captions;
}

inline QStringList GroupCaptions(const views::RollDownMenu& groups) {
  QStringList captions;
  for (int i = 0; i < groups.GroupCount(); ++i) captions << groups.GroupCaption(i);
  return captions;
}

inline QStringList RowTexts(const views::ItemList& list) {
  QStringList rows;
  for (int i = 0; i < list.RowCount(); ++i) rows << list.RowText(i);
  return rows;
}

}  // namespace marvolt::testing
