// An estimate of the core clock from the bench's own timing, for turning
// nanoseconds into cycles. It is an estimate: it assumes that one integer
// add takes one cycle when each depends on the one before (true of the x86
// cores of the last decade) and that the clock holds still while it runs.
#pragma once

// GHz: a chain of dependent register adds timed with std::chrono::steady_clock,
// the best of a few tries (a try that was interrupted only counts slower).
double EstimateCoreGhz();
