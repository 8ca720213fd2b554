// Checks of the files a desktop install lays down, shared by the install test
// (cmake --install) and the package test (dpkg -x): the icon sizes, what every
// icon image must be, the SVG icon, each program's launcher name, and the
// [Desktop Entry] group of a desktop file.
#pragma once

#include <QtTest>

#include <QFile>
#include <QHash>
#include <QImage>
#include <QString>
#include <QXmlStreamReader>

namespace desktop_files {

inline const int kIconSizes[] = {16, 32, 48, 64, 128, 256};

// The Name of each program's desktop entry: both can be installed, so the
// menu must tell them apart; the same names as their Windows Start-menu entries.
inline QString LauncherName(const QString& program) {
  if (program == QLatin1String("zelvik-x64")) return QStringLiteral("Zelvik (x86-64)");
  if (program == QLatin1String("zelvik-x86")) return QStringLiteral("Zelvik (32-bit x86)");
  return QString();
}

// One data row per icon size, in column "size".
inline void AddIconSizeRows() {
  QTest::addColumn<int>("size");
  for (int size : kIconSizes)
    QTest::addRow("%dpx", size) << size;
}

// An icon whose outline lives in its alpha channel: the rounded corner is
// (nearly, after anti-aliasing at 16 px) transparent, the middle is opaque.
// Catches a rendering flattened onto a background, or a blank one.
inline void VerifyIconImage(const QImage& image, int size) {
  QVERIFY(!image.isNull());
  QCOMPARE(image.size(), QSize(size, size));
  QCOMPARE(image.depth(), 32);
  QVERIFY(image.hasAlphaChannel());
  QVERIFY2(qAlpha(image.pixel(0, 0)) < 32, qPrintable(QString::number(qAlpha(image.pixel(0, 0)))));
  QCOMPARE(qAlpha(image.pixel(size / 2, size / 2)), 255);
}

// The scalable icon: a well-formed SVG document.
inline void VerifySvgFile(const QString& path) {
  QFile svg(path);
  QVERIFY2(svg.open(QIODevice::ReadOnly), qPrintable(svg.fileName()));
  QXmlStreamReader xml(&svg);
  QVERIFY(xml.readNextStartElement());
  QCOMPARE(xml.name(), QLatin1String("svg"));
  while (!xml.atEnd()) xml.readNext();
  QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
}

// Key/value pairs of the [Desktop Entry] group of a desktop file; empty when
// the file cannot be read.
inline QHash<QString, QString> ReadDesktopEntry(const QString& path) {
  QHash<QString, QString> entry;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return entry;
  bool inGroup = false;
  while (!file.atEnd()) {
    const QString line = QString::fromUtf8(file.readLine()).trimmed();
    if (line.isEmpty() || line.startsWith(u'#')) continue;
    if (line.startsWith(u'[')) {
      inGroup = line == QLatin1String("[Desktop Entry]");
      continue;
    }
    const qsizetype equals = line.indexOf(u'=');
    if (inGroup && equals > 0)
      entry.insert(line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
  }
  return entry;
}

}  // namespace desktop_files
