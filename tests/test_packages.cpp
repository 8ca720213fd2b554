// The Debian package of the build tree the test runs in. cpack makes it from
// the build's CPackConfig.cmake; its control fields must name this program,
// its architecture and version, and the libraries it runs on; extracted with
// dpkg-deb -x into a temporary root it must hold the program as an ELF file of
// the build's class and machine, the desktop entry and the themed icons, the
// copyright file, changelog and manual page Debian's policy asks for, and
// nothing else, every file named after the program, so that the zelvik-x64
// and zelvik-x86 packages never ship the same path and install side by side.
// The same commit must give the same bytes from any folder: every entry and
// member carries the commit's date, and the program names no build folder.
// Where lintian is installed it must report no error and no warning.
#include <QtTest>

#include "tests/desktopFiles.h"

#include <QDateTime>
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

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The time the packages' entries must carry: SOURCE_DATE_EPOCH when the
// caller set it, else the commit's date the build recorded; -1 if neither.
qint64 PackageEpoch() {
  bool ok = false;
  const qint64 given = qEnvironmentVariable("SOURCE_DATE_EPOCH").toLongLong(&ok);
  if (ok) return given;
  const QRegularExpression recorded(QStringLiteral("set\\(ZELVIK_COMMIT_TIME \"(\\d+)\"\\)"));
  const QRegularExpressionMatch match =
      recorded.match(QString::fromUtf8(ReadAll(QStringLiteral(ZELVIK_BUILD_VERSION_CMAKE))));
  return match.hasMatch() ? match.captured(1).toLongLong() : -1;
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

  void copyrightIsMachineReadable();
  void compressedDocument_data();
  void compressedDocument();
  void entriesCarryTheCommitDate();
  void programNamesNoBuildFolder();
  void lintianReportsNothing();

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
                          QStringLiteral("usr/share/doc/") + kProgram + QStringLiteral("/copyright"),
                          QStringLiteral("usr/share/doc/") + kProgram + QStringLiteral("/changelog.gz"),
                          QStringLiteral("usr/share/man/man1/") + kProgram + QStringLiteral(".1.gz"),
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

// DEP-5: the format line, every file under the project's copyright, and the
// licence paragraph holding the tree's LICENSE word for word.
void TestPackages::copyrightIsMachineReadable() {
  const QString copyright = QString::fromUtf8(ReadAll(Extracted(QStringLiteral("usr/share/doc/") + kProgram +
                                                               QStringLiteral("/copyright"))));
  QVERIFY(copyright.startsWith(
      QLatin1String("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n")));
  QVERIFY2(copyright.contains(QLatin1String("\nFiles: *\nCopyright: 2026-2027 The Zelvik authors\nLicense: Expat\n")),
           qPrintable(copyright));
  const qsizetype paragraph = copyright.indexOf(QLatin1String("\n\nLicense: Expat\n"));
  QVERIFY2(paragraph >= 0, qPrintable(copyright));
  QString text;
  for (const QString& line : copyright.mid(paragraph + 17).split(u'\n')) {
    if (line.isEmpty()) break;  // the paragraph's end
    QVERIFY2(line.startsWith(u' '), qPrintable(line));
    text += (line == QLatin1String(" .") ? QString() : line.mid(1)) + u'\n';
  }
  QCOMPARE(text, QString::fromUtf8(ReadAll(QStringLiteral(ZELVIK_LICENSE_FILE))));
}

// The changelog and the manual page: gzip without a file name or a time in
// its header (the same bytes every time), and what each must begin with.
void TestPackages::compressedDocument_data() {
  QTest::addColumn<QString>("path");
  QTest::addColumn<QString>("start");
  QTest::newRow("changelog, for the package's version")
      << QStringLiteral("usr/share/doc/") + kProgram + QStringLiteral("/changelog.gz")
      << kProgram + QStringLiteral(" (" ZELVIK_VERSION ") ");
  QTest::newRow("manual page, of the program")
      << QStringLiteral("usr/share/man/man1/") + kProgram + QStringLiteral(".1.gz")
      << QStringLiteral(".TH ") + kProgram.toUpper() + QStringLiteral(" 1 ");
}

void TestPackages::compressedDocument() {
  QFETCH(QString, path);
  QFETCH(QString, start);
  const QByteArray gz = ReadAll(Extracted(path));
  QVERIFY2(gz.size() > 10 && gz.startsWith("\x1f\x8b"), qPrintable(path));
  QVERIFY2(!(gz[3] & 0x08), "the gzip header names the file (gzip without -n)");
  QCOMPARE(gz.mid(4, 4), QByteArray(4, '\0'));  // MTIME: none
  QByteArray text;
  QString failure;
  QVERIFY2(Run(QStringLiteral("gzip"), {QStringLiteral("-dc"), Extracted(path)}, &text, &failure),
           qPrintable(failure));
  QVERIFY2(QString::fromUtf8(text).startsWith(start), text.left(200).constData());
}

// The ar members and every entry of data.tar carry the commit's date (or
// SOURCE_DATE_EPOCH), not the time the package was made.
void TestPackages::entriesCarryTheCommitDate() {
  const qint64 epoch = PackageEpoch();
  QVERIFY2(epoch > 0, "the build recorded no commit date (" ZELVIK_BUILD_VERSION_CMAKE ")");
  const QByteArray deb = ReadAll(package_);
  QVERIFY(deb.startsWith("!<arch>\n"));
  int members = 0;
  for (qsizetype at = 8; at + 60 <= deb.size(); ++members) {
    // ar header: name[16] mtime[12] uid[6] gid[6] mode[8] size[10] "`\n"
    const QByteArray name = deb.mid(at, 16).trimmed();
    QCOMPARE(deb.mid(at + 16, 12).trimmed().toLongLong(), epoch);
    const qsizetype size = deb.mid(at + 48, 10).trimmed().toLongLong();
    QVERIFY2(size > 0, name.constData());
    at += 60 + size + (size & 1);
  }
  QCOMPARE(members, 3);  // debian-binary, control.tar.*, data.tar.*

  QProcess list;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("TZ"), QStringLiteral("UTC"));
  list.setProcessEnvironment(environment);
  list.start(QStringLiteral("dpkg-deb"), {QStringLiteral("-c"), package_});
  QVERIFY(list.waitForFinished(-1));
  const QString date = QDateTime::fromSecsSinceEpoch(epoch, Qt::UTC).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
  const QStringList lines = QString::fromUtf8(list.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
  QVERIFY(!lines.isEmpty());
  for (const QString& line : lines) QVERIFY2(line.contains(u' ' + date + u' '), qPrintable(date + ": " + line));
}

// No folder of the machine that built it: not the tree's, not the build
// tree's, not the user's home.
void TestPackages::programNamesNoBuildFolder() {
  if (ZELVIK_SANITIZED) QSKIP("AddressSanitizer's records of globals name each source file by its path: such a build is not shipped");
  const QByteArray program = ReadAll(Extracted(QStringLiteral("usr/bin/") + kProgram));
  QVERIFY(!program.isEmpty());
  for (const QString& folder : {QStringLiteral(ZELVIK_SOURCE_DIR), QStringLiteral(ZELVIK_BINARY_DIR),
                                QDir::homePath()})
    QVERIFY2(!program.contains(folder.toUtf8()), qPrintable(folder));
}

void TestPackages::lintianReportsNothing() {
  QProcess lintian;
  lintian.start(QStringLiteral("lintian"), {QStringLiteral("--fail-on"), QStringLiteral("error,warning"), package_});
  if (!lintian.waitForStarted()) QSKIP("lintian is not installed (scripts/test installs it)");
  QVERIFY(lintian.waitForFinished(-1));
  const QString report = QString::fromUtf8(lintian.readAllStandardOutput());
  QVERIFY2(lintian.exitStatus() == QProcess::NormalExit && lintian.exitCode() == 0 &&
               !report.contains(QRegularExpression(QStringLiteral("^[EW]: "), QRegularExpression::MultilineOption)),
           qPrintable(report + QString::fromUtf8(lintian.readAllStandardError())));
}

QTEST_GUILESS_MAIN(TestPackages)
#include "test_packages.moc"
