// zelvik-bench: both kernels and the floor at each order, the layers under
// and around them and a GO run's own work, with Google Benchmark; built with
// the studies (ZELVIK_BENCH_STUDIES), the compiled kernel's variants from
// other compilers and flags and LU beside the method too.
//
// Besides the library's --benchmark_* flags:
//   --zelvik_order13   adds order 13 to the determinant cases (about 13 times
//                      order 12's time).
//   --zelvik_summary=<file>  also writes the answer and the parts printed
//                      after the table (bench/parts/split.h) to <file>, as JSON.
// Unless given otherwise, each case runs 5 times, its repetitions spread
// over the whole run in random order among the other cases' (a burst of load
// on a shared machine then spoils one repetition of many cases, which the
// median discards, not all of one case), and only the aggregates (mean,
// median, standard deviation, cv) are reported.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QtGlobal>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/clockEstimate.h"
#include "bench/floorCheck.h"
#include "bench/goRunCases.h"
#include "bench/kernelCases.h"
#include "bench/layerCases.h"
#include "bench/parts/partCases.h"
#include "bench/parts/summaryReporter.h"
#include "bench/pasteSafeJson.h"
#include "bench/plainCounters.h"
#if ZELVIK_BENCH_STUDIES
#include "bench/studies/compilerVariants/variantCases.h"
#include "bench/studies/lu/luCases.h"
#endif
#include "platform/cpuInfo.h"
#include "platform/systemVersion.h"
#include "platform/target.h"
#include "runtime/numberFormat.h"
#include "version/buildVersion.h"

namespace {

constexpr int kMaxOrder = 12;
constexpr char kOrder13Flag[] = "--zelvik_order13";
constexpr char kSummaryFlag[] = "--zelvik_summary=";
constexpr char kOutFlag[] = "--benchmark_out=";
constexpr char kOutFormatFlag[] = "--benchmark_out_format=";
const char* const kDefaultFlags[] = {"--benchmark_repetitions=5", "--benchmark_enable_random_interleaving=true",
                                     "--benchmark_report_aggregates_only=true"};

}  // namespace

int main(int argc, char* argv[]) {
  // The first line names the build, so that a pasted run can be tied to it.
  std::fprintf(stderr, "zelvik-bench %s, the bench of %s\n", zelvik::BuildVersion(), zelvik::kProgramName);
  // The library prints its argv[0] and writes it into the JSON: the
  // program's file name, not the folder it was started from, which may name
  // the user. The defaults come next: a flag given on the command line comes
  // later and wins.
  std::string programName = argv[0];
  programName.erase(0, programName.find_last_of("/\\") + 1);
  std::vector<char*> args{programName.data()};
  for (const char* flag : kDefaultFlags) args.push_back(const_cast<char*>(flag));
  bool order13 = false;
  std::string summaryPath;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], kOrder13Flag) == 0) order13 = true;
    else if (std::strncmp(argv[i], kSummaryFlag, sizeof kSummaryFlag - 1) == 0)
      summaryPath = argv[i] + sizeof kSummaryFlag - 1;
    else args.push_back(argv[i]);
  }
  // Whether the library will write a JSON file (its own flags, the last of
  // each winning over their environment variables, which the library reads
  // first), whose context then goes through PasteSafeJson.
  const char* outVariable = std::getenv("BENCHMARK_OUT");
  const char* formatVariable = std::getenv("BENCHMARK_OUT_FORMAT");
  bool jsonFile = outVariable && *outVariable;
  bool json = !formatVariable || std::strcmp(formatVariable, "json") == 0;
  for (const char* arg : args) {
    if (std::strncmp(arg, kOutFlag, sizeof kOutFlag - 1) == 0) jsonFile = arg[sizeof kOutFlag - 1] != '\0';
    if (std::strncmp(arg, kOutFormatFlag, sizeof kOutFormatFlag - 1) == 0)
      json = std::strcmp(arg + sizeof kOutFormatFlag - 1, "json") == 0;
  }
  int benchArgc = static_cast<int>(args.size());
  args.push_back(nullptr);
  benchmark::Initialize(&benchArgc, args.data());
  if (benchmark::ReportUnrecognizedArguments(benchArgc, args.data())) return EXIT_FAILURE;

  // The GO-run cases need widgets. On Linux no display is needed for them;
  // Windows always has one, and the program's folder has Qt's Windows
  // platform only.
#if !defined(_WIN32)
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
  rtl::InitFormatSettings();
  int qtArgc = 1;
  QApplication app(qtArgc, argv);

  const std::string failure = FloorCheckFailure();
  if (!failure.empty()) {
    std::fprintf(stderr, "zelvik-bench: the floor routine is wrong, no figures: %s\n", failure.c_str());
    return EXIT_FAILURE;
  }
  const std::string partsFailure = PartCasesCheckFailure();
  if (!partsFailure.empty()) {
    std::fprintf(stderr, "zelvik-bench: a variant of the parts is wrong, no figures: %s\n", partsFailure.c_str());
    return EXIT_FAILURE;
  }
#if ZELVIK_BENCH_STUDIES
  const std::string luFailure = LuCheckFailure();
  if (!luFailure.empty()) {
    std::fprintf(stderr, "zelvik-bench: the LU routine is wrong, no figures: %s\n", luFailure.c_str());
    return EXIT_FAILURE;
  }
#endif
  // The machine as zelvik-check's report names it: no path, user or
  // machine name.
  const platform::CpuInfo cpu = platform::ThisCpu();
  const std::string cpuLine = platform::CpuDescription(cpu), systemLine = platform::SystemVersion();
  std::fprintf(stderr, "CPU: %s\nsystem: %s\n", cpuLine.c_str(), systemLine.c_str());
  benchmark::AddCustomContext("zelvik_program", zelvik::kProgramName);
  benchmark::AddCustomContext("zelvik_build", zelvik::BuildVersion());
  benchmark::AddCustomContext("cpu_model", cpu.brand);
  benchmark::AddCustomContext("cpu", cpuLine);
  benchmark::AddCustomContext("system", systemLine);
  // What bench/plot.py turns the floor's and the limit's ns per leaf into
  // cycles with. The clock is an estimate, from a dependent-add chain
  // (bench/clockEstimate.h), and named so. std::to_chars writes a decimal
  // point whatever the locale Qt has set.
  char ghz[32];
  *std::to_chars(ghz, ghz + sizeof ghz - 1, EstimateCoreGhz(), std::chars_format::fixed, 3).ptr = '\0';
  benchmark::AddCustomContext("cpu_ghz_estimate", ghz);
  std::fprintf(stderr, "zelvik-bench: core clock estimated at %s GHz (a dependent-add chain; an estimate)\n", ghz);

  RegisterKernelCases(order13 ? 13 : kMaxOrder);
  RegisterPartCases(order13 ? 13 : kMaxOrder);
  // The studies' cases (bench/studies/) among the bench's own, in the order
  // the bench has always registered them.
#if ZELVIK_BENCH_STUDIES
  RegisterVariantCases(order13 ? 13 : kMaxOrder);
#endif
  RegisterLayerCases();
  RegisterGoRunCases();
#if ZELVIK_BENCH_STUDIES
  RegisterLuCases();
#endif
  PlainCounters display;
  SummaryReporter summary(display);
  PasteSafeJson file;
  benchmark::RunSpecifiedBenchmarks(&summary, jsonFile && json ? &file : nullptr);
  benchmark::Shutdown();
  return summary.Finish(zelvik::kProgramName, summaryPath) ? EXIT_SUCCESS : EXIT_FAILURE;
}
