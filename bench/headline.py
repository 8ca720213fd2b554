#!/usr/bin/python3
"""The headline figures of zelvik-bench runs (one JSON file per program):
ns per order-4 leaf of Korvane, ASM and the floor at the orders whose figures
have settled, each the median with the standard deviation of its
repetitions, as markdown on standard output.

    /usr/bin/python3 bench/headline.py zelvik-x64.json zelvik-x86.json"""

import sys

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
from results import ROUTINES, SETTLED_ORDERS, Results  # noqa: E402

NAMES = {"Compiled": "Korvane", "Asm": "ASM", "Floor": "floor"}


def cell(median, spread):
    if median is None:
        return "–"
    return f"{median:.2f}" + (f" (sd {spread:.2f})" if spread is not None else "")


def table(runs):
    repetitions = sorted({run.repetitions(f"{r}/{n}") for run in runs for r in ROUTINES for n in SETTLED_ORDERS}
                         - {0})
    lines = [f"ns per order-4 leaf: the median (sd: the standard deviation) of "
             f"{' or '.join(map(str, repetitions)) or 'no'} repetitions", ""]
    for run in runs:
        lines.append(f"- {run.program}: run of {run.date or 'an unknown date'}" + (f" on {run.cpu}" if run.cpu else ""))
    lines.append("")
    lines.append("| n | " + " | ".join(f"{run.program} {NAMES[r]}" for run in runs for r in ROUTINES) + " |")
    lines.append("|---:|" + "---:|" * (len(ROUTINES) * len(runs)))
    columns = [(run.per_order(r, "ns_per_leaf"), run.per_order(r, "ns_per_leaf", of=run.spread))
               for run in runs for r in ROUTINES]
    for n in SETTLED_ORDERS:
        lines.append(f"| {n} | " + " | ".join(cell(medians.get(n), spreads.get(n)) for medians, spreads in columns)
                     + " |")
    return "\n".join(lines) + "\n"


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    print(table([Results(path) for path in sys.argv[1:]]), end="")


if __name__ == "__main__":
    main()
