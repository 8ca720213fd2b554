// Text to double as the order box reads it: the grammar, correct rounding,
// out-of-range magnitudes, and independence from the C locale.
#include <QtTest>

#include <clocale>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

#include "runtime/floatParse.h"
#include "tests/commaLocale.h"

namespace {

// The bits, so that -0.0 differs from 0.0 and no fuzzy compare hides an ulp.
quint64 Bits(double value) {
  quint64 bits;
  // Copying the bytes reads the representation without breaking the aliasing rules a pointer cast
  // would. Bits(0.0) is 0, while Bits(-0.0) has just the top bit set.
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// Hands both strings to the parser as UTF-8, so a separator may be several bytes long. An empty
// optional means the text was rejected.
std::optional<double> Read(const QString& text, const QString& separator) {
  const QByteArray t = text.toUtf8();
  const QByteArray s = separator.toUtf8();
  // The views own nothing: they point into t and s, which therefore have to be named locals that
  // outlive the call.
  return rtl::TryStrToFloat(std::string_view(t.constData(), t.size()), std::string_view(s.constData(), s.size()));
}

constexpr double kInf = std::numeric_limits<double>::infinity();

}  // namespace

// Qt Test runs each slot once for every row its _data partner adds, and QFETCH picks the columns
// up by name.
class TestFloatParse : public QObject {
  Q_OBJECT

 private slots:
  // Runs after every row, also when a failed check has returned early, so a comma locale cannot
  // leak into later tests.
  void cleanup() { std::setlocale(LC_ALL, "C"); }

  void numbers_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<double>("expected");

    QTest::newRow("plain") << "1.5" << "." << 1.5;
    QTest::newRow("blanks, tabs, sign") << " \t -2.25" << "." << -2.25;
    QTest::newRow("plus") << "+3" << "." << 3.0;
    QTest::newRow("digits before the point only") << "5." << "." << 5.0;
    QTest::newRow("digits after the point only") << ".5" << "." << 0.5;
    QTest::newRow("comma") << "1,5" << "," << 1.5;
    // U+066B takes two bytes in UTF-8, D9 AB, and the parser has to step over both to reach the
    // 25.
    QTest::newRow("multi-byte separator") << QString::fromUtf8("-1\u066B25") << QString::fromUtf8("\u066B")
                                          << -1.25;
    QTest::newRow("exponent") << "1e3" << "." << 1000.0;
    QTest::newRow("signed exponent") << "2.5E-3" << "." << 0.0025;
    QTest::newRow("plus exponent") << "-.5e+1" << "." << -5.0;
    QTest::newRow("-0 keeps its sign") << "-0" << "." << -0.0;

    // Correctly rounded: 0.1, and the exact halfway point between 1 and the
    // next double (ties to even) with and without a digit past it.
    QTest::newRow("0.1") << "0.1" << "." << 0.1;
    // The text is 1 + 2^-53. Its neighbours are 1 and 1 + 2^-52, and the tie goes to 1, whose last
    // mantissa bit is even.
    QTest::newRow("halfway, to even") << "1.00000000000000011102230246251565404236316680908203125" << "." << 1.0;
    QTest::newRow("just past halfway")
        << "1.000000000000000111022302462515654042363166809082031250001" << "." << 1.0000000000000002;
    QTest::newRow("subnormal") << "1e-320" << "." << 1e-320;

    // Out of range: infinity or zero with the sign, not rejected.
    QTest::newRow("overflow") << "1e400" << "." << kInf;
    QTest::newRow("negative overflow") << "-1e400" << "." << -kInf;
    QTest::newRow("overflow, long integer part") << "1" + QString(400, '0') << "." << kInf;
    QTest::newRow("underflow") << "1e-400" << "." << 0.0;
    QTest::newRow("negative underflow") << "-1e-400" << "." << -0.0;
    // The value is 1e-401, reached without an exponent, so the leading zeros themselves have to
    // count towards the magnitude.
    QTest::newRow("underflow, leading fraction zeros") << "0." + QString(400, '0') + "1" << "." << 0.0;
    // The exponent is above 2^64 - 1, about 1.8e19; a counter that wrapped could yield a finite
    // number.
    QTest::newRow("exponent past 64 bits") << "1e99999999999999999999" << "." << kInf;
    // A zero mantissa wins over the exponent: the result is zero, neither infinity nor NaN.
    QTest::newRow("zero with a huge exponent") << "0e99999" << "." << 0.0;

    QTest::newRow("inf") << "inf" << "." << kInf;
    QTest::newRow("-Infinity") << "-Infinity" << "." << -kInf;
    QTest::newRow("INF after blanks") << "  +INF" << "." << kInf;
  }
  void numbers() {
    QFETCH(QString, text);
    QFETCH(QString, separator);
    QFETCH(double, expected);
    const std::optional<double> value = Read(text, separator);
    QVERIFY(value.has_value());
    QCOMPARE(Bits(*value), Bits(expected));
  }

  void nan_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("nan") << "nan";
    QTest::newRow("NaN") << "NaN";
    QTest::newRow("-nan") << "-nan";
  }
  void nan() {
    QFETCH(QString, text);
    const std::optional<double> value = Read(text, ".");
    QVERIFY(value.has_value());
    // NaN equals nothing, itself included, and its sign and payload bits may vary, so only its
    // kind is checked.
    QVERIFY(std::isnan(*value));
  }

  void rejected_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("separator");
    QTest::newRow("empty") << "" << ".";
    QTest::newRow("blanks only") << "  " << ".";
    QTest::newRow("sign only") << "+" << ".";
    QTest::newRow("separator only") << "." << ".";
    QTest::newRow("sign and separator") << "-." << ".";
    QTest::newRow("exponent without digits") << "1e" << ".";
    QTest::newRow("exponent sign without digits") << "1e+" << ".";
    QTest::newRow("exponent without mantissa") << "e5" << ".";
    QTest::newRow("separator before exponent only") << ".e5" << ".";
    QTest::newRow("two separators") << "1..2" << ".";
    QTest::newRow("comma when '.' is the separator") << "1,2" << ".";
    QTest::newRow("point when ',' is the separator") << "1.5" << ",";
    // U+066A is D9 AA and shares its first byte with the separator D9 AB; matching that byte alone
    // would wrongly accept the text.
    QTest::newRow("half a multi-byte separator") << QString::fromUtf8("1\u066A5") << QString::fromUtf8("\u066B");
    // Blanks are skipped before the number only; after it, the whole text must be used up.
    QTest::newRow("trailing blank") << "1.5 " << ".";
    QTest::newRow("inner blank") << "1 5" << ".";
    QTest::newRow("two signs") << "+-1" << ".";
    QTest::newRow("fractional exponent") << "1e5.5" << ".";
    QTest::newRow("hex") << "0x10" << ".";
    QTest::newRow("part of infinity") << "infin" << ".";
    QTest::newRow("after nan") << "nan1" << ".";
    QTest::newRow("blank after sign") << "- 1" << ".";
  }
  void rejected() {
    QFETCH(QString, text);
    QFETCH(QString, separator);
    QVERIFY(!Read(text, separator).has_value());
  }

  // A C locale with a decimal comma (as Qt sets it from the user's) changes
  // nothing: only the given separator counts.
  void ignoresTheCLocale() {
    testLocale::CommaLocale comma;
    QVERIFY2(comma.ready(), "no comma locale: on Linux the test command generates de_DE.UTF-8");
    QVERIFY(comma.SetCommaCLocale());
    // Proves the comma is really in force, since otherwise the checks below would pass without
    // testing anything.
    QCOMPARE(std::localeconv()->decimal_point, ",");
    const std::optional<double> value = Read("2.5e1", ".");
    QVERIFY(value.has_value());
    QCOMPARE(*value, 25.0);
    // The locale's own comma must not become a second accepted separator.
    QVERIFY(!Read("2,5", ".").has_value());
  }
};

QTEST_GUILESS_MAIN(TestFloatParse)
#include "test_floatParse.moc"
