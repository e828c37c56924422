// Row icons: looked up from the row's address when the row is first shown,
// with the fallback to Files/w.ico; one image list entry per distinct icon,
// shared by the rows that show it, so switching sections adds nothing.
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
  // What a row shows, through the list: the address's own icon, else
  // Files/w.ico, else nothing.
  void rowsShowTheirAddressIcon_data() {
    QTest::addColumn<bool>("withProgramIcon");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("expected");  // own, fallback or none
    QTest::newRow("web address") << true << "https://example.com/" << "fallback";
    QTest::newRow("missing file") << true << "/nonexistent/app" << "fallback";
    QTest::newRow("folder") << true << "/usr/bin" << "own";
    QTest::newRow("web address, no w.ico") << false << "https://example.com/" << "none";
    QTest::newRow("folder, no w.ico") << false << "/usr/bin" << "own";
  }
  void rowsShowTheirAddressIcon() {
    QFETCH(bool, withProgramIcon);
    QFETCH(QString, address);
    QFETCH(QString, expected);
    StoreContent c;
    c.categories = {"甲"};
    c.sections = {{"甲", "S", 1}};
    c.items = {{"甲", "S", "行", address.toStdString(), 1}};
    ViewsRig rig(c);
    if (withProgramIcon) QVERIFY(WriteProgramIcon(rig.dir.path()));
    QVERIFY(rig.v->LoadAtStart());
    const QIcon icon = RowIcon(rig.list, 0);
    QCOMPARE(icon.isNull(), expected == "none");
    if (icon.isNull()) return;
    const QImage image = icon.pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(image.pixelColor(16, 16) == QColor(Qt::red), expected == "fallback");
  }

  // A load reads no file per row: a row's icon is found when it is first
  // shown, and then kept.
  void iconsAreLookedUpWhenARowIsFirstShown() {
    StoreContent c;
    c.categories = {"甲"};
    c.sections = {{"甲", "S", 1}};
    for (int i = 1; i <= 300; ++i) c.items.push_back({"甲", "S", "夹", i % 2 ? "/usr/bin" : "/etc", i});
    ViewsRig rig(c);
    QVERIFY(rig.v->LoadAtStart());
    QCOMPARE(rig.list.RowCount(), 300);
    QCOMPARE(rig.v->ImageList()->Count(), 0);
    const qint64 first = RowIcon(rig.list, 0).cacheKey();
    QCOMPARE(rig.v->ImageList()->Count(), 1);
    QCOMPARE(RowIcon(rig.list, 0).cacheKey(), first);
    QCOMPARE(RowIcon(rig.list, 299).cacheKey(), first);
    QCOMPARE(rig.v->ImageList()->Count(), 1);
  }

  // Whoever takes the image list makes it anew; rows shown later still get
  // their icons, from the list as it is then.
  void rowsShownAfterTheImageListWasTakenGetTheirIcons() {
    StoreContent c;
    c.categories = {"甲"};
    c.sections = {{"甲", "S", 1}};
    c.items = {{"甲", "S", "a", "/usr/bin", 1}, {"甲", "S", "b", "/usr/bin", 2}};
    ViewsRig rig(c);
    QVERIFY(rig.v->LoadAtStart());
    const qint64 shown = RowIcon(rig.list, 0).cacheKey();
    marvolt::widgets::ItemList results;
    rig.v->CreateItemImageList(results);
    QCOMPARE(RowIcon(rig.list, 1).cacheKey(), shown);
    QCOMPARE(rig.v->ImageList()->Count(), 1);
  }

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
