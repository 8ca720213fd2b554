// The resource set of the program. On a desktop, cmake --install must give a
// launchable entry: the program, a desktop file whose Exec and Icon resolve to
// what was installed, and the themed icon at every size as 32-bit RGBA. The
// window icon must be compiled in under the resource paths main.cpp loads.
// The Windows files are checked here too, since no Linux build compiles them:
// the ICO must hold every size at 32 bits, zelvik.rc must name files that
// exist, and the manifest must be XML that Windows will accept.
#include <QtTest>

#include "tests/desktopFiles.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <iterator>

namespace {

using desktop_files::AddIconSizeRows;
using desktop_files::kIconSizes;
using desktop_files::ReadDesktopEntry;
using desktop_files::VerifyIconImage;

QString AppSource(const QString& relative) {
  return QStringLiteral(ZELVIK_APP_SOURCE_DIR "/") + relative;
}

}  // namespace

class TestResources : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();

  void programInstalled();
  void desktopEntry_data();
  void desktopEntry();
  void desktopEntryResolves();
  void themedIcon_data();
  void themedIcon();
  void scalableIcon();

  void embeddedIcon_data();
  void embeddedIcon();

  void windowsIcon_data();
  void windowsIcon();
  void rcNamesExistingFiles();
  void manifestAcceptable();

 private:
  QString Installed(const QString& relative) const {
    return prefix_.filePath(relative);
  }
  QString DesktopFile() const {
    return Installed(QStringLiteral(ZELVIK_INSTALL_DATADIR "/applications/" ZELVIK_PROGRAM
                                    ".desktop"));
  }
  QString ThemedIcon(const QString& name, int size) const {
    return Installed(QStringLiteral(ZELVIK_INSTALL_DATADIR "/icons/hicolor/%1x%1/apps/%2.png")
                         .arg(size)
                         .arg(name));
  }

  QTemporaryDir prefix_;
};

// Installs the whole build tree once, as a packager would.
void TestResources::initTestCase() {
  QVERIFY2(prefix_.isValid(), qPrintable(prefix_.errorString()));
  QProcess install;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.remove(QStringLiteral("DESTDIR"));  // would move the files out of the prefix
  install.setProcessEnvironment(environment);
  install.setProcessChannelMode(QProcess::MergedChannels);
  install.start(QStringLiteral(ZELVIK_CMAKE_COMMAND),
                {QStringLiteral("--install"), QStringLiteral(ZELVIK_BUILD_DIR),
                 QStringLiteral("--prefix"), prefix_.path(), QStringLiteral("--config"),
                 QStringLiteral(ZELVIK_BUILD_CONFIG)});
  QVERIFY2(install.waitForFinished(-1), qPrintable(install.errorString()));
  const QByteArray output = install.readAll();
  QVERIFY2(install.exitStatus() == QProcess::NormalExit && install.exitCode() == 0,
           output.constData());
}

void TestResources::programInstalled() {
  const QFileInfo program(Installed(QStringLiteral(ZELVIK_INSTALL_BINDIR "/" ZELVIK_PROGRAM)));
  QVERIFY2(program.isFile(), qPrintable(program.filePath()));
  QVERIFY(program.isExecutable());
}

void TestResources::desktopEntry_data() {
  QTest::addColumn<QString>("key");
  QTest::addColumn<QString>("value");
  QTest::newRow("type") << "Type" << "Application";
  QTest::newRow("name tells the program apart") << "Name" << desktop_files::LauncherName(ZELVIK_PROGRAM);
  QTest::newRow("exec is this build's program") << "Exec" << ZELVIK_PROGRAM;
  QTest::newRow("icon is named after the program") << "Icon" << ZELVIK_PROGRAM;
  QTest::newRow("no terminal") << "Terminal" << "false";
}

void TestResources::desktopEntry() {
  QFETCH(QString, key);
  QFETCH(QString, value);
  const auto entry = ReadDesktopEntry(DesktopFile());
  QVERIFY2(!entry.isEmpty(), qPrintable(DesktopFile()));
  QCOMPARE(entry.value(key), value);
}

// A launcher that finds neither its program nor its icon is what a user would
// see break, whatever the individual files look like.
void TestResources::desktopEntryResolves() {
  const auto entry = ReadDesktopEntry(DesktopFile());
  const QString exec = entry.value(QStringLiteral("Exec"));
  QVERIFY(!exec.isEmpty());
  QVERIFY2(QFileInfo(Installed(QStringLiteral(ZELVIK_INSTALL_BINDIR "/") + exec)).isExecutable(),
           qPrintable(exec));
  const QString icon = entry.value(QStringLiteral("Icon"));
  QVERIFY(!icon.isEmpty());
  for (int size : kIconSizes)
    QVERIFY2(QFileInfo::exists(ThemedIcon(icon, size)), qPrintable(ThemedIcon(icon, size)));
}

void TestResources::themedIcon_data() { AddIconSizeRows(); }

void TestResources::themedIcon() {
  QFETCH(int, size);
  QImageReader reader(ThemedIcon(QStringLiteral(ZELVIK_PROGRAM), size));
  QCOMPARE(reader.format(), QByteArray("png"));
  const QImage image = reader.read();
  QVERIFY2(!image.isNull(), qPrintable(reader.fileName() + ": " + reader.errorString()));
  VerifyIconImage(image, size);
}

void TestResources::scalableIcon() {
  desktop_files::VerifySvgFile(
      Installed(QStringLiteral(ZELVIK_INSTALL_DATADIR "/icons/hicolor/scalable/apps/" ZELVIK_PROGRAM ".svg")));
}

void TestResources::embeddedIcon_data() { AddIconSizeRows(); }

// The paths main.cpp hands to QIcon.
void TestResources::embeddedIcon() {
  QFETCH(int, size);
  const QString path = QStringLiteral(":/icons/zelvik-%1.png").arg(size);
  QVERIFY2(QFileInfo::exists(path), qPrintable(path));
  VerifyIconImage(QImage(path), size);
}

void TestResources::windowsIcon_data() { AddIconSizeRows(); }

// Reads the ICO directory by hand: the image plugins would convert whatever
// they find, hiding a palette entry or a missing size.
void TestResources::windowsIcon() {
  QFETCH(int, size);
  QFile file(AppSource(QStringLiteral("icons/zelvik.ico")));
  QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
  const QByteArray ico = file.readAll();
  QDataStream in(ico);
  in.setByteOrder(QDataStream::LittleEndian);
  quint16 reserved, type, count;
  in >> reserved >> type >> count;
  QCOMPARE(reserved, quint16(0));
  QCOMPARE(type, quint16(1));  // icon, not cursor
  QCOMPARE(count, quint16(std::size(kIconSizes)));

  int found = 0;
  for (int i = 0; i < count; ++i) {
    quint8 width, height, colours, pad;
    quint16 planes, bitCount;
    quint32 bytes, offset;
    in >> width >> height >> colours >> pad >> planes >> bitCount >> bytes >> offset;
    QCOMPARE(in.status(), QDataStream::Ok);
    if ((width == 0 ? 256 : width) != size) continue;  // 0 stands for 256
    ++found;
    QCOMPARE(height, width);
    QCOMPARE(bitCount, quint16(32));
    QVERIFY(qint64(offset) + bytes <= ico.size());
    const QByteArray payload = ico.mid(offset, bytes);
    if (payload.startsWith("\x89PNG\r\n\x1a\n")) {
      VerifyIconImage(QImage::fromData(payload, "PNG"), size);
    } else {
      // BITMAPINFOHEADER; the height counts the colour and the mask rows.
      QDataStream header(payload);
      header.setByteOrder(QDataStream::LittleEndian);
      quint32 headerSize;
      qint32 bmpWidth, bmpHeight;
      quint16 bmpPlanes, bmpBits;
      header >> headerSize >> bmpWidth >> bmpHeight >> bmpPlanes >> bmpBits;
      QCOMPARE(headerSize, quint32(40));
      QCOMPARE(bmpWidth, size);
      QCOMPARE(bmpHeight, 2 * size);
      QCOMPARE(bmpBits, quint16(32));
    }
  }
  QCOMPARE(found, 1);
}

// The resource compiler reads these at Windows build time only; a rename here
// would otherwise go unnoticed until then.
void TestResources::rcNamesExistingFiles() {
  QFile rc(AppSource(QStringLiteral("zelvik.rc")));
  QVERIFY2(rc.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(rc.fileName()));
  const QString text = QString::fromUtf8(rc.readAll());
  const QRegularExpression fileResource(
      QStringLiteral("^\\s*\\w+\\s+(ICON|24)\\s+\"([^\"]+)\""),
      QRegularExpression::MultilineOption);
  QStringList kinds;
  for (const auto& match : fileResource.globalMatch(text)) {
    kinds << match.captured(1);
    const QString path = AppSource(match.captured(2));
    QVERIFY2(QFileInfo(path).isFile(), qPrintable(path));
  }
  kinds.sort();
  QCOMPARE(kinds, QStringList({QStringLiteral("24"), QStringLiteral("ICON")}));
}

// Windows refuses to start a program whose manifest is not well-formed or
// whose assembly versions are not four-part numbers.
void TestResources::manifestAcceptable() {
  QFile manifest(AppSource(QStringLiteral("zelvik.manifest")));
  QVERIFY2(manifest.open(QIODevice::ReadOnly), qPrintable(manifest.fileName()));
  QXmlStreamReader xml(&manifest);
  const QRegularExpression fourPart(QStringLiteral("^\\d+\\.\\d+\\.\\d+\\.\\d+$"));
  int identities = 0;
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    if (xml.name() != QLatin1String("assemblyIdentity")) continue;
    ++identities;
    const QString version = xml.attributes().value(QLatin1String("version")).toString();
    QVERIFY2(fourPart.match(version).hasMatch(), qPrintable(version));
    QVERIFY(!xml.attributes().value(QLatin1String("name")).isEmpty());
  }
  QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
  QCOMPARE(identities, 2);  // the program's own and the common controls it depends on
}

QTEST_GUILESS_MAIN(TestResources)
#include "test_resources.moc"
