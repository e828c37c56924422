// The item image list holds one entry per distinct icon: rows that show the
// same icon share its index, so switching sections adds nothing.
#include <QImage>
#include <QtTest>

#include "view_contents.h"
#include "views_rig.h"

using namespace marvolt::testing;

namespace {

QIcon RowIcon(const marvolt::widgets::ItemList& list, int row) {
  return list.model()->index(row, 0).data(Qt::DecorationRole).value<QIcon>();
}

// Every row's icon, as the list shows it.
QList<qint64> RowIconKeys(const marvolt::widgets::ItemList& list) {
  QList<qint64> keys;
  for (int row = 0; row < list.RowCount(); ++row) keys << RowIcon(list, row).cacheKey();
  return keys;
}

bool WriteProgramIcon(const QString& programDir) {
  QImage red(32, 32, QImage::Format_ARGB32);
  red.fill(Qt::red);
  return red.save(programDir + QStringLiteral("/Files/w.ico"), "ico");
}

}  // namespace

class ItemIconsTest : public QObject {
  Q_OBJECT

 private slots:
  void rowsOfOneIconShareItsEntryAcrossSectionChanges() {
    StoreContent c;
    c.categories = {"甲"};
    c.sections = {{"甲", "S", 1}, {"甲", "T", 2}};
    for (const char* section : {"S", "T"}) {
      c.items.push_back({"甲", section, "网1", "https://a.example/", 1});
      c.items.push_back({"甲", section, "夹1", "/usr/bin", 2});
      c.items.push_back({"甲", section, "网2", "https://b.example/", 3});
      c.items.push_back({"甲", section, "夹2", "/etc", 4});
    }
    ViewsRig rig(c);
    QVERIFY(rig.ok);
    QVERIFY(WriteProgramIcon(rig.dir.path()));
    QVERIFY(rig.v->LoadAtStart());
    const QList<qint64> shown = RowIconKeys(rig.list);
    QCOMPARE(shown.size(), 4);
    QVERIFY(shown[0] != shown[1]);
    QCOMPARE(shown[2], shown[0]);
    QCOMPARE(shown[3], shown[1]);
    for (int i = 0; i < 6; ++i) {
      rig.groups.SetCurrentGroup(1 - rig.groups.CurrentGroup());
      QCOMPARE(RowIconKeys(rig.list), shown);
    }
    // The fallback and the folder icon, nothing more.
    QCOMPARE(rig.v->ImageList()->Count(), 2);
    QCOMPARE(rig.v->ItemIcon(QStringLiteral("https://c.example/")), rig.v->ItemIcon(QStringLiteral("ftp://d/")));
    QCOMPARE(rig.v->ImageList()->Count(), 2);
  }
};

QTEST_MAIN(ItemIconsTest)
#include "test_item_icons.moc"
