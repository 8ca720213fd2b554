// The Debian package of the build tree the test runs in. cpack makes it from
// the build's CPackConfig.cmake; its control fields must name this program,
// its architecture and version, and the libraries it runs on; extracted with
// dpkg-deb -x into a temporary root it must hold the program as an ELF file of
// the build's class and machine, the desktop entry and the themed icons, and
// nothing else, every file named after the program, so that the zelvik-x64
// and zelvik-x86 packages never ship the same path and install side by side.
#include <QtTest>

#include "tests/desktopFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

using desktop_files::AddIconSizeRows;
using desktop_files::kIconSizes;
using desktop_files::ReadDesktopEntry;
using desktop_files::VerifyIconImage;

const QString kProgram = QStringLiteral(ZELVIK_PROGRAM);

// Runs a command to its end; false with its messages in *failure when it does
// not start or exits with an error.
bool Run(const QString& program, const QStringList& arguments, QByteArray* output,
         QString* failure) {
  QProcess process;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.remove(QStringLiteral("DESTDIR"));  // would move cpack's staging tree
  process.setProcessEnvironment(environment);
  process.start(program, arguments);
  if (!process.waitForFinished(-1)) {
    *failure = program + QStringLiteral(": ") + process.errorString();
    return false;
  }
  *output = process.readAllStandardOutput();
  if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
    *failure = program + QLatin1Char(' ') + arguments.join(QLatin1Char(' ')) +
               QStringLiteral(" failed:\n") + QString::fromLocal8Bit(*output) +
               QString::fromLocal8Bit(process.readAllStandardError());
    return false;
  }
  return true;
}

// Package names of a Depends field, alternatives included, each with
// whatever architecture qualifier it carries ("libc6:amd64" stays so).
QStringList DependedNames(const QString& depends) {
  QStringList names;
  for (const QString& clause : depends.split(u',', Qt::SkipEmptyParts))
    for (const QString& alternative : clause.split(u'|', Qt::SkipEmptyParts))
      names << alternative.trimmed().section(u' ', 0, 0).section(u'(', 0, 0);
  return names;
}

}  // namespace

class TestPackages : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();

  void controlField_data();
  void controlField();
  void dependsOn_data();
  void dependsOn();

  void contents();
  void programIsTargetElf();
  void desktopEntryResolves();
  void themedIcon_data();
  void themedIcon();
  void scalableIcon();

 private:
  QString Extracted(const QString& relative) const { return root_.filePath(relative); }
  QString ThemedIcon(int size) const {
    return Extracted(
        QStringLiteral("usr/share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(kProgram));
  }

  QTemporaryDir work_;
  QDir root_;
  QString package_;
};

// Builds the package once, with the build's own CPack set-up, and unpacks it.
void TestPackages::initTestCase() {
  QVERIFY2(work_.isValid(), qPrintable(work_.errorString()));
  const QString output = work_.filePath(QStringLiteral("packages"));
  QByteArray out;
  QString failure;
  QVERIFY2(Run(QStringLiteral(ZELVIK_CPACK_COMMAND),
               {QStringLiteral("--config"), QStringLiteral(ZELVIK_CPACK_CONFIG),
                QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("-B"), output},
               &out, &failure),
           qPrintable(failure));

  // Exactly one package, under the name apt and users expect.
  const QStringList debs = QDir(output).entryList({QStringLiteral("*.deb")}, QDir::Files);
  QCOMPARE(debs, QStringList(kProgram + QStringLiteral("_" ZELVIK_VERSION "_" ZELVIK_DEB_ARCH
                                                       ".deb")));
  package_ = QDir(output).filePath(debs.first());

  root_.setPath(work_.filePath(QStringLiteral("root")));
  QVERIFY2(Run(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), package_, root_.path()}, &out,
               &failure),
           qPrintable(failure));
}

void TestPackages::controlField_data() {
  QTest::addColumn<QString>("field");
  QTest::addColumn<QString>("value");
  QTest::newRow("package is the program") << "Package" << kProgram;
  QTest::newRow("architecture of the target, not the host") << "Architecture" << ZELVIK_DEB_ARCH;
  QTest::newRow("version of the project") << "Version" << ZELVIK_VERSION;
}

void TestPackages::controlField() {
  QFETCH(QString, field);
  QFETCH(QString, value);
  QByteArray out;
  QString failure;
  QVERIFY2(Run(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), package_, field}, &out, &failure),
           qPrintable(failure));
  QCOMPARE(QString::fromUtf8(out).trimmed(), value);
}

// The libraries the program is linked with. An architecture qualifier would
// pull in another architecture's library than the one the program loads, so
// each name must stand bare.
void TestPackages::dependsOn_data() {
  QTest::addColumn<QString>("name");
  for (const char* name : {"libqt6widgets6", "libqt6gui6", "libqt6core6", "libc6", "libstdc++6"})
    QTest::newRow(name) << QString::fromLatin1(name);
}

void TestPackages::dependsOn() {
  QFETCH(QString, name);
  QByteArray out;
  QString failure;
  QVERIFY2(Run(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), package_, QStringLiteral("Depends")},
               &out, &failure),
           qPrintable(failure));
  const QString depends = QString::fromUtf8(out).trimmed();
  QVERIFY2(DependedNames(depends).contains(name), qPrintable(depends));
}

// Everything the package ships, by path, owner and mode: the program and its
// desktop files under /usr, each named after the program, and nothing else
// (no test binaries, no files of the other program's name).
void TestPackages::contents() {
  QByteArray out;
  QString failure;
  QVERIFY2(Run(QStringLiteral("dpkg-deb"), {QStringLiteral("-c"), package_}, &out, &failure),
           qPrintable(failure));
  // -rwxr-xr-x root/root     71528 2024-01-01 00:00 ./usr/bin/zelvik-x64
  const QRegularExpression entry(
      QStringLiteral("^(\\S+)\\s+(\\S+)\\s+\\d+\\s+\\S+\\s+\\S+\\s+\\./(.*)$"));
  QHash<QString, QString> lines;  // of the files, by path
  for (const QString& line : QString::fromUtf8(out).split(u'\n', Qt::SkipEmptyParts)) {
    const QRegularExpressionMatch match = entry.match(line);
    QVERIFY2(match.hasMatch(), qPrintable(line));
    QVERIFY2(match.captured(2) == QLatin1String("root/root"), qPrintable(line));
    if (!match.captured(1).startsWith(u'd')) lines.insert(match.captured(3), line);
  }

  QStringList expected = {QStringLiteral("usr/bin/") + kProgram,
                          QStringLiteral("usr/share/applications/") + kProgram +
                              QStringLiteral(".desktop"),
                          QStringLiteral("usr/share/icons/hicolor/scalable/apps/") + kProgram +
                              QStringLiteral(".svg")};
  for (int size : kIconSizes)
    expected << QStringLiteral("usr/share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(kProgram);
  QStringList files = lines.keys();
  files.sort();
  expected.sort();
  QVERIFY2(files == expected, qPrintable(QStringLiteral("shipped:\n  ") +
                                         files.join(QStringLiteral("\n  "))));

  // Plain files (no links), only the program executable.
  for (const QString& path : files) {
    const bool program = path == QStringLiteral("usr/bin/") + kProgram;
    QVERIFY2(lines[path].startsWith(QLatin1String(program ? "-rwxr-xr-x " : "-rw-r--r-- ")),
             qPrintable(lines[path]));
  }
}

// The header of the program: an ELF executable for the package's target,
// 64-bit x86-64 for amd64 and 32-bit i386 for i386.
void TestPackages::programIsTargetElf() {
  const QFileInfo program(Extracted(QStringLiteral("usr/bin/") + kProgram));
  QVERIFY2(program.isFile(), qPrintable(program.filePath()));
  QVERIFY(program.isExecutable());
  QFile file(program.filePath());
  QVERIFY(file.open(QIODevice::ReadOnly));
  const QByteArray header = file.read(20);
  QCOMPARE(header.size(), 20);
  QCOMPARE(header.left(4), QByteArray("\x7f" "ELF"));
  QCOMPARE(int(header[4]), ZELVIK_ELF_CLASS);  // EI_CLASS: 1 = 32-bit, 2 = 64-bit
  QCOMPARE(int(header[5]), 1);                 // EI_DATA: little-endian
  const int machine = quint8(header[18]) | quint8(header[19]) << 8;  // e_machine
  QCOMPARE(machine, ZELVIK_ELF_MACHINE);
}

// What a launcher shows and looks up once the package is installed: a Name
// that tells it from the other program's, Exec in /usr/bin, Icon in the
// hicolor theme at every size and as SVG.
void TestPackages::desktopEntryResolves() {
  const QString desktopFile =
      Extracted(QStringLiteral("usr/share/applications/") + kProgram + QStringLiteral(".desktop"));
  const auto entry = ReadDesktopEntry(desktopFile);
  QVERIFY2(!entry.isEmpty(), qPrintable(desktopFile));
  QCOMPARE(entry.value(QStringLiteral("Type")), QStringLiteral("Application"));
  QCOMPARE(entry.value(QStringLiteral("Name")), desktop_files::LauncherName(kProgram));
  const QString exec = entry.value(QStringLiteral("Exec"));
  QVERIFY2(QFileInfo(Extracted(QStringLiteral("usr/bin/") + exec)).isExecutable(), qPrintable(exec));
  const QString icon = entry.value(QStringLiteral("Icon"));
  QCOMPARE(icon, kProgram);
  for (int size : kIconSizes)
    QVERIFY2(QFileInfo::exists(ThemedIcon(size)), qPrintable(ThemedIcon(size)));
}

void TestPackages::themedIcon_data() { AddIconSizeRows(); }

void TestPackages::themedIcon() {
  QFETCH(int, size);
  QImageReader reader(ThemedIcon(size));
  QCOMPARE(reader.format(), QByteArray("png"));
  const QImage image = reader.read();
  QVERIFY2(!image.isNull(), qPrintable(reader.fileName() + ": " + reader.errorString()));
  VerifyIconImage(image, size);
}

void TestPackages::scalableIcon() {
  desktop_files::VerifySvgFile(
      Extracted(QStringLiteral("usr/share/icons/hicolor/scalable/apps/") + kProgram + QStringLiteral(".svg")));
}

QTEST_GUILESS_MAIN(TestPackages)
#include "test_packages.moc"
