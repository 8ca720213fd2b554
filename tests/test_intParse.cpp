// Text to signed 32-bit integer: each base prefix, the 32-bit limits in every
// base, and the error StrToInt raises for any text TryStrToInt rejects.
#include <QtTest>

#include <optional>

#include "runtime/errors.h"
#include "runtime/intParse.h"

Q_DECLARE_METATYPE(std::optional<qint32>)

class TestIntParse : public QObject {
  Q_OBJECT

 private slots:
  void strToInt_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<qint32>>("expected");
    const std::optional<qint32> rejected;
    auto accept = [](const char* text, qint32 value) {
      QTest::newRow(text) << QString(text) << std::optional<qint32>(value);
    };
    auto reject = [&rejected](const char* name, const char* text) {
      QTest::newRow(name) << QString(text) << rejected;
    };

    // Decimal, signs, leading blanks and zeros.
    accept("13", 13);
    accept("-13", -13);
    accept("+13", 13);
    accept(" \t 7", 7);
    accept("007", 7);
    accept("0", 0);
    accept("00", 0);
    accept("-0", 0);
    // Leading zeros count for nothing, however many.
    accept("000000000000000000000000000001", 1);

    // Base prefixes, after the sign.
    accept("$FF", 255);
    accept("$00ff", 255);
    accept("x1F", 31);
    accept("X1f", 31);
    accept("0x1F", 31);
    accept("0X1f", 31);
    accept("0x0", 0);
    accept("-$10", -16);
    accept("+0x10", 16);
    accept("%101", 5);
    accept("-%1", -1);
    accept("&17", 15);

    // The 32-bit limits and one past them, in each base.
    accept("2147483647", 2147483647);
    accept("-2147483648", -2147483647 - 1);
    reject("2147483648", "2147483648");
    reject("-2147483649", "-2147483649");
    accept("$7FFFFFFF", 2147483647);
    accept("-$80000000", -2147483647 - 1);
    reject("$80000000", "$80000000");
    reject("$FFFFFFFF, not wrapped to -1", "$FFFFFFFF");
    reject("-$80000001", "-$80000001");
    accept("%1111111111111111111111111111111", 2147483647);
    reject("%10000000000000000000000000000000", "%10000000000000000000000000000000");
    accept("&17777777777", 2147483647);
    reject("&20000000000", "&20000000000");
    reject("past 64 bits", "99999999999999999999999999");
    reject("4294967309, wraps to 13 in 32 bits", "4294967309");

    // Incomplete text.
    reject("empty", "");
    reject("blanks only", " \t ");
    reject("sign only", "-");
    reject("$ only", "$");
    reject("0x only", "0x");
    reject("% only", "%");
    reject("& only", "&");
    reject("sign and x only", "-x");

    // Digits of another base.
    reject("2 in binary", "%102");
    reject("8 in octal", "&8");
    reject("hex digit in decimal", "1A");

    // Anything after or between the digits, or a misplaced sign.
    reject("trailing blank", "13 ");
    reject("inner blank", "1 3");
    reject("blank after sign", "- 1");
    reject("decimal point", "13.0");
    reject("exponent", "1e3");
    reject("Nan", "Nan");
    reject("two signs", "+-1");
    reject("double minus", "--1");
    reject("sign after prefix", "$-1");
    reject("two prefixes", "x0x1");
  }
  void strToInt() {
    QFETCH(QString, text);
    QFETCH(std::optional<qint32>, expected);
    const std::string utf8 = text.toStdString();
    const std::optional<qint32> value = rtl::TryStrToInt(utf8);
    QCOMPARE(value.has_value(), expected.has_value());
    if (expected) {
      QCOMPARE(*value, *expected);
      QCOMPARE(rtl::StrToInt(utf8), *expected);
      return;
    }
    // The message quotes the text as given, blanks included.
    try {
      rtl::StrToInt(utf8);
      QFAIL("no EConvertError");
    } catch (const rtl::EConvertError& e) {
      QCOMPARE(QString::fromUtf8(e.what()), "\"" + text + "\" is an invalid integer");
    }
  }
};

QTEST_GUILESS_MAIN(TestIntParse)
#include "test_intParse.moc"
