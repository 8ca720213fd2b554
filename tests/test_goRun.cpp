// The GO run: the order it reads, the lines it appends, the matrix it draws,
// and the determinants it reports for exactly that matrix.
#include <QAccessible>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <type_traits>
#include <vector>

#include "kernels/asmDeterminant.h"
#include "mainUnit/mainUnit.h"
#include "mainUnit/randomMatrix.h"
#include "platform/target.h"
#include "platform/win32.h"
#include "runtime/fpuGuard.h"
#include "runtime/numberFormat.h"
#include "runtime/random.h"
#include "tests/boxDriver.h"
#include "tests/formDriver.h"
#include "tests/recordingForm.h"

using namespace formDriver;

namespace {

// At order 2 the x86-64 compiled kernel rounds each product and the
// difference, as the vector routine does: both print the same value. The
// 32-bit one rounds its x87 extended result once, so there the printed
// values differ for about one matrix in 3,000.
constexpr bool kOrder2KernelsAgree = std::is_same_v<zelvik::SingleEval, float>;

// The element the run must draw from one MT19937 output e, by exact integer
// arithmetic: k = round((e/2^32 * 100 - 50) * 100), ties to even.
struct ExactDraw {
  std::int64_t k;
  bool nearTie;         // the exact value lies within 1e-6 of a half
  bool negativeToZero;  // a negative value that rounds to 0
};
ExactDraw Exact(std::uint32_t e) {
  constexpr std::int64_t kTwo32 = std::int64_t(1) << 32;
  const std::int64_t scaled = std::int64_t(e) * 10000 - 5000 * kTwo32;  // value * 2^32
  const std::int64_t floor = scaled >= 0 ? scaled / kTwo32 : -((-scaled + kTwo32 - 1) / kTwo32);
  const std::int64_t rest = scaled - floor * kTwo32;
  const std::int64_t half = kTwo32 / 2;
  std::int64_t k = floor;
  if (rest > half || (rest == half && (floor & 1))) k = floor + 1;
  const double distance = std::abs(double(rest - half)) / 4294967296.0;
  return {k, distance < 1e-6, scaled < 0 && k == 0};
}

std::vector<float> Filled(int n, std::uint32_t seed) {
  std::vector<float> matrix(static_cast<std::size_t>(n) * n);
  rtl::TRandom random;
  random.Seed(seed);
  float* elements = matrix.data();
  rtl::Guarded([&] { FillRandomMatrix(elements, n, random); });
  return matrix;
}

// A printed element "-12.34" (user's separator) as the float k/100 it shows.
float Printed(const QString& text) {
  QString digits = text;
  digits.remove(Separator());
  bool ok = false;
  const int k = digits.toInt(&ok);
  return ok ? float(k) / 100.0f : NAN;
}

QString Fixed(double value, int decimals) { return QString::fromStdString(rtl::FormatFixed(value, decimals)); }

// The number at the end of "Determinant of Matrix using X is <number>.".
QString DeterminantOf(const QString& line) {
  static const QRegularExpression pattern("^Determinant of Matrix using (?:Korvane|ASM) is (.*)\\.$");
  return pattern.match(line).captured(1);
}

}  // namespace

class TestGoRun : public QObject {
  Q_OBJECT

  // The pane's lines of one run at order n, from line `first` on: checks
  // their shape and returns the printed matrix.
  std::vector<float> CheckRunLines(const QStringList& lines, int first, int n) {
    std::vector<float> matrix;
    const QString sep = QRegularExpression::escape(Separator());
    const QRegularExpression row("^(-?\\d+" + sep + "\\d\\d\\t){" + QString::number(n) + "}$");
    const QRegularExpression det("^Determinant of Matrix using (Korvane|ASM) is -?\\d+" + sep + "\\d\\.$");
    const QRegularExpression elapsed("^Elapsed time: \\d+" + sep + "\\d{3} miliseconds\\.$");

    [&] {
      QCOMPARE(lines.size(), first + n + 7);
      QCOMPARE(lines[first], QStringLiteral("%1x%1 Matrix").arg(n));
      QCOMPARE(lines[first + 1], QStringLiteral("Input Matrix"));
      for (int r = 0; r < n; ++r) {
        const QString& line = lines[first + 2 + r];
        QVERIFY2(row.match(line).hasMatch(), qPrintable(line));
        QVERIFY2(!line.contains("-0" + Separator() + "00"), qPrintable(line));
        const QStringList values = line.split(u'\t', Qt::SkipEmptyParts);
        for (const QString& value : values) matrix.push_back(Printed(value));
      }
      QCOMPARE(lines[first + 2 + n], QString());
      const QStringList reports = lines.mid(first + 3 + n);
      QVERIFY2(det.match(reports[0]).hasMatch() && reports[0].contains("Korvane"), qPrintable(reports[0]));
      QVERIFY2(elapsed.match(reports[1]).hasMatch(), qPrintable(reports[1]));
      QVERIFY2(det.match(reports[2]).hasMatch() && reports[2].contains("ASM"), qPrintable(reports[2]));
      QVERIFY2(elapsed.match(reports[3]).hasMatch(), qPrintable(reports[3]));
    }();
    return matrix;
  }

 private slots:
  void initTestCase() { rtl::InitFormatSettings(); }

  // ctest runs this test with the user's separator "." and once more with
  // ",", and names it in ZELVIK_TEST_SEPARATOR.
  void decimalSeparatorIsTheUsers() {
    const QString expected = qEnvironmentVariable("ZELVIK_TEST_SEPARATOR", ".");
    QVERIFY2(Separator() == expected,
             qPrintable("the user's separator is \"" + expected + "\", the program's \"" + Separator() +
                        "\" (on Linux: is de_DE.UTF-8 installed? locale-gen de_DE.UTF-8)"));
  }

  // Orders 0..5 through the real window and both kernels.
  void run_data() {
    QTest::addColumn<int>("order");
    for (int n : {0, 1, 2, 3, 5}) QTest::addRow("order %d", n) << n;
  }
  void run() {
    QFETCH(int, order);
    TForm1 form;
    QVERIFY(ShowActive(form));
    TypeOrder(OrderBox(form), QString::number(order));
    Click(form, "btGo");

    // After start-up the pane holds one empty line: the run starts on line 2.
    const QStringList lines = PaneLines(form);
    QCOMPARE(lines.value(0), QString());
    const std::vector<float> matrix = CheckRunLines(lines, 1, order);
    if (QTest::currentTestFailed()) return;

    // The reports are of the printed matrix.
    const QString korvane = DeterminantOf(lines[order + 4]);
    const QString assembly = DeterminantOf(lines[order + 6]);
    QCOMPARE(korvane, Fixed(TForm1::CalcDeterminant(matrix.data(), order), 1));
    QCOMPARE(assembly, Fixed(AsmDeterminant(matrix.data(), static_cast<std::size_t>(order)), 1));
    if (order <= 1) {
      QCOMPARE(korvane, WithSeparator("0.0"));
      QCOMPARE(assembly, WithSeparator("0.0"));
    }
    if (order == 2 && kOrder2KernelsAgree) QCOMPARE(korvane, assembly);
  }

  // The order-2 lines of a GO run on given matrices of the kind the run
  // draws: each line shows its own kernel's value, and the two agree on
  // x86-64. The last rows are matrices on which the 32-bit kernels print
  // different values.
  void order2Reports_data() {
    QTest::addColumn<QList<quint32>>("bits");  // the float32 bits of a00, a01, a10, a11
    QTest::addColumn<bool>("differOnX86");
    QTest::newRow("12.50 -3.25 / 7.75 40.00, exact") << QList<quint32>{0x41480000, 0xC0500000, 0x40F80000, 0x42200000}
                                                     << false;
    QTest::newRow("31.47 -50.00 / 49.99 0.01") << QList<quint32>{0x41FBC28F, 0xC2480000, 0x4247F5C3, 0x3C23D70A}
                                               << false;
    // x87 -2355.44995 (prints -2355.4), SSE -2355.4502 (-2355.5).
    QTest::newRow("-48.74 -5.77 / -14.08 46.66") << QList<quint32>{0xC242F5C3, 0xC0B8A3D7, 0xC16147AE, 0x423AA3D7}
                                                 << true;
    // x87 2825.15015 (prints 2825.2), SSE 2825.1499 (2825.1).
    QTest::newRow("-40.53 34.32 / -26.66 -47.13") << QList<quint32>{0xC2221EB8, 0x420947AE, 0xC1D547AE, 0xC23C851F}
                                                  << true;
  }
  void order2Reports() {
    QFETCH(QList<quint32>, bits);
    QFETCH(bool, differOnX86);
    std::vector<float> matrix(4);
    for (int i = 0; i < 4; ++i) std::memcpy(&matrix[i], &bits[i], sizeof(float));
    OverwritingForm form;
    form.matrix = matrix;  // both reports get it
    QVERIFY(ShowActive(form));
    TypeOrder(OrderBox(form), "2");
    Click(form, "btGo");

    const QStringList lines = PaneLines(form);
    CheckRunLines(lines, 1, 2);
    if (QTest::currentTestFailed()) return;
    const QString korvane = DeterminantOf(lines[6]);
    const QString assembly = DeterminantOf(lines[8]);
    QCOMPARE(korvane, Fixed(TForm1::CalcDeterminant(matrix.data(), 2), 1));
    QCOMPARE(assembly, Fixed(AsmDeterminant(matrix.data(), 2), 1));
    QCOMPARE(korvane == assembly, kOrder2KernelsAgree || !differOnX86);
  }

  // After Clear the pane holds no line: the next run starts on line 1.
  void runAfterClear() {
    TForm1 form;
    QVERIFY(ShowActive(form));
    TypeOrder(OrderBox(form), "2");
    Click(form, "btGo");
    Click(form, "btGo");
    QCOMPARE(PaneLines(form).size(), 1 + 2 * (2 + 7));
    Click(form, "btClear");
    QCOMPARE(Pane(form)->toPlainText(), QString());
    Click(form, "btGo");
    CheckRunLines(PaneLines(form), 0, 2);
  }

  // Clicking GO takes the focus from the order box first, so its text is
  // rewritten from its value before the run reads it.
  void typedOrder_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("order");

    QTest::newRow("25 runs 17") << "25" << 17;
    QTest::newRow("-5 runs 0") << "-5" << 0;
    QTest::newRow("+7 runs 7") << "+7" << 7;
    QTest::newRow("1.6 typed as 16") << "1.6" << 16;
    QTest::newRow("5- runs 5") << "5-" << 5;
  }
  void typedOrder() {
    QFETCH(QString, typed);
    QFETCH(int, order);
    RecordingForm form;
    QVERIFY(ShowActive(form));
    TypeOrder(OrderBox(form), typed);
    Click(form, "btGo");

    QCOMPARE(OrderBox(form)->text(), QString::number(order));
    const QStringList lines = PaneLines(form);
    QCOMPARE(lines.value(1), QStringLiteral("%1x%1 Matrix").arg(order));
    QCOMPARE(lines.size(), 1 + order + 3);  // header, "Input Matrix", rows, empty line
    QCOMPARE(form.reports.size(), std::size_t(2));
    QCOMPARE(form.reports[0].kernel, QStringLiteral("Korvane"));
    QCOMPARE(form.reports[1].kernel, QStringLiteral("ASM"));
    for (const RecordingForm::Report& report : form.reports) {
      QCOMPARE(report.order, order);
      QCOMPARE(report.focus, QStringLiteral("btGo"));
    }
    // Both reports get the matrix that was printed.
    std::vector<float> printed;
    for (int r = 0; r < order; ++r)
      for (const QString& value : lines[3 + r].split(u'\t', Qt::SkipEmptyParts)) printed.push_back(Printed(value));
    QVERIFY(form.reports[0].matrix == printed);
    QVERIFY(form.reports[1].matrix == printed);
  }

  // A press that moves no focus, and a text that no key typed, give the run
  // a click gives: the run reads the box's text as leaving the box writes
  // it. Screen readers and UI automation press GO through the accessibility
  // interface (the focus stays in the box) and set the box's text through
  // it (no keys, no focus); a programmatic click moves no focus either.
  void unfocusedOrder_data() {
    // Typed key by key, the value follows each text that reads as a number
    // ("5-" keeps the 5 of "5"); set at once, a text that does not read
    // keeps the value the box had, 13.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("typedOrder");
    QTest::addColumn<int>("setOrder");

    QTest::newRow("-5") << "-5" << 0 << 0;
    QTest::newRow("5-") << "5-" << 5 << 13;
    QTest::newRow("+3") << "+3" << 3 << 3;
    QTest::newRow("007") << "007" << 7 << 7;
    QTest::newRow("1e1") << "1e1" << -1 << 10;
    QTest::newRow("25") << "25" << 17 << 17;
    QTest::newRow("90") << "90" << 17 << 17;
    QTest::newRow("1390") << "1390" << 17 << 17;
  }
  void unfocusedOrder() {
    QFETCH(QString, text);
    QFETCH(int, typedOrder);
    QFETCH(int, setOrder);

    enum class Set { Typed, Accessible };
    enum class Press { Accessible, Programmatic, Mouse };
    struct Way {
      Set set;
      Press press;
      const char* name;
    };
    const Way ways[] = {
        {Set::Typed, Press::Accessible, "typed, accessible press"},
        {Set::Typed, Press::Programmatic, "typed, click()"},
        {Set::Accessible, Press::Accessible, "accessible text, accessible press"},
        {Set::Accessible, Press::Mouse, "accessible text, mouse click"},
    };
    for (const Way& way : ways) {
      if (way.set == Set::Typed && TSpinEdit::TypedCharacters(text) != text) continue;  // keys cannot type it
      const int order = way.set == Set::Typed ? typedOrder : setOrder;
      const QByteArray context = QByteArray(way.name) + " of \"" + text.toUtf8() + "\"";
      RecordingForm form;
      QVERIFY(ShowActive(form));
      TSpinEdit* box = OrderBox(form);
      auto* go = Control<QPushButton>(form, "btGo");
      if (way.set == Set::Typed) {
        TypeOrder(box, text);
      } else {
        Control<QPushButton>(form, "btClear")->setFocus(Qt::OtherFocusReason);
        QAccessibleInterface* field = QAccessible::queryAccessibleInterface(box);
        QVERIFY2(field && field->editableTextInterface() && field->textInterface(), context);
        field->editableTextInterface()->replaceText(0, field->textInterface()->characterCount(), text);
        QVERIFY2(box->text() == text && !box->hasFocus(), context);
      }
      const boxDriver::BoxDriver errorBox(boxDriver::Answer::Ok);
      switch (way.press) {
        case Press::Accessible: {
          QAccessibleInterface* button = QAccessible::queryAccessibleInterface(go);
          QVERIFY2(button && button->actionInterface(), context);
          button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
          break;
        }
        case Press::Programmatic: go->click(); break;
        case Press::Mouse: QTest::mouseClick(go, Qt::LeftButton); break;
      }
      // An accessible press is an animated click: the run follows later.
      QTRY_VERIFY2_WITH_TIMEOUT(form.reports.size() == 2 || errorBox.seen.shown, context, kEventWaitMs);
      QVERIFY2(!errorBox.seen.shown, context + ": " + errorBox.seen.text.toUtf8());
      for (const RecordingForm::Report& report : form.reports)
        QVERIFY2(report.order == order, context + " ran order " + QByteArray::number(report.order));
      QVERIFY2(box->text() == QString::number(order), context + " left the box at " + box->text().toUtf8());
      QVERIFY2(PaneLines(form).value(1) == QStringLiteral("%1x%1 Matrix").arg(order), context);
    }
  }

  // The generator is seeded with the tick count and nothing else: two runs
  // in the same millisecond draw the same matrix, the one of that seed. The
  // pane's line layout takes most of a run, so the runs are of order 1, on a
  // hidden window, to fit two into one millisecond.
  void seedIsTheTickCount() {
    RecordingForm form;
    TypeOrder(OrderBox(form), "1");
    int sameTick = 0;
    for (int attempt = 0; attempt < 20000 && sameTick < 3; ++attempt) {  // ends early
      form.reports.clear();
      form.btClearClick(nullptr);
      const DWORD before = GetTickCount();
      form.btGoClick(nullptr);
      form.btGoClick(nullptr);
      if (GetTickCount() != before) continue;
      ++sameTick;
      QCOMPARE(form.reports.size(), std::size_t(4));
      QCOMPARE(form.reports[2].matrix, form.reports[0].matrix);
      QCOMPARE(form.reports[0].matrix, Filled(1, before));
    }
    QVERIFY2(sameTick == 3, "too few pairs of runs within one millisecond");
  }

  // Each element is the nearest float to k/100, k the exactly rounded
  // (u*100 - 50)*100 of its draw, drawn row by row.
  void fill_data() {
    QTest::addColumn<std::uint32_t>("seed");
    for (std::uint32_t seed : {1u, 5489u, 20240229u, 0xFFFFFFFFu}) QTest::addRow("seed %u", seed) << seed;
  }
  void fill() {
    QFETCH(std::uint32_t, seed);
    const int n = 17;
    const std::vector<float> matrix = Filled(n, seed);
    std::mt19937 engine(seed);
    for (std::size_t i = 0; i < matrix.size(); ++i) {
      const ExactDraw draw = Exact(engine());
      QVERIFY2(!draw.nearTie, "choose another seed: a draw lies on a rounding tie");
      QVERIFY(draw.k >= -5000 && draw.k <= 5000);
      QCOMPARE(matrix[i], float(draw.k) / 100.0f);
    }
  }

  void firstDrawOfTheDefaultSeed() {
    // MT19937's first output for seed 5489 is 3499211612: u = 0.81472...
    QCOMPARE(Filled(1, 5489)[0], 31.47f);
  }

  // A negative draw that rounds to zero is stored as +0.0.
  void noNegativeZero() {
    for (std::uint32_t seed = 1; seed < 20000; ++seed) {
      std::mt19937 engine(seed);
      const int n = 17;
      for (int i = 0; i < n * n; ++i) {
        if (!Exact(engine()).negativeToZero) continue;
        const std::vector<float> matrix = Filled(n, seed);
        QCOMPARE(matrix[i], 0.0f);
        QVERIFY(!std::signbit(matrix[i]));
        return;
      }
    }
    QFAIL("no seed below 20000 draws a negative zero");
  }
};

QTEST_MAIN(TestGoRun)
#include "test_goRun.moc"
