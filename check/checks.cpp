// RunChecks: the report's facts, then each part of the checks in a process
// of its own, each part's outcomes as its process ends.
#include "check/checks.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "check/callCheck.h"
#include "check/childLines.h"
#include "check/childRun.h"
#include "check/heapCheck.h"
#include "check/processEnding.h"
#include "check/recordedCheck.h"
#include "check/report.h"
#include "check/startUpCheck.h"
#include "check/unwindCheck.h"
#include "kernels/asmDeterminant.h"
#include "platform/cpuInfo.h"
#include "platform/systemVersion.h"
#include "platform/target.h"
#include "version/buildVersion.h"

namespace {

using zelvikCheck::Outcome;
using zelvikCheck::Routines;

constexpr char kChildFlag[] = "--child";

#if defined(_WIN32)
constexpr char kExeSuffix[] = ".exe";
#else
constexpr char kExeSuffix[] = "";
#endif

// The recorded results (verify/recorded/), carried as resources: the x86-64
// routine's, which both programs' routines must give, and this program's
// compiled kernel's.
const QString kVectorResults = QStringLiteral(":/recorded/asmResults.txt");
QString CompiledResults() { return QStringLiteral(":/recorded/compiledResults-") + zelvik::kProgramName + ".txt"; }

zelvikCheck::Routine Vector(const Routines& routines) {
  return [vector = routines.vector](const float* a, int n) { return vector(a, AsmCount(n)); };
}

// A part of the checks: what runs in one process. Its run hands each
// outcome on as soon as it is known.
using ReportOutcome = std::function<void(const Outcome&)>;
struct Part {
  const char* name;                 // its argument after --child
  std::vector<std::string> checks;  // the names of its outcomes, in order
  // Empty where the part has no form on this OS: its checks are skipped.
  std::function<void(const Routines&, char* program, const ReportOutcome&)> run;
};

#if defined(_WIN32)
void StartUp(const Routines&, char* program, const ReportOutcome& report) {
  zelvikCheck::WindowStartUp(program, report);
}
#endif

const std::vector<Part>& Parts() {
  using namespace zelvikCheck;
  static const std::vector<Part> parts = {
      {"recorded-asm", {kRecordedAsm},
       [](const Routines& r, char*, const ReportOutcome& report) {
         report(RecordedResults(kRecordedAsm, kVectorResults, Vector(r)));
       }},
      {"recorded-korvane", {kRecordedKorvane},
       [](const Routines& r, char*, const ReportOutcome& report) {
         report(RecordedResults(kRecordedKorvane, CompiledResults(), r.compiled));
       }},
      {"checked-call", {kCheckedCall},
       [](const Routines& r, char*, const ReportOutcome& report) { report(CheckedCalls(r.vector, kVectorResults)); }},
      {"unwind", {kStackWalk},
       [](const Routines&, char*, const ReportOutcome& report) { report(StackWalkAndException()); }},
      {"heap", {kRefusedRequests},
       [](const Routines& r, char*, const ReportOutcome& report) { report(RefusedRequests(Vector(r), r.compiled)); }},
      {"trap", {kTrapGuard},
       [](const Routines& r, char*, const ReportOutcome& report) { report(TrapInKernel(Vector(r), r.compiled)); }},
      // The window's start-up, the Windows program's alone.
      {"start-up", {std::begin(kStartUpChecks), std::end(kStartUpChecks)},
#if defined(_WIN32)
       StartUp
#else
       nullptr
#endif
      },
  };
  return parts;
}

int Usage() {
  std::fputs("usage: zelvik-check (no arguments)\n"
             "Checks what the program relies on, on this machine, and prints a report to paste into an issue.\n",
             stderr);
  return 2;
}

// In the part's own process.
int RunPart(const Routines& routines, char* program, const char* name) {
  zelvikCheck::NoteFaults();
  for (const Part& part : Parts())
    if (std::strcmp(part.name, name) == 0 && part.run) {
      part.run(routines, program, zelvikCheck::WriteOutcome);
      return 0;
    }
  return Usage();
}

}  // namespace

int zelvikCheck::RunChecks(const Routines& routines, int argc, char** argv, std::chrono::seconds limit) {
  if (argc == 3 && std::strcmp(argv[1], kChildFlag) == 0) return RunPart(routines, argv[0], argv[2]);
  if (argc != 1) return Usage();
  NoteFaults();  // and the processes it starts show no error box either
  QCoreApplication application(argc, argv);

  Report report(Redaction::OfThisProcess());
  report.Fact("zelvik-check", std::string(zelvik::BuildVersion()) + ", the checks of " + zelvik::kProgramName + kExeSuffix);
  report.Fact("CPU", platform::CpuDescription(platform::ThisCpu()));
  report.Fact("system", platform::SystemVersion());

  const QString program = QCoreApplication::applicationFilePath();
  for (const Part& part : Parts()) {
    if (!part.run) {
      for (const std::string& name : part.checks) report.Skip(name, "Windows only");
      continue;
    }
    for (const Outcome& outcome :
         RunInChild(program, {QString::fromLatin1(kChildFlag), QString::fromLatin1(part.name)}, part.checks, limit))
      report.Add(outcome);
  }
  return report.Finish();
}
