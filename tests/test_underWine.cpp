// What start-up does under Wine (app/underWine.h): whether the program finds
// that it runs under Wine, the platform it then asks Qt for, and Wine's own
// fonts, which give the pane's Tahoma. ctest says which leg this is
// (ZELVIK_TEST_UNDER_WINE); the Windows legs run under Wine, without a font
// folder for the offscreen platform, so Tahoma can come from nowhere else.
#include <QApplication>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QtTest>

#include "app/underWine.h"
#include "platform/wine.h"

class TestUnderWine : public QObject {
  Q_OBJECT

  static bool LegUnderWine() { return qEnvironmentVariable("ZELVIK_TEST_UNDER_WINE") == u"1"; }

 private slots:
  void findsWine() { QCOMPARE(platform::UnderWine(), LegUnderWine()); }

  void platformChoice_data() {
    QTest::addColumn<bool>("underWine");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("chosen");  // empty: QT_QPA_PLATFORM left as is

    const QString freeType = QStringLiteral("windows:fontengine=freetype");
    QTest::newRow("Windows or Linux: none set") << false << "" << "";
    QTest::newRow("Windows or Linux: windows") << false << "windows" << "";
    QTest::newRow("Wine: none set") << true << "" << freeType;
    QTest::newRow("Wine: windows") << true << "windows" << freeType;
    QTest::newRow("Wine: windows, no options after the colon") << true << "windows:" << freeType;
    QTest::newRow("Wine: windows with options kept")
        << true << "windows:dpiawareness=0,nowmpointer" << "windows:dpiawareness=0,nowmpointer,fontengine=freetype";
    QTest::newRow("Wine: the user's engine") << true << "windows:fontengine=native" << "";
    QTest::newRow("Wine: the user's engine among options")
        << true << "windows:dpiawareness=1,fontengine=directwrite" << "";
    QTest::newRow("Wine: offscreen") << true << "offscreen" << "";
    QTest::newRow("Wine: offscreen with options") << true << "offscreen:configfile=screen.json" << "";
    QTest::newRow("Wine: a list of platforms") << true << "windows;offscreen" << "";
    QTest::newRow("Wine: another name starting with windows") << true << "windowsx" << "";
    QTest::newRow("Wine: an option that only ends in fontengine")
        << true << "windows:nofontengine=1" << "windows:nofontengine=1,fontengine=freetype";
  }
  void platformChoice() {
    QFETCH(bool, underWine);
    QFETCH(QString, user);
    QFETCH(QString, chosen);
    const std::optional<std::string> platform = zelvik::PlatformUnderWine(underWine, user.toStdString());
    QCOMPARE(QString::fromStdString(platform.value_or("")), chosen);
  }

  // Wine's fonts give a real Tahoma: its name and the advances of its file
  // (units per em 2048: "0" 1118, "W" 1847), and its own bold face.
  void wineFontsGiveTahoma() {
    if (!LegUnderWine()) {
      QVERIFY(platform::WineFontFiles().empty());
      return;
    }
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPixelSize(2048);
    tahoma.setHintingPreference(QFont::PreferNoHinting);
    QVERIFY(QFontInfo(tahoma).family() != u"Tahoma");  // none before

    zelvik::AddWineFonts();
    QCOMPARE(QFontInfo(tahoma).family(), QStringLiteral("Tahoma"));
    const QFontMetricsF metrics(tahoma);
    QCOMPARE(metrics.horizontalAdvance(u'0'), 1118.0);
    QCOMPARE(metrics.horizontalAdvance(u'W'), 1847.0);
    tahoma.setBold(true);
    QCOMPARE(QFontInfo(tahoma).family(), QStringLiteral("Tahoma"));
    QCOMPARE(QFontInfo(tahoma).styleName(), QStringLiteral("Bold"));
  }
};

QTEST_MAIN(TestUnderWine)
#include "test_underWine.moc"
