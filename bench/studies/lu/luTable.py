#!/usr/bin/python3
"""The method beside LU: per program, the time per call of LU with partial
pivoting (the LU/n cases) against both kernels' at each order from 4 to 17.
The kernels' times above the highest order the bench ran are extrapolated
from that order's ns per leaf by n!/24 (the expansion's cost per leaf is flat
from order 6 on) and marked as such.

    /usr/bin/python3 bench/studies/lu/luTable.py zelvik-x64.json zelvik-x86.json > docs/bench-lu.md"""

import argparse
import math
import os
import sys

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))  # bench/results.py
from pages import heading, run_line  # noqa: E402
from results import Results, format_ns  # noqa: E402

ORDERS = range(4, 18)
KERNELS = ("Compiled", "Asm")
EXTRAPOLATED = "≈"


def format_long(ns):
    """format_ns, with minutes from 100 s on, then hours and days, for the
    extrapolated times."""
    for unit, scale, start in (("days", 86400e9, 86400e9), ("h", 3600e9, 3600e9), ("min", 60e9, 100e9)):
        if ns >= start:
            return f"{ns / scale:,.3g} {unit}"
    return format_ns(ns)


def format_ratio(ratio):
    """Three significant digits, with powers of ten beyond a million."""
    if ratio < 1000:
        return f"{ratio:.3g}"
    if ratio < 1e6:
        return f"{ratio:,.0f}"
    mantissa, exponent = f"{ratio:.2e}".split("e")
    return f"{mantissa} × 10^{int(exponent)}"


def kernel_call_ns(run, routine, n):
    """(ns, extrapolated) for one call of the routine at order n, or None."""
    calls = run.per_order(routine, "ns_per_call")
    if n in calls:
        return calls[n], False
    per_leaf = run.per_order(routine, "ns_per_leaf")
    measured = [m for m in per_leaf if 6 <= m < n]
    if not measured:
        return None
    top = max(measured)
    return per_leaf[top] * math.factorial(n) / 24, True


def table(run):
    lines = [f"## {run.program}", "", run_line(run), "",
             "| n | LU | Korvane | ASM | faster kernel / LU |", "|---:|---:|---:|---:|---:|"]
    for n in ORDERS:
        lu = run.counter(f"LU/{n}", "ns_per_call")
        cells, kernel_times = [], []
        for routine in KERNELS:
            value = kernel_call_ns(run, routine, n)
            if value is None:
                cells.append("–")
                continue
            ns, extrapolated = value
            kernel_times.append(ns)
            cells.append((EXTRAPOLATED if extrapolated else "") + format_long(ns))
        ratio = "–" if lu is None or not kernel_times else format_ratio(min(kernel_times) / lu)
        lines.append(f"| {n} | {'–' if lu is None else format_ns(lu)} | " + " | ".join(cells) + f" | {ratio} |")
    return lines


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("json", nargs="+", help="zelvik-bench JSON output, one file per program")
    args = parser.parse_args()
    lines = heading("The method beside LU")
    lines += ["Time per call (median): LU with partial pivoting (Eigen's PartialPivLU, fixed-size float "
              f"matrices) against the two kernels on the same matrices; {EXTRAPOLATED} marks a kernel's time "
              "extrapolated from the highest order the bench ran, by n!/24 leaves at that order's ns per leaf.", ""]
    for path in args.json:
        lines += table(Results(path)) + [""]
    sys.stdout.write("\n".join(lines))


if __name__ == "__main__":
    main()
