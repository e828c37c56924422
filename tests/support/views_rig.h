/*
 * Builds a temporary program folder holding a store file written from the given content, connects
 * the store to it and builds one LinkViews over a tab bar, a roll-down menu and an item list. Its
 * hooks route fatal messages into a list and, at each message pump, run the test's duringLoad.
 * Tests check ok before relying on anything else.
 */
#pragma once
// The three views alone, without the main window, over a real store file
// written from the given content.
#include <QDir>
#include <QStringList>
#include <QTabBar>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <string>

#include "store/link_store.h"
#include "store_fixture.h"
#include "views/link_views.h"
#include "widgets/item_list.h"
#include "widgets/roll_down_menu.h"

namespace marvolt::testing {

struct ViewsRig {
  explicit ViewsRig(const StoreContent& content) {
    QDir(dir.path()).mkpath(QStringLiteral("Files"));
    path = (dir.path() + QStringLiteral("/Files/kv.dit")).toStdString();
    // The && chain stops at the first step that fails, so ok is false and the later steps never
    // run: a store that failed to write is never connected.
    ok = WriteStore(path, content) && store.Connect(path, kStorePassword) && store.AttachRecordSet();
    tabs.addTab(QStringLiteral("分要"));
    groups.resize(274, 440);
    // The list becomes a child widget of the groups menu, as it sits inside the menu.
    list.setParent(&groups);
    views::ViewHooks hooks;
    hooks.fatal = [this](const QString& m) { fatal << m; };
    // Runs duringLoad whenever the views let messages run, so a test can act at those points; with
    // no duringLoad set it does nothing.
    hooks.letMessagesRun = [this] {
      if (duringLoad) duringLoad();
    };
    // Built last, after store, tabs, groups and list exist, since the views are handed those
    // objects.
    v = std::make_unique<views::LinkViews>(store, tabs, groups, list, dir.path(), hooks);
    v->CreateItemImageList(list);
  }

  QTemporaryDir dir;
  std::string path;
  store::LinkStore store;
  QTabBar tabs;
  widgets::RollDownMenu groups;
  widgets::ItemList list;
  std::unique_ptr<views::LinkViews> v;
  std::function<void()> duringLoad;
  QStringList fatal;
  bool ok = false;
};

}  // namespace marvolt::testing
