// What zelvik-check's report replaces before it prints a line: a folder in
// either separator's spelling where the path goes on or ends (not where a
// longer name starts with it), the longest folder first, never a root; a
// user or machine name as a whole word only, and not one of fewer than
// three letters. Windows ignores case, so the report does there too.
#include <QtTest>

#include "check/redaction.h"

namespace {

const zelvikCheck::Redaction::StandIns kFolders = {
    {QStringLiteral("C:/Users/Alice"), QStringLiteral("<home folder>")},
    {QStringLiteral("C:\\Users\\Alice\\Downloads\\zelvik-x64"), QStringLiteral("<program folder>")},
    {QStringLiteral("/home/alice/"), QStringLiteral("<home>")},
    {QStringLiteral("C:/"), QStringLiteral("<root>")},
    {QStringLiteral("/"), QStringLiteral("<root>")},
    {QString(), QStringLiteral("<nothing>")}};
const zelvikCheck::Redaction::StandIns kNames = {{QStringLiteral("Alice"), QStringLiteral("<user>")},
                                                 {QStringLiteral("PC"), QStringLiteral("<machine>")},
                                                 {QStringLiteral("DESKTOP-42"), QStringLiteral("<machine>")}};

#if defined(_WIN32)
constexpr bool kIgnoresCase = true;
#else
constexpr bool kIgnoresCase = false;
#endif

}  // namespace

class TestRedaction : public QObject {
  Q_OBJECT

 private slots:
  void apply_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("expected");
    QTest::newRow("program folder, backslashes")
        << "from C:\\Users\\Alice\\Downloads\\zelvik-x64\\platforms\\qwindows.dll"
        << "from <program folder>\\platforms\\qwindows.dll";
    QTest::newRow("program folder, slashes, quoted")
        << "'C:/Users/Alice/Downloads/zelvik-x64/platforms/qwindows.dll' is too small"
        << "'<program folder>/platforms/qwindows.dll' is too small";
    QTest::newRow("the folder itself, at the end") << "in C:\\Users\\Alice" << "in <home folder>";
    QTest::newRow("the folder, then a quote") << "\"C:/Users/Alice\" exists" << "\"<home folder>\" exists";
    QTest::newRow("a longer name is another folder")
        << "C:\\Users\\Alicea\\x" << "C:\\Users\\Alicea\\x";
    QTest::newRow("trailing separator given") << "/home/alice/.cache/zelvik" << "<home>/.cache/zelvik";
    QTest::newRow("a root is left alone") << "C:/Windows and /usr/share" << "C:/Windows and /usr/share";
    QTest::newRow("user name as a word") << "Alice's machine, not Alicea" << "<user>'s machine, not Alicea";
    QTest::newRow("machine name with a hyphen") << "on DESKTOP-42." << "on <machine>.";
    QTest::newRow("machine name inside a longer one") << "DESKTOP-420" << "DESKTOP-420";
    QTest::newRow("two letters stay") << "PC, a PCI bus" << "PC, a PCI bus";
    QTest::newRow("other case") << "c:\\users\\alice\\x and ALICE"
                                << (kIgnoresCase ? "<home folder>\\x and <user>" : "c:\\users\\alice\\x and ALICE");
  }
  void apply() {
    QFETCH(QString, line);
    QFETCH(QString, expected);
    const zelvikCheck::Redaction redaction(kFolders, kNames);
    QCOMPARE(QString::fromStdString(redaction.Apply(line.toStdString())), expected);
  }
};

QTEST_APPLESS_MAIN(TestRedaction)
#include "test_redaction.moc"
