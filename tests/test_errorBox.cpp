// The error box: what it shows for each error, that OK returns to a usable
// window, that Cancel, Escape and closing end the program with exit code 0,
// and the errors of a GO run (conversion, floating-point trap) reaching it.
#include <QProcess>
#include <QtTest>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>

#include "components/errorBox.h"
#include "mainUnit/mainUnit.h"
#include "platform/heapTracking.h"
#include "runtime/errors.h"
#include "runtime/numberFormat.h"
#include "tests/boxDriver.h"
#include "tests/formDriver.h"
#include "tests/recordingForm.h"
#include "tests/runBlock.h"

using namespace boxDriver;
using namespace formDriver;

// The GO run takes its matrix buffer with new[]: this program's array
// allocation goes through here, so that a test can see that block returned.
namespace {
std::atomic<const void*> watchedArray{nullptr};
std::atomic<bool> watchedArrayReturned{false};
}  // namespace

void* operator new[](std::size_t bytes) {
  if (void* block = std::malloc(bytes == 0 ? 1 : bytes)) return block;
  throw std::bad_alloc();
}
void operator delete[](void* block) noexcept {
  if (block != nullptr && block == watchedArray.load()) watchedArrayReturned = true;
  std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept { operator delete[](block); }

namespace {

const char kWithoutEventLoop[] = "--cancel-without-event-loop";

QString Choices() {
  return QStringLiteral("\n\nPress OK to ignore and risk data corruption.\nPress Cancel to kill the program.");
}

[[noreturn]] void Throw(const QString& kind) {
  if (kind == u"convert") throw rtl::EConvertError("\"Nan\" is an invalid integer");
  if (kind == u"overflow") throw rtl::EOverflow();
  if (kind == u"invalid") throw rtl::EInvalidOp();
  if (kind == u"zero") throw rtl::EZeroDivide();
  if (kind == u"out of memory") throw rtl::EOutOfMemory();
  if (kind == u"bad_alloc") throw std::bad_alloc();
  throw std::runtime_error(kind.toStdString());
}

// Counts the ASM reports and runs them as the window does.
class AsmCountingForm : public TForm1 {
 public:
  int asmReports = 0;
  void TimeAsmDeterminant(const float* matrix, int n) override {
    ++asmReports;
    TForm1::TimeAsmDeterminant(matrix, n);
  }
};

// diag(1e30, ...): the determinant overflows float in either kernel.
std::vector<float> HugeDiagonal(int n) {
  std::vector<float> matrix(static_cast<std::size_t>(n) * n, 0.0f);
  for (int i = 0; i < n; ++i) matrix[static_cast<std::size_t>(i) * n + i] = 1e30f;
  return matrix;
}

}  // namespace

class TestErrorBox : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { rtl::InitFormatSettings(); }

  void text_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("firstLine");

    QTest::newRow("conversion") << "convert" << "\"Nan\" is an invalid integer.";
    QTest::newRow("overflow") << "overflow" << "Floating point overflow.";
    QTest::newRow("invalid operation") << "invalid" << "Invalid floating point operation.";
    QTest::newRow("division by zero") << "zero" << "Division by zero.";
    QTest::newRow("heap block") << "out of memory" << "Out of memory.";
    QTest::newRow("bad_alloc") << "bad_alloc" << "Out of memory.";
    QTest::newRow("ends with a dot") << "Disk full." << "Disk full.";
    QTest::newRow("dot inside") << "Version 1.2 refused" << "Version 1.2 refused.";
  }
  void text() {
    QFETCH(QString, kind);
    QFETCH(QString, firstLine);
    try {
      Throw(kind);
    } catch (const std::exception& error) {
      QCOMPARE(errorBox::BoxText(errorBox::MessageOf(error)), firstLine + Choices());
    }
  }

  void boxShowsTheError() {
    TForm1 form;
    QVERIFY(ShowActive(form));
    BoxDriver driver(Answer::Ok, true);
    errorBox::CatchAtBoundary([] { throw rtl::EZeroDivide(); });

    const SeenBox& box = driver.seen;
    QVERIFY(box.shown);
    QCOMPARE(box.title, QStringLiteral("test_errorBox"));  // this program's file name
    QCOMPARE(box.text, "Division by zero." + Choices());
    QCOMPARE(box.text.split(u'\n').size(), 4);
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.buttons, QMessageBox::Ok | QMessageBox::Cancel);
    QCOMPARE(box.defaultButton, box.okButton);
    QCOMPARE(box.parent, &form);
    QVERIFY(box.textFlags & Qt::TextSelectableByMouse);
    QVERIFY2(box.copied.contains(box.title) && box.copied.contains(box.text), qPrintable("copied: " + box.copied));
    QCOMPARE(box.copiedSelection, QStringLiteral("Division"));
    QVERIFY(errorBox::Application().Enabled());
  }

  // "nan" pasted: shown as "Nan" once the box is left, then GO fails before
  // anything is appended; after OK the window runs again.
  void conversionErrorOfGo() {
    TForm1 form;
    QVERIFY(ShowActive(form));
    PasteOrder(OrderBox(form), "nan");
    {
      BoxDriver driver(Answer::Ok);
      Click(form, "btGo");
      QCOMPARE(OrderBox(form)->text(), QStringLiteral("Nan"));
      QVERIFY(driver.seen.shown);
      QCOMPARE(driver.seen.text, "\"Nan\" is an invalid integer." + Choices());
      QCOMPARE(PaneLines(form), QStringList{QString()});
    }

    TypeOrder(OrderBox(form), "2");
    Click(form, "btGo");
    QCOMPARE(PaneLines(form).value(1), QStringLiteral("2x2 Matrix"));
    QCOMPARE(PaneLines(form).size(), 1 + 2 + 7);
  }

  // A trap in a kernel: the box shows it, the lines already there stay, no
  // report line is added, the ASM report does not run after a Korvane trap,
  // the kernel's heap blocks are returned, and the window runs again.
  void trapInAReport_data() {
    QTest::addColumn<bool>("both");
    QTest::newRow("both reports, Korvane traps") << true;
    QTest::newRow("ASM report alone") << false;
  }
  void trapInAReport() {
    QFETCH(bool, both);
    AsmCountingForm form;
    QVERIFY(ShowActive(form));
    TypeOrder(OrderBox(form), "2");
    Click(form, "btGo");
    const QStringList before = PaneLines(form);
    QCOMPARE(form.asmReports, 1);

    const std::vector<float> huge = HugeDiagonal(5);
    const std::uint64_t liveBlocks = platform::HeapLiveBlocks();
    {
      BoxDriver driver(Answer::Ok);
      errorBox::CatchAtBoundary([&] {
        if (both)
          form.TimeDeterminants(huge.data(), 5);
        else
          form.TimeAsmDeterminant(huge.data(), 5);
      });
      QVERIFY(driver.seen.shown);
      QVERIFY2(driver.seen.text.startsWith("Floating point overflow.\n\n"), qPrintable(driver.seen.text));
    }
    QCOMPARE(PaneLines(form), before);
    QCOMPARE(form.asmReports, 2 - int(both));
    QCOMPARE(platform::HeapLiveBlocks(), liveBlocks);

    Click(form, "btGo");
    QCOMPARE(PaneLines(form).size(), before.size() + 2 + 2 + 1 + 4);
  }

  // A trap reached through a GO click, in either report: the box shows it,
  // the lines appended before the trap stay and none is added, the ASM
  // report does not run after a Korvane trap, and the run's matrix buffer and
  // the minor blocks of the unwound kernel levels are returned.
  void trapThroughGo_data() {
    QTest::addColumn<QString>("trapsIn");
    QTest::addColumn<int>("reportsDone");  // reports whose lines precede the trap
    QTest::newRow("Korvane report") << "Korvane" << 0;
    QTest::newRow("ASM report") << "ASM" << 1;
  }
  void trapThroughGo() {
    QFETCH(QString, trapsIn);
    QFETCH(int, reportsDone);
    const int n = 6;  // the trap comes at order 4, under two levels that hold a minor block each
    OverwritingForm form;
    form.overwriteAt = trapsIn;
    form.matrix = HugeDiagonal(n);
    QStringList paneBeforeReport;
    form.onReport = [&](const float* buffer) {
      watchedArray = buffer;
      paneBeforeReport = PaneLines(form);
    };
    QVERIFY(ShowActive(form));
    TypeOrder(OrderBox(form), QString::number(n));
    const std::uint64_t liveBlocks = platform::HeapLiveBlocks();
    watchedArrayReturned = false;
    {
      BoxDriver driver(Answer::Ok);
      Click(form, "btGo");
      QVERIFY(driver.seen.shown);
      QCOMPARE(driver.seen.text, "Floating point overflow." + Choices());
    }
    watchedArray = nullptr;
    QCOMPARE(form.reports.join(u' '), reportsDone == 0 ? QString("Korvane") : QString("Korvane ASM"));
    QCOMPARE(PaneLines(form), paneBeforeReport);
    QCOMPARE(paneBeforeReport.size(), 1 + runBlock::LineCount(n, reportsDone));
    QCOMPARE(runBlock::Problem(paneBeforeReport, 1, n, reportsDone), QString());
    QVERIFY(watchedArrayReturned);
    QCOMPARE(platform::HeapLiveBlocks(), liveBlocks);
  }

  // Cancel, Escape and closing the box end the event loop with 0 and switch
  // further boxes off.
  void endingAnswers_data() {
    QTest::addColumn<Answer>("answer");
    QTest::newRow("Cancel") << Answer::Cancel;
    QTest::newRow("Escape") << Answer::Escape;
    QTest::newRow("close") << Answer::Close;
  }
  void endingAnswers() {
    QFETCH(Answer, answer);
    errorBox::ErrorBox errors;
    QTimer safety;  // ends a loop that nothing else ends
    safety.setSingleShot(true);
    connect(&safety, &QTimer::timeout, [] { QCoreApplication::exit(99); });

    BoxDriver driver(answer);
    QTimer::singleShot(0, [&] { errors.Show(rtl::EOverflow()); });
    safety.start(5000);
    QCOMPARE(QCoreApplication::exec(), 0);
    QVERIFY(driver.seen.shown);
    QVERIFY(!errors.Enabled());

    // Switched off: no box for the next error, the loop runs on.
    BoxDriver unwanted(Answer::Ok);
    QTimer::singleShot(0, [&] {
      errors.Show(rtl::EOverflow());
      QCoreApplication::exit(7);
    });
    safety.start(5000);
    QCOMPARE(QCoreApplication::exec(), 7);
    QVERIFY(!unwanted.seen.shown);
  }

  // With no event loop running, Cancel ends the process at once.
  void cancelWithoutEventLoop() {
    QProcess self;
    // std::exit leaves main's frame without unwinding it: what that frame
    // still owns at the exit is no leak, so a leak check of the child is off.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("ASAN_OPTIONS", environment.value("ASAN_OPTIONS") + ":detect_leaks=0");
    self.setProcessEnvironment(environment);
    self.start(QCoreApplication::applicationFilePath(), {kWithoutEventLoop});
    QVERIFY(self.waitForFinished(10000));
    QCOMPARE(self.exitStatus(), QProcess::NormalExit);
    QCOMPARE(self.exitCode(), 0);
  }

  // Last: it switches the application's box off. The GO error with Escape
  // ends the program's loop with 0.
  void goErrorEndsTheProgram() {
    TForm1 form;
    QVERIFY(ShowActive(form));
    PasteOrder(OrderBox(form), "nan");
    BoxDriver driver(Answer::Escape);
    QTimer safety;
    safety.setSingleShot(true);
    connect(&safety, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    QTimer::singleShot(0, [&] { Click(form, "btGo"); });
    safety.start(5000);
    QCOMPARE(QCoreApplication::exec(), 0);
    QCOMPARE(driver.seen.text, "\"Nan\" is an invalid integer." + Choices());
    QVERIFY(!errorBox::Application().Enabled());
  }
};

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  if (argc > 1 && std::strcmp(argv[1], kWithoutEventLoop) == 0) {
    BoxDriver driver(Answer::Cancel);
    errorBox::ErrorBox errors;
    errors.Show(rtl::EOverflow());
    return 3;  // not reached: Cancel exits with 0
  }
  TestErrorBox test;
  return QTest::qExec(&test, argc, argv);
}

#include "test_errorBox.moc"
