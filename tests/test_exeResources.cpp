// The resources the Windows program carries, read back from the built exe the
// way Windows reads them: the manifest (resource 1 of type RT_MANIFEST, the
// file's bytes as they stand), the icon group Explorer shows (every size of
// the ICO) and the version block's strings: the file name, and the build's
// version and commit as file and product version.
#include <QtTest>

#include <QFile>

#include <windows.h>

#include "version/buildVersion.h"

namespace {

// The exe, loaded as data only: nothing of it runs.
struct ExeResources {
  HMODULE module = LoadLibraryExW(reinterpret_cast<const wchar_t*>(QStringLiteral(ZELVIK_PROGRAM_FILE).utf16()),
                                  nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  ~ExeResources() {
    if (module) FreeLibrary(module);
  }

  QByteArray Get(const wchar_t* type, const wchar_t* name) const {
    HRSRC found = FindResourceW(module, name, type);
    if (!found) return {};
    const void* data = LockResource(LoadResource(module, found));
    return QByteArray(static_cast<const char*>(data), int(SizeofResource(module, found)));
  }
};

QByteArray ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

class TestExeResources : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QVERIFY2(exe.module, ZELVIK_PROGRAM_FILE " does not load as a resource file"); }
  void manifest();
  void iconGroup();
  void versionString_data();
  void versionString();

 private:
  ExeResources exe;
};

void TestExeResources::manifest() {
  const QByteArray expected = ReadFile(QStringLiteral(ZELVIK_APP_SOURCE_DIR "/zelvik.manifest"));
  QVERIFY(!expected.isEmpty());
  QCOMPARE(exe.Get(RT_MANIFEST, MAKEINTRESOURCEW(1)), expected);
}

// The group (GRPICONDIR) names as many images as the ICO holds, each an
// RT_ICON resource of the exe.
void TestExeResources::iconGroup() {
  const QByteArray ico = ReadFile(QStringLiteral(ZELVIK_APP_SOURCE_DIR "/icons/zelvik.ico"));
  QVERIFY(ico.size() >= 6);
  const QByteArray group = exe.Get(RT_GROUP_ICON, L"MAINICON");
  QVERIFY2(group.size() >= 6, "no icon group MAINICON");
  const auto count = [](const QByteArray& dir) { return quint8(dir[4]) | quint8(dir[5]) << 8; };
  QCOMPARE(count(group), count(ico));
  QCOMPARE(group.size(), 6 + 14 * count(group));  // GRPICONDIRENTRY: 14 bytes
  for (int i = 0; i < count(group); ++i) {
    const int id = quint8(group[6 + 14 * i + 12]) | quint8(group[6 + 14 * i + 13]) << 8;
    QVERIFY2(!exe.Get(RT_ICON, MAKEINTRESOURCEW(id)).isEmpty(), qPrintable(QString::number(id)));
  }
}

void TestExeResources::versionString_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("value");
  QTest::newRow("file name") << "OriginalFilename" << QStringLiteral(ZELVIK_PROGRAM ".exe");
  // The text the reports print, so that a file's properties tie it to a build.
  QTest::newRow("file version: the build") << "FileVersion" << QString::fromUtf8(zelvik::BuildVersion());
  QTest::newRow("product version: the build") << "ProductVersion" << QString::fromUtf8(zelvik::BuildVersion());
}

void TestExeResources::versionString() {
  QFETCH(QString, name);
  QFETCH(QString, value);
  const QByteArray version = exe.Get(RT_VERSION, MAKEINTRESOURCEW(VS_VERSION_INFO));
  QVERIFY(!version.isEmpty());
  // VerQueryValue needs a writable copy of the block.
  QByteArray copy = version;
  void* found = nullptr;
  UINT length = 0;
  const QString path = QStringLiteral("\\StringFileInfo\\040904B0\\") + name;
  QVERIFY(VerQueryValueW(copy.data(), reinterpret_cast<const wchar_t*>(path.utf16()), &found, &length));
  QCOMPARE(QString::fromWCharArray(static_cast<const wchar_t*>(found)), value);
}

QTEST_GUILESS_MAIN(TestExeResources)
#include "test_exeResources.moc"
