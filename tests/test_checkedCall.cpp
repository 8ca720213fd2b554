// The checked call's control words (verify/checkedCall.h): every call starts
// from the trapping environment, whatever its caller's, and a routine that
// leaves any other control word behind is caught on each call, not only on
// the first; the caller gets its own control words back. The routines here
// are small C++ stand-ins of the vector routine's entry, each breaking one
// thing.
#include <QByteArrayList>
#include <QtTest>

#include <cstddef>
#include <cstdint>

#include "verify/checkedCall.h"
#include "verify/fpuState.h"

using namespace fpuState;

namespace {

// The rounding-control bits set to toward zero.
constexpr std::uint32_t kMxcsrTowardZero = 0x6000;
constexpr std::uint16_t kX87TowardZero = 0x0C00;

ZELVIK_ASMCALL float Keeps(const float*, std::size_t) { return 0.0f; }

ZELVIK_ASMCALL float LeavesMxcsrTowardZero(const float*, std::size_t) {
  LoadControlWords(Mxcsr() | kMxcsrTowardZero, X87Control());
  return 0.0f;
}

ZELVIK_ASMCALL float LeavesX87TowardZero(const float*, std::size_t) {
  LoadControlWords(Mxcsr(), X87Control() | kX87TowardZero);
  return 0.0f;
}

// Masks every trap again: a routine that resets the process's default
// environment, which a call started from the default would never see.
ZELVIK_ASMCALL float LeavesTheDefaultEnvironment(const float*, std::size_t) {
  LoadControlWords(kDefaultMxcsr, kDefaultX87Control);
  return 0.0f;
}

std::uint32_t seenMxcsr = 0;
std::uint16_t seenX87Control = 0;
ZELVIK_ASMCALL float RecordsTheControlWords(const float*, std::size_t) {
  seenMxcsr = Mxcsr();
  seenX87Control = X87Control();
  return 0.0f;
}

// The names of what a call did not keep.
QByteArrayList NotKept(const checkedCall::Record& record) {
  QByteArrayList names;
  for (const checkedCall::Kept& kept : record.kept)
    if (kept.after != kept.before) names << kept.name;
  return names;
}

}  // namespace

Q_DECLARE_METATYPE(checkedCall::Entry)

class TestCheckedCall : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { LoadControlWords(kDefaultMxcsr, kDefaultX87Control); }

  // The rows run in this order, in one process, with nothing in between: a
  // broken routine's rows follow each other, so each call after the first
  // would find the control words the one before it left, were they not
  // loaded afresh.
  void catchesControlWordsLeftOnEveryCall_data() {
    QTest::addColumn<checkedCall::Entry>("routine");
    QTest::addColumn<QByteArrayList>("notKept");
    const QByteArrayList mxcsr{"MXCSR control bits"}, x87{"x87 control word"};
    QTest::newRow("keeps both") << checkedCall::Entry(&Keeps) << QByteArrayList{};
    for (int call = 1; call <= 3; ++call)
      QTest::addRow("leaves MXCSR rounding toward zero, call %d", call)
          << checkedCall::Entry(&LeavesMxcsrTowardZero) << mxcsr;
    QTest::newRow("keeps both, after those") << checkedCall::Entry(&Keeps) << QByteArrayList{};
    for (int call = 1; call <= 2; ++call)
      QTest::addRow("leaves the x87 word rounding toward zero, call %d", call)
          << checkedCall::Entry(&LeavesX87TowardZero) << x87;
    for (int call = 1; call <= 2; ++call)
      QTest::addRow("leaves the default environment, call %d", call)
          << checkedCall::Entry(&LeavesTheDefaultEnvironment) << mxcsr + x87;
    QTest::newRow("keeps both, at the end") << checkedCall::Entry(&Keeps) << QByteArrayList{};
  }
  void catchesControlWordsLeftOnEveryCall() {
    QFETCH(checkedCall::Entry, routine);
    QFETCH(QByteArrayList, notKept);
    const checkedCall::Record record = checkedCall::Call(routine, nullptr, 0);
    QCOMPARE(NotKept(record), notKept);
  }

  // The routine sees the trapping environment, and its caller gets its own
  // control words back.
  void startsFromTheTrappingEnvironment_data() {
    QTest::addColumn<quint32>("callerMxcsr");
    QTest::addColumn<quint16>("callerX87Control");
    QTest::newRow("caller in the default environment") << quint32(kDefaultMxcsr) << quint16(kDefaultX87Control);
    QTest::newRow("caller rounding toward zero") << quint32(kTowardZeroMxcsr) << quint16(kTowardZeroX87Control);
    QTest::newRow("caller in the trapping environment") << quint32(kTrapMxcsr) << quint16(kTrapX87Control);
  }
  void startsFromTheTrappingEnvironment() {
    QFETCH(quint32, callerMxcsr);
    QFETCH(quint16, callerX87Control);
    LoadControlWords(callerMxcsr, callerX87Control);
    const checkedCall::Record record = checkedCall::Call(&RecordsTheControlWords, nullptr, 0);
    const std::uint32_t mxcsrAfter = Mxcsr() & ~kMxcsrFlags;
    const std::uint16_t x87After = X87Fields(X87Control());
    LoadControlWords(kDefaultMxcsr, kDefaultX87Control);
    QCOMPARE(NotKept(record), QByteArrayList{});
    QCOMPARE(seenMxcsr & ~kMxcsrFlags, kTrapMxcsr);
    QCOMPARE(X87Fields(seenX87Control), kTrapX87Control);
    QCOMPARE(mxcsrAfter, callerMxcsr);
    QCOMPARE(x87After, X87Fields(callerX87Control));
  }
};

QTEST_APPLESS_MAIN(TestCheckedCall)
#include "test_checkedCall.moc"
