// RunChecks: the report's facts, then each check in turn. The window's
// start-up comes last: a Qt start-up that fails ends the process, after the
// other checks' lines.
#include <QApplication>
#include <QString>

#include <memory>

#include "check/callCheck.h"
#include "check/heapCheck.h"
#include "check/recordedCheck.h"
#include "check/report.h"
#include "check/checks.h"
#include "check/startUpCheck.h"
#include "check/systemInfo.h"
#include "check/unwindCheck.h"
#include "platform/cpuBrand.h"
#include "platform/target.h"
#include "version/buildVersion.h"

int zelvikCheck::RunChecks(const Routines& routines, int argc, char** argv) {
  Report report;
  report.Fact("zelvik-check", std::string(zelvik::BuildVersion()) + ", the checks of " + zelvik::kProgramName + ".exe");
  report.Fact("CPU", platform::CpuBrand());
  report.Fact("system", WindowsVersion());

  // The tests' fixtures, carried as resources: the x86-64 routine's results,
  // which both programs' routines must give, and this program's compiled
  // kernel's.
  const QString vectorResults = QStringLiteral(":/recorded/asmResults.txt");
  const QString compiledResults = QStringLiteral(":/recorded/compiledResults-") + zelvik::kProgramName + ".txt";
  const Routine vector = [&](const float* a, int n) { return routines.vector(a, AsmCount(n)); };
  const Routine compiled = routines.compiled;
  report.Add(RecordedResults("recorded results, ASM", vectorResults, vector));
  report.Add(RecordedResults("recorded results, Korvane", compiledResults, compiled));
  report.Add(CheckedCalls(routines.vector, vectorResults));
  report.Add(StackWalkAndException());
  report.Add(RefusedRequests(vector, compiled));
  report.Add(TrapInKernel(vector, compiled));

  std::unique_ptr<QApplication> application;
  for (const Outcome& outcome : WindowStartUp(argc, argv, &application)) report.Add(outcome);
  return report.Finish();
}
