// Characters of the CJK extensions beyond the basic block (U+20000 and up)
// have no glyph in the program's Chinese font; fontconfig must fall back to
// a font that has one, or names show empty boxes.
#include <QApplication>
#include <QFontMetrics>
#include <QRawFont>
#include <QTemporaryDir>
#include <QTest>
#include <QTextLayout>

#include "app/program_look.h"
#include "skin/skin_colour.h"

namespace marvolt {
namespace {

// Whether every character of text gets a real glyph from some font when laid
// out in font.
bool EveryCharacterHasAGlyph(const QFont& font, const QString& text, QString* missing) {
  QTextLayout layout(text, font);
  layout.beginLayout();
  layout.createLine();
  layout.endLayout();
  const QList<uint> characters = text.toUcs4();
  for (const QGlyphRun& run : layout.glyphRuns()) {
    for (const quint32 glyph : run.glyphIndexes()) {
      if (glyph == 0) {
        *missing = QStringLiteral("glyph 0 in ") + run.rawFont().familyName();
        return false;
      }
    }
  }
  for (const uint c : characters) {
    bool found = false;
    for (const QGlyphRun& run : layout.glyphRuns()) found = found || run.rawFont().supportsCharacter(c);
    if (!found) {
      *missing = QStringLiteral("U+%1").arg(c, 0, 16).toUpper();
      return false;
    }
  }
  return true;
}

}  // namespace

class TestCjkFallback : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QTemporaryDir dir;
    ApplyProgramLook(dir.path());
  }

  void extensionCharactersHaveGlyphs_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("extension B first") << QString::fromUcs4(U"\U00020000");
    QTest::newRow("extension B in a name") << QString::fromUcs4(U"常用\U00020000\U0002A6D6程序");
    QTest::newRow("extension C") << QString::fromUcs4(U"\U0002A700");
    QTest::newRow("extension D") << QString::fromUcs4(U"\U0002B740");
    QTest::newRow("extension E") << QString::fromUcs4(U"\U0002B820");
    QTest::newRow("extension F") << QString::fromUcs4(U"\U0002CEB0");
    QTest::newRow("basic block") << QStringLiteral("外观高度");
  }
  void extensionCharactersHaveGlyphs() {
    QFETCH(QString, text);
    for (const QFont& font : {QApplication::font(), skin::SkinFont()}) {
      QString missing;
      QVERIFY2(EveryCharacterHasAGlyph(font, text, &missing),
               qPrintable(font.families().join(QLatin1Char(',')) + QStringLiteral(": ") + missing));
    }
  }
};

}  // namespace marvolt

QTEST_MAIN(marvolt::TestCjkFallback)
#include "test_cjk_fallback.moc"
