"""The report of the offset mode (bench/studies/offsets/offsets.sh): how far each kernel's
figure moves when only the code's placement changes.

    offsets.py DIR... [--out FILE]

Each DIR holds one program's runs, loops<A>-offset<K>-round<R>.json: loop
heads aligned to A bytes (OFF: the compiler's default, none in the
assembly), every function of the timed routines at 64m + K, the R-th timed
run of that build. A build's figure is its fastest run's ns per leaf: the
machine's other load only ever slows a run. Prints, per program, setting,
routine and order, the fastest and slowest build's figure over the offsets
and the spread, slowest/fastest - 1; then, where both an aligned
and the unaligned setting were run, what the alignment costs: its figure at
offset 0 against the unaligned one's best.
"""

import argparse
import os
import re
import sys

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))  # bench/results.py
from pages import heading  # noqa: E402
from results import Results  # noqa: E402

ROUTINES = ("Compiled", "Asm", "Floor")
ORDERS = (8, 10)
RUN_FILE = re.compile(r"^loops(\w+)-offset(\d+)-round\d+\.json$")


def load(directory):
    """(program, cpu, dates, {setting: {offset: [Results of each round]}})
    of one program's runs; dates are the first and the last run's."""
    runs = {}
    program = cpu = ""
    dates = []
    for name in sorted(os.listdir(directory)):
        match = RUN_FILE.match(name)
        if not match:
            continue
        results = Results(os.path.join(directory, name))
        program, cpu = results.program, results.cpu
        if results.date:
            dates.append(results.date)
        runs.setdefault(match.group(1), {}).setdefault(int(match.group(2)), []).append(results)
    dates.sort()
    return program, cpu, dates[:1] + dates[-1:], runs


def leaf_ns(rounds, routine, order):
    """The fastest round's ns per leaf, or None when no round has the case."""
    figures = [r.counter(f"{routine}/{order}", "ns_per_leaf") for r in rounds]
    figures = [f for f in figures if f is not None]
    return min(figures) if figures else None


def setting_label(setting):
    return "loops unaligned" if setting == "OFF" else f"loops at {setting} bytes"


def program_report(program, cpu, dates, runs):
    lines = [f"## {program}", ""]
    about = ([f"CPU: {cpu}."] if cpu else []) + ([f"Runs from {dates[0]} to {dates[-1]}."] if dates else [])
    if about:
        lines += [" ".join(about), ""]
    lines += [
        "| setting | routine | order | fastest ns/leaf (offset) | slowest ns/leaf (offset) | spread |",
        "|---|---|---|---|---|---|",
    ]
    settings = sorted(runs, key=lambda s: (s == "OFF", s))
    for setting in settings:
        for routine in ROUTINES:
            for order in ORDERS:
                figures = {k: leaf_ns(r, routine, order) for k, r in sorted(runs[setting].items())}
                figures = {k: v for k, v in figures.items() if v is not None}
                if not figures:
                    continue
                fast = min(figures, key=figures.get)
                slow = max(figures, key=figures.get)
                spread = figures[slow] / figures[fast] - 1
                lines.append(
                    f"| {setting_label(setting)} | {routine} | {order} | {figures[fast]:.1f} ({fast}) "
                    f"| {figures[slow]:.1f} ({slow}) | {100 * spread:.1f} % |"
                )
    lines.append("")
    if "OFF" in runs and len(settings) > 1:
        lines += [
            "What the alignment costs: its figure at offset 0 against the best unaligned one.",
            "",
            "| setting | routine | order | at offset 0 | best unaligned (offset) | cost |",
            "|---|---|---|---|---|---|",
        ]
        for setting in settings:
            if setting == "OFF" or 0 not in runs[setting]:
                continue
            for routine in ROUTINES:
                for order in ORDERS:
                    aligned = leaf_ns(runs[setting][0], routine, order)
                    before = {k: leaf_ns(r, routine, order) for k, r in runs["OFF"].items()}
                    before = {k: v for k, v in before.items() if v is not None}
                    if aligned is None or not before:
                        continue
                    best = min(before, key=before.get)
                    lines.append(
                        f"| {setting_label(setting)} | {routine} | {order} | {aligned:.1f} "
                        f"| {before[best]:.1f} ({best}) | {100 * (aligned / before[best] - 1):+.1f} % |"
                    )
        lines.append("")
    return lines


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("dirs", nargs="+", help="one directory of loops<A>-offset<K>.json per program")
    parser.add_argument("--out", help="also write the report here (Markdown)")
    args = parser.parse_args()

    lines = heading("The kernels' figures against their code's placement",
                    "`bash bench/run.sh --offsets` (`bench/studies/offsets/offsets.sh`)",
                    "its runs' JSON in build/offsets/")
    lines += [
        "Every function of the compiled kernel, the SSE routine and the",
        "floor starts at 64m + K for K = 0, 8, ..., 56 (`ZELVIK_CODE_OFFSET`), with the loop heads",
        "aligned to `ZELVIK_ALIGN_LOOPS` bytes or left where they fall (`OFF`). Each build ran a few",
        "times, in turn with the others; its figure is its fastest run, in ns per order-4 leaf. The",
        "spread is slowest/fastest - 1 over the offsets: a difference smaller than the spread of its",
        "setting may be placement alone.",
        "",
    ]
    found = False
    for directory in args.dirs:
        program, cpu, dates, runs = load(directory)
        if not runs:
            print(f"offsets.py: no loops<A>-offset<K>.json in {directory}", file=sys.stderr)
            continue
        found = True
        lines += program_report(program, cpu, dates, runs)
    if not found:
        return 1
    text = "\n".join(lines)
    print(text)
    if args.out:
        with open(args.out, "w", encoding="utf-8") as f:
            f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
