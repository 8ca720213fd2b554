// zelvik-bench run briefly: its command line, its JSON output and the
// counters in it. Nothing here depends on how long anything took.
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <cmath>

#include "platform/target.h"
#include "version/buildVersion.h"

namespace {

// The heaps of the block cases: the platform heap's, the C library's and, on
// Windows, kernel32's alone.
const char* const kBlockHeaps[] = {"Heap", "Malloc",
#if defined(_WIN32)
                                   "Kernel32",
#endif
};

// The counters of HeapInExpansion: on Windows also kernel32's own work and
// the record's over it.
const char* const kExpansionCounters[] = {"heap_ns_per_pair", "calls_ns_per_pair",
#if defined(_WIN32)
                                          "kernel32_ns_per_pair", "record_ns_per_pair",
#endif
};

// The kernels' variants of the split into parts (bench/parts/partCases.h).
const char* const kPartVariants[] = {"AsmBareHeap",      "AsmSpaced",      "AsmPieces",      "AsmNoLeaf",
                                     "AsmCallsOnly",     "CompiledBareHeap", "CompiledPieces", "CompiledNoLeaf",
                                     "CompiledCallsOnly"};

// A case's aggregate entry (median, mean, stddev, cv), or an empty object.
QJsonObject Aggregate(const QJsonArray& benchmarks, const QString& name, const QString& aggregate) {
  for (const QJsonValue& entry : benchmarks) {
    const QJsonObject object = entry.toObject();
    if (object.value("run_name").toString() == name && object.value("aggregate_name").toString() == aggregate)
      return object;
  }
  return {};
}

QJsonObject Median(const QJsonArray& benchmarks, const QString& name) { return Aggregate(benchmarks, name, "median"); }

double Nanoseconds(const QJsonObject& entry, const char* field) {
  const QString unit = entry.value("time_unit").toString();
  const double scale = unit == "ns" ? 1.0 : unit == "us" ? 1e3 : unit == "ms" ? 1e6 : 1e9;
  return entry.value(field).toDouble() * scale;
}

// Each case's shortest run, seconds. Windows counts a thread's CPU time in
// ticks of the system timer (15.6 ms; 10 ms under Wine), which a run must
// span several of, or the case's CPU time (and so every counter) may be 0:
// at 0.02 s a case that pauses its timer (GoRunHandler) still measured 0 in
// a run among other tests.
#if defined(_WIN32)
constexpr char kMinTime[] = "--benchmark_min_time=0.05";
#else
constexpr char kMinTime[] = "--benchmark_min_time=0.001";
#endif

bool Near(double a, double b) { return std::fabs(a - b) <= 1e-4 * std::fabs(b); }

}  // namespace

class BenchSmoke : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;
  QJsonObject output_;
  QStringList console_;  // the same run's lines on the screen
  QString consoleErrors_;

  struct Finished {
    int exitCode = -1;  // -1: crashed or did not finish
    QByteArray output;
    QByteArray errors;
  };
  static Finished Run(const QStringList& arguments,
                      const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
    QProcess bench;
    bench.setProcessEnvironment(environment);
    bench.start(QStringLiteral(ZELVIK_BENCH_PROGRAM), arguments);
    Finished finished;
    if (!bench.waitForFinished(600'000)) return finished;
    if (bench.exitStatus() == QProcess::NormalExit) finished.exitCode = bench.exitCode();
    finished.output = bench.readAllStandardOutput();
    finished.errors = bench.readAllStandardError();
    return finished;
  }

 private slots:
  // One short run of a few cases with the bench's default repetitions.
  void initTestCase() {
    QVERIFY(dir_.isValid());
    const QString out = dir_.filePath("bench.json");
    const Finished run = Run({"--benchmark_filter=^(Compiled|Asm|Floor|FloorNarrow)/(3|6)$|^Compiled[[].*[]]/(3|6)$|"
         "^HeapInExpansion/8$|"
         "^(Heap|Malloc|Kernel32)(Pair|Nested8|Tree8)$|^BarePair$|^QueryPerformanceCounter$|^GuardEntryExit$|"
         "^GoRun(Work|Fill|Format|Append|Handler|PaneUpdate)/10$|^LU/(4|17)$|"
         "^(Asm|Compiled)(BareHeap|Spaced|Pieces|NoLeaf|CallsOnly)/6$|^Limit$|^(Asm|Compiled)Leaves$",
                              kMinTime, "--benchmark_out_format=json",
                              "--benchmark_out=" + out});
    QVERIFY2(run.exitCode == 0, run.errors.constData());
    console_ = Lines(run.output);
    consoleErrors_ = QString::fromUtf8(run.errors);
    QFile file(out);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    output_ = document.object();
  }

  // Lines end in CR LF on Windows.
  static QStringList Lines(const QByteArray& output) {
    return QString::fromUtf8(output).split(QRegularExpression("\\r?\\n"));
  }

  // The counters on the screen are plain numbers in the units of their
  // names, the JSON's values to four digits; a cv in per cent. A difference
  // counter on a median or a mean carries its repetitions' standard
  // deviation, and says "within noise" when it lies within that of zero.
  void consoleShowsCountersAsPlainNumbers_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("aggregate");
    QTest::addColumn<QString>("counter");
    QTest::addColumn<bool>("difference");
    for (const char* aggregate : {"median", "mean", "stddev", "cv"}) {
      QTest::addRow("Asm/6 %s ns_per_call", aggregate) << "Asm/6" << aggregate << "ns_per_call" << false;
      QTest::addRow("Floor/6 %s ns_per_leaf", aggregate) << "Floor/6" << aggregate << "ns_per_leaf" << false;
      QTest::addRow("HeapPair %s ns_per_pair", aggregate) << "HeapPair" << aggregate << "ns_per_pair" << false;
      QTest::addRow("GoRunWork/10 %s ns_per_call", aggregate) << "GoRunWork/10" << aggregate << "ns_per_call" << false;
      for (const char* counter : kExpansionCounters)
        QTest::addRow("HeapInExpansion/8 %s %s", aggregate, counter)
            << "HeapInExpansion/8" << aggregate << counter << (QString(aggregate) == "median" || QString(aggregate) == "mean");
    }
  }
  void consoleShowsCountersAsPlainNumbers() {
    QFETCH(QString, name);
    QFETCH(QString, aggregate);
    QFETCH(QString, counter);
    QFETCH(bool, difference);
    const QJsonArray benchmarks = output_.value("benchmarks").toArray();
    const QJsonObject entry = Aggregate(benchmarks, name, aggregate);
    QVERIFY2(!entry.isEmpty(), qPrintable("no " + aggregate + " of " + name));
    const QString rowName = name + "_" + aggregate;
    const auto row = std::find_if(console_.cbegin(), console_.cend(),
                                  [&](const QString& line) { return line.startsWith(rowName + " "); });
    QVERIFY2(row != console_.cend(), qPrintable("no line " + rowName));
    const QRegularExpression shown("(?:^|\\s)" + QRegularExpression::escape(counter) +
                                   "=(-?\\d+(?:\\.\\d+)?)(%?)(?: \\(sd (\\d+(?:\\.\\d+)?)(: within noise)?\\))?(?=\\s|$)");
    const QRegularExpressionMatch match = shown.match(*row);
    QVERIFY2(match.hasMatch(), qPrintable(*row));
    const double value = entry.value(counter).toDouble();
    const bool percent = aggregate == "cv";
    QCOMPARE(match.captured(2) == "%", percent);
    const double expected = percent ? 100 * value : value;
    QVERIFY2(std::fabs(match.captured(1).toDouble() - expected) <= 5e-4 * std::fabs(expected) + (percent ? 0.005 : 0),
             qPrintable(*row));
    QCOMPARE(match.hasCaptured(3), difference);
    if (difference) {
      const double spread = Aggregate(benchmarks, name, "stddev").value(counter).toDouble();
      QVERIFY2(std::fabs(match.captured(3).toDouble() - spread) <= 5e-4 * spread, qPrintable(*row));
      QCOMPARE(match.hasCaptured(4), std::fabs(value) <= spread);
    }
  }

  // The note on the library's build follows its warning, when it warns.
  void explainsTheLibrarysDebugWarning() {
    const QStringList lines = consoleErrors_.split(QRegularExpression("\\r?\\n"));
    const auto warning = std::find_if(lines.cbegin(), lines.cend(),
                                      [](const QString& line) { return line.contains("Library was built as DEBUG"); });
    const auto note = std::find_if(lines.cbegin(), lines.cend(),
                                   [](const QString& line) { return line.contains("the warning above is about"); });
    QCOMPARE(note == lines.cend(), warning == lines.cend());
    if (warning != lines.cend()) QCOMPARE(note, warning + 1);
  }

  void namesTheProgram() {
    QCOMPARE(output_.value("context").toObject().value("zelvik_program").toString(),
             QString::fromLatin1(zelvik::kProgramName));
  }

  // The build it is, where a pasted run shows it: the JSON's context and the
  // first line on the screen.
  void namesTheBuild() {
    const QString build = QString::fromUtf8(zelvik::BuildVersion());
    QCOMPARE(output_.value("context").toObject().value("zelvik_build").toString(), build);
    QCOMPARE(consoleErrors_.section(QRegularExpression("\\r?\\n"), 0, 0),
             "zelvik-bench " + build + ", the bench of " + zelvik::kProgramName);
  }

  // A pasted run or JSON file names neither the machine nor the folder the
  // bench was started from (here by its full path): the library's context
  // gets the program's file name alone, and the host's name is replaced.
  void namesNoMachineNorFolder() {
    const QJsonObject context = output_.value("context").toObject();
    QCOMPARE(context.value("host_name").toString(), QStringLiteral("<machine>"));
    const QString executable = context.value("executable").toString();
    QCOMPARE(executable, QFileInfo(QStringLiteral(ZELVIK_BENCH_PROGRAM)).fileName());
    const QString folder = QFileInfo(QStringLiteral(ZELVIK_BENCH_PROGRAM)).absolutePath();
    QVERIFY2(!consoleErrors_.contains(folder), qPrintable(consoleErrors_.left(2000)));
    const QString host = QSysInfo::machineHostName();
    if (host.size() >= 4) {
      QFile file(dir_.filePath("bench.json"));
      QVERIFY(file.open(QIODevice::ReadOnly));
      QVERIFY2(!QString::fromUtf8(file.readAll()).contains(host), qPrintable(host));
    }
  }

  // The same when the library's environment variables ask for the file.
  void namesNoMachineWhenTheEnvironmentAsksForJson() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString out = dir_.filePath("fromEnvironment.json");
    environment.insert(QStringLiteral("BENCHMARK_OUT"), out);
    environment.insert(QStringLiteral("BENCHMARK_OUT_FORMAT"), QStringLiteral("json"));
    const Finished run = Run({"--benchmark_filter=^Compiled/3$", kMinTime, "--benchmark_repetitions=1"}, environment);
    QVERIFY2(run.exitCode == 0, run.errors.constData());
    QFile file(out);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonObject context = QJsonDocument::fromJson(file.readAll()).object().value("context").toObject();
    QCOMPARE(context.value("host_name").toString(), QStringLiteral("<machine>"));
  }

  // What bench/plot.py needs for the floor's and the limit's cycles: the
  // estimated clock, as a positive decimal number (whatever its size).
  void contextHasClockEstimate() {
    const QJsonValue value = output_.value("context").toObject().value("cpu_ghz_estimate");
    QVERIFY(value.isString());
    bool ok = false;
    const double number = value.toString().toDouble(&ok);
    QVERIFY2(ok && std::isfinite(number) && number > 0, qPrintable(value.toString()));
  }

  // Five repetitions, aggregates only, unless the command line says else.
  void reportsAggregatesOfFiveRepetitions() {
    const QJsonArray benchmarks = output_.value("benchmarks").toArray();
    QVERIFY(!benchmarks.isEmpty());
    for (const QJsonValue& entry : benchmarks) {
      QCOMPARE(entry.toObject().value("run_type").toString(), QStringLiteral("aggregate"));
      QCOMPARE(entry.toObject().value("repetitions").toInt(), 5);
    }
  }

  // ns_per_call is the case's CPU time per iteration; ns_per_leaf the same
  // over n!/24 leaves; ns_per_pair over the blocks taken per iteration.
  void countersPerUnitOfWork_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("leaves");  // 0: no ns_per_leaf
    QTest::addColumn<double>("pairs");   // 0: no ns_per_pair
    for (const char* kernel : {"Compiled", "Asm", "Floor", "FloorNarrow"}) {
      QTest::addRow("%s/3", kernel) << QString("%1/3").arg(kernel) << 0.0 << 0.0;
      QTest::addRow("%s/6", kernel) << QString("%1/6").arg(kernel) << 30.0 << 0.0;
    }
    for (const char* heap : kBlockHeaps) {
      QTest::addRow("%sPair", heap) << QString("%1Pair").arg(heap) << 0.0 << 1.0;
      QTest::addRow("%sNested8", heap) << QString("%1Nested8").arg(heap) << 0.0 << 8.0;
      QTest::addRow("%sTree8", heap) << QString("%1Tree8").arg(heap) << 0.0 << 401.0;
    }
    // The parts' variants, the limit (4096 leaves' worth a call) and the
    // kernels' leaves (16 a call).
    for (const char* variant : kPartVariants)
      QTest::addRow("%s/6", variant) << QString("%1/6").arg(variant) << 30.0 << 0.0;
    QTest::newRow("Limit") << "Limit" << 4096.0 << 0.0;
    QTest::newRow("AsmLeaves") << "AsmLeaves" << 16.0 << 0.0;
    QTest::newRow("CompiledLeaves") << "CompiledLeaves" << 16.0 << 0.0;
    QTest::newRow("BarePair") << "BarePair" << 0.0 << 1.0;
    QTest::newRow("QueryPerformanceCounter") << "QueryPerformanceCounter" << 0.0 << 0.0;
    QTest::newRow("GuardEntryExit") << "GuardEntryExit" << 0.0 << 0.0;
    for (const char* step : {"Work", "Fill", "Format", "Append", "Handler", "PaneUpdate"})
      QTest::addRow("GoRun%s/10", step) << QString("GoRun%1/10").arg(step) << 0.0 << 0.0;
    if (ZELVIK_BENCH_STUDIES) {
      QTest::newRow("LU/4") << "LU/4" << 0.0 << 0.0;
      QTest::newRow("LU/17") << "LU/17" << 0.0 << 0.0;
    }
  }
  void countersPerUnitOfWork() {
    QFETCH(QString, name);
    QFETCH(double, leaves);
    QFETCH(double, pairs);
    const QJsonObject median = Median(output_.value("benchmarks").toArray(), name);
    QVERIFY2(!median.isEmpty(), qPrintable("no median of " + name));
    const double perCall = median.value("ns_per_call").toDouble();
    QVERIFY(perCall > 0);
    QVERIFY2(Near(perCall, Nanoseconds(median, "cpu_time")), qPrintable(QString::number(perCall)));
    QCOMPARE(median.contains("ns_per_leaf"), leaves > 0);
    if (leaves > 0) QVERIFY(Near(median.value("ns_per_leaf").toDouble() * leaves, perCall));
    QCOMPARE(median.contains("ns_per_pair"), pairs > 0);
    if (pairs > 0) QVERIFY(Near(median.value("ns_per_pair").toDouble() * pairs, perCall));
  }

  // Every variant of the compiled kernel is named in the context, in the
  // bench's order, with its status and its command; a checked one has its
  // cases with the shipped kernel's counters, any other none. The command
  // keeps what the method needs of the compiler.
  // Built without the studies (ZELVIK_BENCH_STUDIES), the bench has none of
  // them: no variant in the context.
  void reportsEachCompilerVariant() {
    const QJsonObject context = output_.value("context").toObject();
    if (!ZELVIK_BENCH_STUDIES) {
      QVERIFY(!context.contains("compiled_variants"));
      return;
    }
    const QStringList names = context.value("compiled_variants").toString().split(',');
    QCOMPARE(names, (QStringList{"gcc12-O2", "gcc12-O3", "gcc12-O3-v3", "clang14-O2", "clang14-O3", "clang14-O3-v3",
                                 "clang16-O2", "clang16-O3", "clang16-O3-v3"}));
    const QJsonArray benchmarks = output_.value("benchmarks").toArray();
    for (const QString& name : names) {
      const QString status = context.value("compiled_variant/" + name).toString();
      // "checked": its bits are the shipped kernel's and its cases are
      // registered; the context never says "timed", which the filter decides.
      const bool checked = status == "checked: the shipped kernel's bits";
      QVERIFY2(checked || status.startsWith("skipped: ") || status.startsWith("differs: "),
               qPrintable(name + ": " + status));
      const QString command = context.value("compiled_variant_command/" + name).toString();
      QVERIFY2(command.contains(" -ffp-contract=off") && !command.contains("-ffast-math") && !command.contains("-Ofast") &&
                   command.contains(name.contains("-O2") ? " -O2" : " -O3") &&
                   command.contains("-march=x86-64-v3") == name.endsWith("-v3"),
               qPrintable(name + ": " + command));
      for (int n : {3, 6}) {
        const QString caseName = QString("Compiled[%1]/%2").arg(name).arg(n);
        const QJsonObject median = Median(benchmarks, caseName);
        QVERIFY2(median.isEmpty() == !checked, qPrintable(caseName + ", " + status));
        if (!median.isEmpty()) {
          QVERIFY(Near(median.value("ns_per_call").toDouble(), Nanoseconds(median, "cpu_time")));
          QCOMPARE(median.contains("ns_per_leaf"), n >= 4);
        }
      }
    }
  }

  // The platform heap inside an expansion: its own work and the calls per
  // block pair (on Windows kernel32's own work and the record's), as finite
  // numbers (their size is the bench's to measure).
  void heapInExpansionHasItsCounters() {
    const QJsonObject median = Median(output_.value("benchmarks").toArray(), "HeapInExpansion/8");
    QVERIFY(!median.isEmpty());
    for (const char* counter : kExpansionCounters) {
      QVERIFY2(median.contains(counter), counter);
      QVERIFY(std::isfinite(median.value(counter).toDouble()));
    }
  }

  // Orders 2 to 12 of each routine, 13 only with --zelvik_order13; LU 4 to 17.
  void listsOrders_data() {
    QTest::addColumn<QStringList>("extra");
    QTest::addColumn<int>("highest");
    QTest::newRow("default") << QStringList{} << 12;
    QTest::newRow("order 13") << QStringList{"--zelvik_order13"} << 13;
  }
  void listsOrders() {
    QFETCH(QStringList, extra);
    QFETCH(int, highest);
    const Finished run = Run(extra + QStringList{"--benchmark_list_tests=true"});
    QVERIFY2(run.exitCode == 0, run.errors.constData());
    const QStringList names = Lines(run.output);
    for (const char* kernel : {"Compiled", "Asm", "Floor", "FloorNarrow"}) {
      for (int n = 2; n <= 13; ++n)
        QVERIFY2(names.contains(QString("%1/%2").arg(kernel).arg(n)) == (n <= highest),
                 qPrintable(QString("%1/%2").arg(kernel).arg(n)));
      QVERIFY(!names.contains(QString("%1/1").arg(kernel)));
    }
    // The parts' variants from order 5, the limit and the leaves once.
    for (const char* variant : kPartVariants)
      for (int n = 2; n <= 13; ++n)
        QVERIFY2(names.contains(QString("%1/%2").arg(variant).arg(n)) == (n >= 5 && n <= highest),
                 qPrintable(QString("%1/%2").arg(variant).arg(n)));
    for (const char* single : {"Limit", "AsmLeaves", "CompiledLeaves"}) QVERIFY2(names.contains(single), single);
    // Each variant listed (those timed on this machine) at the same orders.
    QMap<QString, QList<int>> variantOrders;
    static const QRegularExpression variantCase(R"(^Compiled\[([^\]]+)\]/(\d+)$)");
    for (const QString& name : names) {
      const QRegularExpressionMatch match = variantCase.match(name);
      if (match.hasMatch()) variantOrders[match.captured(1)].append(match.captured(2).toInt());
    }
    QList<int> expected;
    for (int n = 2; n <= highest; ++n) expected.append(n);
    for (auto it = variantOrders.cbegin(); it != variantOrders.cend(); ++it) QCOMPARE(it.value(), expected);
    if (!ZELVIK_BENCH_STUDIES) QVERIFY(variantOrders.isEmpty());
    // LU (a study) at every order the window offers from 4 on, whatever the
    // flags.
    for (int n = 2; n <= 18; ++n)
      QVERIFY2(names.contains(QString("LU/%1").arg(n)) == (ZELVIK_BENCH_STUDIES && n >= 4 && n <= 17),
               qPrintable(QString("LU/%1").arg(n)));
  }

  // After the library's table, the answer and the parts of both kernels, and
  // with --zelvik_summary the same as JSON: at order 8 alone here, each
  // kernel with its parts and the rest adding up to its median.
  void printsAndWritesTheSummary() {
    const QString path = dir_.filePath("summary.json");
    const Finished run = Run({"--benchmark_filter=^(Compiled|Asm|Floor)/8$|"
                              "^(Asm|Compiled)(BareHeap|Spaced|Pieces|NoLeaf|CallsOnly)/8$|^Limit$|^(Asm|Compiled)Leaves$",
                              kMinTime, "--benchmark_repetitions=1", "--zelvik_summary=" + path});
    QVERIFY2(run.exitCode == 0, run.errors.constData());
    const QStringList lines = Lines(run.output);
    const QRegularExpression answer(QString("^%1: ASM takes \\d+\\.\\d\\d× Korvane's time \\(at order 8\\): "
                                            "(the compiler's code|the hand-written SSE) is faster here$")
                                        .arg(zelvik::kProgramName));
    const auto line = std::find_if(lines.cbegin(), lines.cend(), [&](const QString& l) { return answer.match(l).hasMatch(); });
    QVERIFY2(line != lines.cend(), run.output.constData());
    QVERIFY(lines.filter(QRegularExpression("^  unattributed +-?\\d+\\.\\d\\d +-?\\d+\\.\\d\\d$")).size() == 1);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonObject summary = QJsonDocument::fromJson(file.readAll()).object();
    QCOMPARE(summary.value("program").toString(), QString::fromLatin1(zelvik::kProgramName));
    QCOMPARE(summary.value("orders").toArray(), QJsonArray({8}));
    QVERIFY(summary.value("bound").toDouble() > 0 && summary.value("floor").toDouble() > 0);
    QVERIFY(summary.value("asm_over_korvane").toDouble() > 0);
    for (const char* kernel : {"Korvane", "ASM"}) {
      const QJsonObject split = summary.value("kernels").toObject().value(kernel).toObject();
      const QJsonObject parts = split.value("parts").toObject();
      QVERIFY2(parts.size() >= (QString(kernel) == "ASM" ? 7 : 6), kernel);
      double sum = split.value("unattributed").toDouble();
      for (const QJsonValue& ns : parts) sum += ns.toDouble();
      const double median = split.value("median").toDouble();
      QVERIFY2(std::fabs(sum - median) <= 1e-9 * median, kernel);
    }
  }

  void refusesUnknownFlags() {
    const Finished run = Run({"--zelvik_order14", "--benchmark_list_tests=true"});
    QCOMPARE(run.exitCode, 1);
    QVERIFY(run.errors.contains("--zelvik_order14"));
  }
};

QTEST_GUILESS_MAIN(BenchSmoke)
#include "test_benchSmoke.moc"
