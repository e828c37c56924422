/*
 * Collects what each view shows as a string list, read in index order from 0 up to the view's own
 * count: the tab bar's captions, the roll-down menu's group captions and the item list's row
 * texts. A test can then check a whole view with one list comparison.
 */
#pragma once
// What the three views show, as text lists for comparisons.
#include <QStringList>
#include <QTabBar>

#include "widgets/item_list.h"
#include "widgets/roll_down_menu.h"

namespace marvolt::testing {

inline QStringList TabCaptions(const QTabBar& tabs) {
  QStringList captions;
  for (int i = 0; i < tabs.count(); ++i) captions << tabs.tabText(i);
  return captions;
}

inline QStringList GroupCaptions(const widgets::RollDownMenu& groups) {
  QStringList captions;
  for (int i = 0; i < groups.GroupCount(); ++i) captions << groups.GroupCaption(i);
  return captions;
}

inline QStringList RowTexts(const widgets::ItemList& list) {
  QStringList rows;
  for (int i = 0; i < list.RowCount(); ++i) rows << list.RowText(i);
  return rows;
}

}  // namespace marvolt::testing
