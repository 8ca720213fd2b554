// The split of the kernels' times into parts (bench/parts/split.h) on a
// recorded fixture of made-up medians (bench/fixtures/parts-split.json): each
// part, the rest and the answer as worked out by hand from its figures, and
// the summary's JSON.
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>
#include <cmath>

#include "bench/parts/split.h"

// Lets Medians travel through QTest's data tables, as a column and through QFETCH, which hold
// their values as Qt metatypes.
Q_DECLARE_METATYPE(parts::Medians)

namespace {

// The fixture's medians as the bench's reporter hands them on.
parts::Medians Fixture() {
  QFile file(QStringLiteral(ZELVIK_PARTS_FIXTURE));
  // qFatal ends the whole test program, so no test goes on to compare figures from an absent
  // fixture.
  if (!file.open(QIODevice::ReadOnly)) qFatal("no fixture %s", ZELVIK_PARTS_FIXTURE);
  parts::Medians medians;
  for (const QJsonValue& entry : QJsonDocument::fromJson(file.readAll()).object().value("benchmarks").toArray()) {
    const QJsonObject run = entry.toObject();
    // A missing key reads as an empty string, so entries without an aggregate name are passed over
    // just like other aggregates.
    if (run.value("aggregate_name").toString() == "median")
      medians.Add(run.value("run_name").toString().toStdString(), run.value("ns_per_leaf").toDouble());
  }
  return medians;
}

// Points into the summary passed in, so that summary must outlive the result: callers keep it in a
// local. Null when no kernel has the name, which callers check before use.
const parts::KernelSplit* Kernel(const parts::Summary& summary, const QString& name) {
  for (const parts::KernelSplit& kernel : summary.kernels)
    if (QString::fromStdString(kernel.kernel) == name) return &kernel;
  return nullptr;
}

// The tolerance is relative to b, the expected figure, once that exceeds 1, and absolute below:
// 27.2 allows 2.72e-8, 0.5 allows 1e-9. A figure expected near zero is thus not held to a
// vanishing tolerance.
bool Near(double a, double b) { return std::fabs(a - b) <= 1e-9 * std::max(1.0, std::fabs(b)); }

// Medians of Compiled and Asm alone at the given orders.
parts::Medians Kernels(const QList<QPair<int, QPair<double, double>>>& orders) {
  // The first time of a pair is Compiled's and the second Asm's: {8, {16, 20}} adds Compiled/8 at
  // 16 and Asm/8 at 20.
  parts::Medians medians;
  for (const auto& [n, times] : orders) {
    medians.Add("Compiled/" + std::to_string(n), times.first);
    medians.Add("Asm/" + std::to_string(n), times.second);
  }
  return medians;
}

}  // namespace

// QtTest runs the private slots as tests. A slot with a twin named _data runs once for each row
// that the twin adds, so the two names must stay in step.
class PartsSplit : public QObject {
  Q_OBJECT

 private slots:
  // Each part at orders 8 and 9 (the fixture's Compiled/10 has no Asm/10 and
  // is left out), the median of the two.
  void partsAreTheirCasesDifferences_data() {
    // QFETCH finds a column by this name and type while the test runs; the compiler does not
    // notice when the two drift apart.
    QTest::addColumn<QString>("kernel");
    QTest::addColumn<QString>("part");
    QTest::addColumn<double>("ns");
    // Korvane's six figures add up to 16.5 and ASM's seven to 24.1. The rests in
    // unattributedIsTheRest_data depend on these sums, so a changed fixture figure touches both
    // tables.
    QTest::newRow("Korvane arithmetic") << "Korvane" << "arithmetic" << 2.0;
    QTest::newRow("Korvane leaf") << "Korvane" << "leaf_form_and_call" << 2.5;
    QTest::newRow("Korvane calls") << "Korvane" << "calls_frames_accumulation" << 1.5;
    QTest::newRow("Korvane 16-byte copies") << "Korvane" << "minors_16_byte" << 6.0;
    QTest::newRow("Korvane element copies") << "Korvane" << "minors_by_element" << 3.75;
    QTest::newRow("Korvane heap") << "Korvane" << "heap" << 0.75;
    QTest::newRow("ASM arithmetic") << "ASM" << "arithmetic" << 2.0;
    QTest::newRow("ASM leaf") << "ASM" << "leaf_form_and_call" << 1.0;
    QTest::newRow("ASM calls") << "ASM" << "calls_frames_accumulation" << 2.0;
    QTest::newRow("ASM 16-byte copies") << "ASM" << "minors_16_byte" << 4.5;
    QTest::newRow("ASM element copies") << "ASM" << "minors_by_element" << 9.5;
    QTest::newRow("ASM narrow stores") << "ASM" << "narrow_store_waits" << 4.7;
    QTest::newRow("ASM heap") << "ASM" << "heap" << 0.4;
  }
  void partsAreTheirCasesDifferences() {
    QFETCH(QString, kernel);
    QFETCH(QString, part);
    QFETCH(double, ns);
    const parts::Summary summary = parts::Split("zelvik-x64", Fixture());
    const parts::KernelSplit* split = Kernel(summary, kernel);
    QVERIFY(split != nullptr);
    // Looked up by key, so the order in which the split lists its parts is free to change.
    const auto found = std::find_if(split->parts.begin(), split->parts.end(),
                                    [&](const parts::Part& p) { return QString::fromStdString(p.key) == part; });
    QVERIFY2(found != split->parts.end(), qPrintable(part));
    // On failure the figure is printed with 17 significant digits, enough to identify the double
    // exactly.
    QVERIFY2(Near(found->ns, ns), qPrintable(QString::number(found->ns, 'g', 17)));
  }

  // Korvane's form reads 4-byte loads only: no part for narrower stores.
  void korvaneHasNoNarrowStorePart() {
    const parts::Summary summary = parts::Split("zelvik-x64", Fixture());
    const parts::KernelSplit* split = Kernel(summary, "Korvane");
    QVERIFY(split != nullptr);
    for (const parts::Part& part : split->parts) QVERIFY(part.key != "narrow_store_waits");
  }

  // The rest is the kernel's median less its parts.
  void unattributedIsTheRest_data() {
    QTest::addColumn<QString>("kernel");
    QTest::addColumn<double>("median");
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::addColumn<double>("unattributed");
    // The orders' times of 16 and 18 have the median 17; less the 16.5 of the parts, 0.5 remains.
    QTest::newRow("Korvane") << "Korvane" << 17.0 << 16.0 << 18.0 << 0.5;
    // The rest may be negative: the median of 20 and 27.2 is 23.6, and the parts come to 24.1,
    // which leaves -0.5. It is expected as it is, not clamped to zero.
    QTest::newRow("ASM") << "ASM" << 23.6 << 20.0 << 27.2 << -0.5;
  }
  void unattributedIsTheRest() {
    QFETCH(QString, kernel);
    QFETCH(double, median);
    QFETCH(double, low);
    QFETCH(double, high);
    QFETCH(double, unattributed);
    const parts::Summary summary = parts::Split("zelvik-x64", Fixture());
    const parts::KernelSplit* split = Kernel(summary, kernel);
    QVERIFY(split != nullptr);
    QVERIFY(Near(split->time.median, median));
    QVERIFY(Near(split->time.low, low));
    QVERIFY(Near(split->time.high, high));
    QVERIFY2(Near(split->unattributed, unattributed), qPrintable(QString::number(split->unattributed, 'g', 17)));
  }

  void limitFloorAndRatio() {
    const parts::Summary summary = parts::Split("zelvik-x64", Fixture());
    QCOMPARE(summary.orders, (std::vector<int>{8, 9}));
    // The bound, the floor and the ratio can each be absent, so presence is checked before the
    // value is read.
    QVERIFY(summary.bound && Near(*summary.bound, 2.0));
    QVERIFY(summary.floor && Near(*summary.floor, 3.5));
    QVERIFY(summary.asmOverKorvane);
    // The ratio is taken at each order first and the median after: 1.25 and about 1.511 give about
    // 1.381. Dividing the medians instead, 23.6 / 17, would give about 1.388, which prints as 1.39
    // and not as the 1.38 of the answer line.
    QVERIFY(Near(summary.asmOverKorvane->median, (20.0 / 16 + 27.2 / 18) / 2));
    QVERIFY(Near(summary.asmOverKorvane->low, 1.25));
    QVERIFY(Near(summary.asmOverKorvane->high, 27.2 / 18));
  }

  // The answer's wording follows which kernel is faster at every order.
  void answerLine_data() {
    QTest::addColumn<parts::Medians>("medians");
    QTest::addColumn<QString>("line");
    QTest::newRow("fixture") << Fixture()
                             << "zelvik-x64: ASM takes 1.38× Korvane's time (1.25–1.51 over orders 8 and 9): the "
                                "compiler's code is faster here";
    // The ratios are 0.90, 0.95 and 0.85, all below 1, so the SSE routine wins. Three orders in a
    // row are worded as a range, "8 to 10".
    QTest::newRow("SSE faster") << Kernels({{8, {20, 18}}, {9, {20, 19}}, {10, {20, 17}}})
                                << "zelvik-x64: ASM takes 0.90× Korvane's time (0.85–0.95 over orders 8 to 10): the "
                                   "hand-written SSE is faster here";
    // Ratios of 0.90 and 1.10 lie on both sides of 1, so neither kernel wins, whatever their
    // median. Orders 8 and 12 are joined by "and", since those between were not timed.
    QTest::newRow("neither") << Kernels({{8, {20, 18}}, {12, {20, 22}}})
                             << "zelvik-x64: ASM takes 1.00× Korvane's time (0.90–1.10 over orders 8 and 12): neither "
                                "is faster at every order here";
    // Order 7 lies outside 8 to 12 and must not count: its ratio of 0.5 would pull the median down
    // to 0.95 and change the verdict. With one order left, no range is given.
    QTest::newRow("one order") << Kernels({{11, {10, 14}}, {7, {10, 5}}})
                               << "zelvik-x64: ASM takes 1.40× Korvane's time (at order 11): the compiler's code is "
                                  "faster here";
    // Both kernels are timed here, but only at order 7, so there is no ratio to word.
    QTest::newRow("none") << Kernels({{7, {10, 14}}})
                          << "zelvik-x64: Korvane and ASM were not both timed at any of orders 8 to 12: this run gives "
                             "no answer";
  }
  void answerLine() {
    QFETCH(parts::Medians, medians);
    QFETCH(QString, line);
    QCOMPARE(QString::fromStdString(parts::AnswerLine(parts::Split("zelvik-x64", medians))), line);
  }

  // The table's row of each kernel's lowest and highest figure: a range,
  // or one figure where the two print alike.
  void spreadRow_data() {
    QTest::addColumn<parts::Medians>("medians");
    QTest::addColumn<QStringList>("cells");  // Korvane's, ASM's
    QTest::newRow("orders apart") << Kernels({{8, {16, 20}}, {9, {18, 27.2}}}) << QStringList{"16.0–18.0", "20.0–27.2"};
    QTest::newRow("one order") << Kernels({{8, {47.6, 44.1}}}) << QStringList{"47.6", "44.1"};
    // 14.91 and 14.94 differ but both print as 14.9, so one figure is expected: what counts is the
    // printed text, not the values.
    QTest::newRow("alike to the digit") << Kernels({{8, {14.91, 21}}, {10, {14.94, 22}}})
                                        << QStringList{"14.9", "21.0–22.0"};
  }
  void spreadRow() {
    QFETCH(parts::Medians, medians);
    QFETCH(QStringList, cells);
    const QString table = QString::fromStdString(parts::PartsTable(parts::Split("zelvik-x64", medians)));
    const QString label = QStringLiteral("its lowest and highest over the orders");
    // Keeps the table's lines that contain the label. The count is checked next, so that row[0]
    // exists and is the only match.
    const QStringList row = table.split('\n').filter(label);
    QCOMPARE(row.size(), 1);
    // What follows the label is cut at spaces, with runs of padding dropped. This works because a
    // range has no spaces around its dash: "16.0–18.0" stays one cell.
    QCOMPARE(row[0].mid(row[0].indexOf(label) + label.size()).split(' ', Qt::SkipEmptyParts), cells);
  }

  // A part whose cases the run lacks is said to be not timed, not shown as 0.
  void missingCasesAreNotTimed() {
    parts::Medians medians = Fixture();
    // byOrder is keyed by the case's name without its order, so this drops AsmSpaced at every
    // order at once. Two of ASM's parts are expected to go with it, the narrow stores and the
    // element copies.
    medians.byOrder.erase("AsmSpaced");
    const parts::Summary summary = parts::Split("zelvik-x64", medians);
    const parts::KernelSplit* split = Kernel(summary, "ASM");
    QVERIFY(split != nullptr);
    for (const parts::Part& part : split->parts)
      QVERIFY(part.key != "narrow_store_waits" && part.key != "minors_by_element");
    QCOMPARE(split->missing.size(), std::size_t(2));
    QVERIFY(QString::fromStdString(parts::PartsTable(summary)).contains("not timed"));
  }

  // The JSON: each kernel's median, spread, parts and rest, the parts and the
  // rest adding up to the median; the bound, the floor and the ratio.
  void jsonShape() {
    const parts::Summary summary = parts::Split("zelvik-x64", Fixture());
    QJsonParseError error;
    const QJsonObject json = QJsonDocument::fromJson(QByteArray::fromStdString(parts::Json(summary)), &error).object();
    // Text that does not parse gives an empty object, so this check comes before the values are
    // read.
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(json.value("program").toString(), QStringLiteral("zelvik-x64"));
    QVERIFY(Near(json.value("bound").toDouble(), 2.0));
    QVERIFY(Near(json.value("floor").toDouble(), 3.5));
    QVERIFY(Near(json.value("asm_over_korvane").toDouble(), summary.asmOverKorvane->median));
    QCOMPARE(json.value("asm_over_korvane_spread").toArray().size(), 2);
    const QJsonObject kernels = json.value("kernels").toObject();
    // QJsonObject returns its keys sorted, so ASM comes first however the text orders the kernels.
    QCOMPARE(kernels.keys(), (QStringList{"ASM", "Korvane"}));
    for (const QString& name : kernels.keys()) {
      const QJsonObject kernel = kernels.value(name).toObject();
      const QJsonObject partsOf = kernel.value("parts").toObject();
      // ASM has one part more than Korvane, narrow_store_waits.
      QCOMPARE(partsOf.size(), name == "ASM" ? 7 : 6);
      // Starting from the rest, the sum must come back to the median: 0.5 + 16.5 = 17 for Korvane,
      // -0.5 + 24.1 = 23.6 for ASM.
      double sum = kernel.value("unattributed").toDouble();
      for (const QJsonValue& ns : partsOf) sum += ns.toDouble();
      QVERIFY2(Near(sum, kernel.value("median").toDouble()), qPrintable(name));
      QCOMPARE(kernel.value("spread").toArray().size(), 2);
    }
  }
};

// Starts a QCoreApplication only, so the test needs no display. The moc file is included after it
// because the Q_OBJECT class is defined in this source and not in a header.
QTEST_GUILESS_MAIN(PartsSplit)
#include "test_partsSplit.moc"
