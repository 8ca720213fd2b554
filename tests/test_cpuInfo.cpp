// The processor's facts from its CPUID words: the family and model with the
// extended fields counted only where the vendors say, the stepping, the
// vendor and brand strings, and the SSE and AVX extensions, AVX only where
// the OS keeps its registers. The words are those of real processors (and
// of one with the OS's AVX support off); on Linux the live processor is held
// to the kernel's /proc/cpuinfo, which decodes the same words on its own.
#include <QtTest>

#include <QFile>
#include <QMap>
#include <QStringList>

#include <cstring>

#include "platform/cpuInfo.h"

namespace {

using platform::CpuidWords;

// The three vendor words of leaf 0 (ebx, edx, ecx) from the vendor string.
void SetVendor(CpuidWords& words, std::uint32_t highest, const char (&vendor)[13]) {
  words.leaf0[0] = highest;
  std::memcpy(&words.leaf0[1], vendor, 4);
  std::memcpy(&words.leaf0[3], vendor + 4, 4);
  std::memcpy(&words.leaf0[2], vendor + 8, 4);
}

void SetBrand(CpuidWords& words, const char* brand) {
  std::memset(words.brand, 0, sizeof words.brand);
  std::memcpy(words.brand, brand, std::min(std::strlen(brand), sizeof words.brand));
}

CpuidWords Words(const char (&vendor)[13], std::uint32_t highest, std::uint32_t signature, std::uint32_t ecx,
                 std::uint32_t edx, std::uint32_t leaf7ebx, std::uint64_t xcr0, const char* brand) {
  CpuidWords words;
  SetVendor(words, highest, vendor);
  words.leaf1[0] = signature;
  words.leaf1[2] = ecx;
  words.leaf1[3] = edx;
  words.leaf7[1] = leaf7ebx;
  words.xcr0 = xcr0;
  SetBrand(words, brand);
  return words;
}

}  // namespace

Q_DECLARE_METATYPE(platform::CpuidWords)

class TestCpuInfo : public QObject {
  Q_OBJECT

 private slots:
  void description_data() {
    QTest::addColumn<CpuidWords>("words");
    QTest::addColumn<QString>("expected");
    // Coffee Lake: family 6, so the extended model counts (0x9e).
    QTest::newRow("Core i7-8700") << Words("GenuineIntel", 22, 0x000906ea, 0x7ffafbff, 0xbfebfbff, 0x029c67af, 0x7,
                                           "Intel(R) Core(TM) i7-8700 CPU @ 3.20GHz")
                                  << "GenuineIntel family 6 model 158 stepping 10, \"Intel(R) Core(TM) i7-8700 CPU @ "
                                     "3.20GHz\", SSE2 SSE3 SSSE3 SSE4.1 SSE4.2 AVX AVX2";
    // The same processor under an OS that does not enable XSAVE (OSXSAVE
    // clear, XGETBV not to be run): no AVX, said so.
    QTest::newRow("Core i7-8700, no OS support")
        << Words("GenuineIntel", 22, 0x000906ea, 0x77fafbff, 0xbfebfbff, 0x029c67af, 0, "Intel(R) Core(TM) i7-8700")
        << "GenuineIntel family 6 model 158 stepping 10, \"Intel(R) Core(TM) i7-8700\", SSE2 SSE3 SSSE3 SSE4.1 "
           "SSE4.2 (AVX present but not enabled by the OS)";
    // OSXSAVE set, but XCR0 without the AVX state.
    QTest::newRow("XCR0 without AVX state")
        << Words("GenuineIntel", 22, 0x000906ea, 0x7ffafbff, 0xbfebfbff, 0x029c67af, 0x3, "Intel(R) Core(TM) i7-8700")
        << "GenuineIntel family 6 model 158 stepping 10, \"Intel(R) Core(TM) i7-8700\", SSE2 SSE3 SSSE3 SSE4.1 "
           "SSE4.2 (AVX present but not enabled by the OS)";
    // Zen 3: family 15 + 10; the extended model (0) counts too.
    QTest::newRow("EPYC 7763") << Words("AuthenticAMD", 16, 0x00a00f11, 0x7ed8320b, 0x178bfbff, 0x219c97a9, 0x7,
                                        "AMD EPYC 7763 64-Core Processor                ")
                               << "AuthenticAMD family 25 model 1 stepping 1, \"AMD EPYC 7763 64-Core Processor\", "
                                  "SSE2 SSE3 SSSE3 SSE4.1 SSE4.2 AVX AVX2";
    // K8: family 15, extended model 2.
    QTest::newRow("Athlon 64 X2") << Words("AuthenticAMD", 1, 0x00020fb1, 0x00000001, 0x178bfbff, 0, 0,
                                           "AMD Athlon(tm) 64 X2 Dual Core Processor 4200+")
                                  << "AuthenticAMD family 15 model 43 stepping 1, \"AMD Athlon(tm) 64 X2 Dual Core "
                                     "Processor 4200+\", SSE2 SSE3";
    // Netburst: family 15, extended family 0; the brand string padded in front.
    QTest::newRow("Pentium 4") << Words("GenuineIntel", 2, 0x00000f29, 0x00004400, 0xbfebfbff, 0, 0,
                                        "              Intel(R) Pentium(R) 4 CPU 2.80GHz")
                               << "GenuineIntel family 15 model 2 stepping 9, \"Intel(R) Pentium(R) 4 CPU "
                                  "2.80GHz\", SSE2";
    // Family 5: the extended model field is not part of the model.
    QTest::newRow("family 5, extended model set")
        << Words("GenuineIntel", 1, 0x00010543, 0, 0x008001bf, 0, 0, "")
        << "GenuineIntel family 5 model 4 stepping 3, \"unknown\", none of SSE2 to SSE4.2, AVX, AVX2";
    // Sandy Bridge's words with the highest leaf cut to 6 and an AVX2 bit
    // in leaf 7: beyond the highest leaf, it is not read.
    QTest::newRow("no leaf 7") << Words("GenuineIntel", 6, 0x000206a7, 0x1fbae3ff, 0xbfebfbff, 0x20, 0x7,
                                        "Intel(R) Core(TM) i7-2600 CPU @ 3.40GHz")
                               << "GenuineIntel family 6 model 42 stepping 7, \"Intel(R) Core(TM) i7-2600 CPU @ "
                                  "3.40GHz\", SSE2 SSE3 SSSE3 SSE4.1 SSE4.2 AVX";
  }
  void description() {
    QFETCH(CpuidWords, words);
    QFETCH(QString, expected);
    QCOMPARE(QString::fromStdString(platform::CpuDescription(platform::DecodeCpuid(words))), expected);
  }

  // The processor the test runs on against the kernel's decoding of it.
  void thisProcessorAsLinuxSeesIt() {
#if !defined(__linux__)
    QSKIP("/proc/cpuinfo is Linux's");
#else
    QFile file(QStringLiteral("/proc/cpuinfo"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QMap<QString, QString> first;  // the first processor's fields
    for (const QByteArray& line : file.readAll().split('\n')) {
      if (line.trimmed().isEmpty()) break;
      const int colon = line.indexOf(':');
      if (colon > 0)
        first[QString::fromUtf8(line.left(colon)).trimmed()] = QString::fromUtf8(line.mid(colon + 1)).trimmed();
    }
    const platform::CpuInfo cpu = platform::ThisCpu();
    QCOMPARE(QString::fromStdString(cpu.vendor), first.value(QStringLiteral("vendor_id")));
    QCOMPARE(QString::number(cpu.family), first.value(QStringLiteral("cpu family")));
    QCOMPARE(QString::number(cpu.model), first.value(QStringLiteral("model")));
    QCOMPARE(QString::number(cpu.stepping), first.value(QStringLiteral("stepping")));
    QCOMPARE(QString::fromStdString(cpu.brand), first.value(QStringLiteral("model name")));
    // Linux names SSE3 "pni"; it lists avx and avx2 only where it enables them.
    const QStringList flags = first.value(QStringLiteral("flags")).split(' ');
    const struct {
      bool has;
      const char* flag;
    } features[] = {{cpu.sse2, "sse2"},     {cpu.sse3, "pni"}, {cpu.ssse3, "ssse3"}, {cpu.sse41, "sse4_1"},
                    {cpu.sse42, "sse4_2"}, {cpu.avx, "avx"},  {cpu.avx2, "avx2"}};
    for (const auto& feature : features)
      QVERIFY2(feature.has == flags.contains(QLatin1String(feature.flag)), feature.flag);
#endif
  }
};

QTEST_APPLESS_MAIN(TestCpuInfo)
#include "test_cpuInfo.moc"
