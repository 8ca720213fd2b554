// zelvik-check: the checks a Windows user runs from the program's folder
// (app/README-windows.txt); its report goes into an issue.
#include "check/checks.h"
#include "kernels/asmDeterminant.h"
#include "mainUnit/calcDeterminant.h"

int main(int argc, char** argv) {
  return zelvikCheck::RunChecks({&AsmDeterminant, &compiledKernel::CalcDeterminant}, argc, argv);
}
