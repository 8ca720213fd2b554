// Traps on a POSIX system: a SIGFPE handler (SA_SIGINFO, installed once)
// jumps back to the innermost guard point with siglongjmp.
//
// Pitfalls this code is written around:
// - Returning from the handler re-executes the faulting instruction: always
//   jump, or, with no guard active, fall back to the default action.
// - A jump out of the handler leaves SIGFPE blocked, and the next trap would
//   kill the process: AfterTrapJump unblocks it.
#include <signal.h>

#include "runtime/trapJump.h"

namespace trapJump {

namespace {

Failure FailureOf(int code) {
  switch (code) {
    case FPE_FLTOVF: return Failure::Overflow;
    case FPE_FLTDIV:
    case FPE_INTDIV: return Failure::ZeroDivide;
    default: return Failure::InvalidOp;  // FPE_FLTINV, and the codes of traps never armed
  }
}

void OnSigFpe(int, siginfo_t* info, void*) {
  if (!innermost) {
    // Not ours: the default action ends the process when the faulting
    // instruction runs again.
    signal(SIGFPE, SIG_DFL);
    return;
  }
  JumpToGuard(FailureOf(info->si_code));
}

}  // namespace

void InstallTrapHandlerOnce() {
  static const bool installed = [] {
    struct sigaction action = {};
    action.sa_sigaction = OnSigFpe;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    return sigaction(SIGFPE, &action, nullptr) == 0;
  }();
  (void)installed;
}

void AfterTrapJump() {
  sigset_t fpe;
  sigemptyset(&fpe);
  sigaddset(&fpe, SIGFPE);
  sigprocmask(SIG_UNBLOCK, &fpe, nullptr);
}

}  // namespace trapJump
