// The randomized tests' seeds from the environment (testSeed.h): what is a
// seed, and a value that is not one stopping an executable at start-up with
// a message that names the variable.
#include <QProcess>
#include <QtTest>

#include <optional>

#include "tests/testSeed.h"

// Seed parsing is checked from two sides: in process, by comparing testSeed::Parse with a table of
// texts, and from outside, by starting the same executable again and reading its exit code and
// standard error. The child runs only the in-process half, so it starts no children of its own.
// Declaring the optional as a metatype lets the expected seeds travel through QtTest's data table.
Q_DECLARE_METATYPE(std::optional<std::uint32_t>)

class TestTestSeed : public QObject {
  Q_OBJECT

 private slots:
  void parse_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<std::optional<std::uint32_t>>("seed");
    const std::optional<std::uint32_t> refused;
    QTest::newRow("zero") << QByteArray("0") << std::optional<std::uint32_t>(0);
    QTest::newRow("decimal") << QByteArray("12345") << std::optional<std::uint32_t>(12345);
    // Read as octal, "010" would give 8.
    QTest::newRow("leading zero is decimal") << QByteArray("010") << std::optional<std::uint32_t>(10);
    QTest::newRow("hex") << QByteArray("0x2a") << std::optional<std::uint32_t>(42);
    QTest::newRow("hex, capitals") << QByteArray("0XFF") << std::optional<std::uint32_t>(255);
    QTest::newRow("largest") << QByteArray("4294967295") << std::optional<std::uint32_t>(4294967295u);
    QTest::newRow("largest, hex") << QByteArray("0xffffffff") << std::optional<std::uint32_t>(4294967295u);
    QTest::newRow("a word") << QByteArray("junk") << refused;
    QTest::newRow("digits, then a word") << QByteArray("12junk") << refused;
    QTest::newRow("trailing space") << QByteArray("12 ") << refused;
    QTest::newRow("leading space") << QByteArray(" 12") << refused;
    QTest::newRow("negative") << QByteArray("-1") << refused;
    QTest::newRow("plus sign") << QByteArray("+1") << refused;
    // 4294967296 is 2^32: cut to 32 bits it would pass as seed 0.
    QTest::newRow("one past the largest") << QByteArray("4294967296") << refused;
    QTest::newRow("hex, one past the largest") << QByteArray("0x100000000") << refused;
    QTest::newRow("hex prefix alone") << QByteArray("0x") << refused;
    QTest::newRow("hex, not a hex digit") << QByteArray("0x1g") << refused;
    QTest::newRow("a fraction") << QByteArray("1.5") << refused;
  }
  void parse() {
    QFETCH(QByteArray, text);
    QFETCH(std::optional<std::uint32_t>, seed);
    // The view carries the text's full length, so trailing characters, as in "12 ", reach the
    // parser.
    const auto parsed = testSeed::Parse(std::string_view(text.constData(), std::size_t(text.size())));
    // A mismatch returns from the test here, so below, a seed in the row means that parsed holds
    // one too.
    QCOMPARE(parsed.has_value(), seed.has_value());
    if (seed) QCOMPARE(*parsed, *seed);
  }

  // This executable once more, with ZELVIK_TEST_SEED set, told to run
  // parse() alone: a seed runs it, anything else ends it at start-up.
  void refusesWhatIsNotASeed_data() {
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("refused");
    QTest::newRow("a word") << QByteArray("junk") << true;
    QTest::newRow("digits, then a word") << QByteArray("12junk") << true;
    QTest::newRow("negative") << QByteArray("-1") << true;
    QTest::newRow("too large") << QByteArray("4294967296") << true;
    QTest::newRow("a seed") << QByteArray("42") << false;
    QTest::newRow("a hex seed") << QByteArray("0x2a") << false;
    QTest::newRow("empty: the default") << QByteArray() << false;
  }
  void refusesWhatIsNotASeed() {
    QFETCH(QByteArray, value);
    QFETCH(bool, refused);
    QProcess child;
    // The child inherits a copy of the whole environment, with just the seed variable replaced;
    // this process keeps its own.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ZELVIK_TEST_SEED"), QString::fromLatin1(value));
    child.setProcessEnvironment(environment);
    // Without the function name the child would run this test as well and start further children
    // without end.
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("parse")});
    QVERIFY2(child.waitForFinished(60000), qPrintable(child.errorString()));
    const QByteArray errors = child.readAllStandardError();
    // Checked before the exit code, which means nothing after a crash.
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    const QByteArray message = "ZELVIK_TEST_SEED=" + value + " is not a seed";
    if (refused) {
      QVERIFY2(errors.contains(message), errors.constData());
      // QtTest's exit code counts failures, so 2 alone could also mean two failed rows; the
      // message above tells the cases apart.
      QCOMPARE(child.exitCode(), 2);
    } else {
      QVERIFY2(!errors.contains("is not a seed"), errors.constData());
      QCOMPARE(child.exitCode(), 0);
    }
  }
};

// A QCoreApplication is enough: it supplies applicationFilePath() and needs no display.
QTEST_GUILESS_MAIN(TestTestSeed)
#include "test_testSeed.moc"
