// Fixed-point number text: rounding on the 17 significant digits, halves away
// from zero, zeros past the 17th digit, no "-0", and the separator as given or
// as the user's locale has it, whatever the C locale says.
#include <QtTest>

#include <cfloat>
#include <clocale>
#include <limits>

#include "runtime/numberFormat.h"
#include "tests/commaLocale.h"

class TestNumberFormat : public QObject {
  Q_OBJECT

  const testLocale::CommaLocale comma_;

 private slots:
  void cleanup() { std::setlocale(LC_ALL, "C"); }

  void formatFixed_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("expected");

    // Exact binary halves: away from zero, not to even.
    QTest::newRow("2.25, half up") << 2.25 << 1 << "." << "2.3";
    QTest::newRow("-2.25, half away") << -2.25 << 1 << "." << "-2.3";
    QTest::newRow("0.125, half up to odd") << 0.125 << 2 << "." << "0.13";
    QTest::newRow("0.0625, third decimal") << 0.0625 << 3 << "." << "0.063";
    QTest::newRow("2.5, no decimals") << 2.5 << 0 << "." << "3";
    QTest::newRow("-2.5, no decimals") << -2.5 << 0 << "." << "-3";

    // The 17 digits decide, not the binary value nor the shortest text.
    // 0.05 is 5.0000000000000003e-2.
    QTest::newRow("0.05") << 0.05 << 1 << "." << "0.1";
    // 1.005 is 1.0049999999999999: the shortest text "1.005" would round up.
    QTest::newRow("1.005, 17 digits below half") << 1.005 << 2 << "." << "1.00";
    // The binary value is ...345.046875, below the half; its 17 digits read
    // ...345.05, a half, which rounds up.
    QTest::newRow("17 digits at half, binary below")
        << 123456789012345.05 << 1 << "." << "123456789012345.1";
    // 999.95 is 9.9995000000000005e2: the carry crosses the separator and
    // adds an integer digit.
    QTest::newRow("999.95, carry into a new digit") << 999.95 << 1 << "." << "1000.0";
    QTest::newRow("9.96, carry") << 9.96 << 1 << "." << "10.0";

    // Integer digits past the 17th are zeros; no exponent at any magnitude.
    QTest::newRow("zeros past 17 digits")
        << 1.2345678901234568e25 << 1 << "." << "12345678901234568000000000.0";
    QTest::newRow("float32 max") << double(FLT_MAX) << 1 << "."
                                 << "340282346638528860000000000000000000000.0";
    // ...and so are decimals past the 17th (0.1 is 1.0000000000000001e-1).
    QTest::newRow("18 decimals") << 0.1 << 18 << "." << "0.100000000000000010";

    // Small values: leading "0"; the first significant digit may be the first
    // dropped one (0.0005 is 5.0000000000000001e-4) or lie beyond it.
    QTest::newRow("first digit rounds up") << 0.0005 << 3 << "." << "0.001";
    QTest::newRow("first digit rounds down") << 0.00049 << 3 << "." << "0.000";
    QTest::newRow("far below the last decimal") << 1e-5 << 3 << "." << "0.000";

    // A value shown as zero has no sign; anything else keeps its "-".
    QTest::newRow("-0.04 to zero") << -0.04 << 1 << "." << "0.0";
    QTest::newRow("-0.0") << -0.0 << 2 << "." << "0.00";
    QTest::newRow("tiny negative") << -1e-20 << 0 << "." << "0";
    QTest::newRow("-0.05 keeps its sign") << -0.05 << 1 << "." << "-0.1";

    // The separator as given, none without decimals.
    QTest::newRow("comma") << 1234.5678 << 3 << "," << "1234,568";
    QTest::newRow("multi-byte separator") << -3.14159 << 2 << QString::fromUtf8("\u066B")
                                          << QString::fromUtf8("-3\u066B14");
    QTest::newRow("no separator without decimals") << 13.0 << 0 << "," << "13";

    QTest::newRow("Inf") << std::numeric_limits<double>::infinity() << 2 << "." << "Inf";
    QTest::newRow("-Inf") << -std::numeric_limits<double>::infinity() << 2 << "." << "-Inf";
    QTest::newRow("Nan") << std::numeric_limits<double>::quiet_NaN() << 2 << "." << "Nan";
  }
  void formatFixed() {
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(QString, separator);
    QFETCH(QString, expected);
    const QByteArray sep = separator.toUtf8();
    const std::string text = rtl::FormatFixed(value, decimals, std::string_view(sep.constData(), sep.size()));
    QCOMPARE(QString::fromStdString(text), expected);
  }

  // Until InitFormatSettings runs the separator is '.'; then it is the user's.
  void userSeparator() {
    QCOMPARE(QString::fromStdString(rtl::DecimalSeparator()), QString("."));
    QVERIFY2(comma_.ready(), "no comma locale: on Linux the test command generates de_DE.UTF-8");
    rtl::InitFormatSettings();
    QCOMPARE(QString::fromStdString(rtl::DecimalSeparator()), QString(","));
    QCOMPARE(QString::fromStdString(rtl::FormatFixed(-2.25, 1)), QString("-2,3"));
  }

  // A C locale with a decimal comma (as Qt sets it from the user's) neither
  // reaches the text nor is changed by formatting.
  void ignoresTheCLocale() {
    QVERIFY2(comma_.ready(), "no comma locale: on Linux the test command generates de_DE.UTF-8");
    QVERIFY(comma_.SetCommaCLocale());
    QCOMPARE(std::localeconv()->decimal_point, ",");
    QCOMPARE(QString::fromStdString(rtl::FormatFixed(1234.5678, 2, ".")), QString("1234.57"));
    QCOMPARE(std::localeconv()->decimal_point, ",");
  }
};

QTEST_GUILESS_MAIN(TestNumberFormat)
#include "test_numberFormat.moc"
