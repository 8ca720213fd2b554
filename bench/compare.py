#!/usr/bin/python3
"""Compares one counter of two sets of zelvik-bench runs case by case: the
median of a per-unit counter (ns_per_leaf, ns_per_pair, heap_ns_per_pair,
...) over the runs of each side, side by side, and their ratio.

Times are compared with Google Benchmark's own tool (Debian's
libbenchmark-tools), with its Mann-Whitney U test over the repetitions:

    /usr/bin/python3 /usr/share/benchmark/compare.py benchmarks before.json after.json
    /usr/bin/python3 /usr/share/benchmark/compare.py filters run.json Compiled Asm

This script does what that tool does not: it reads the bench's own counters
rather than real_time and cpu_time, and takes several runs per side:

    /usr/bin/python3 bench/compare.py before.json after.json --counter ns_per_leaf
    /usr/bin/python3 bench/compare.py a1.json a2.json vs b1.json b2.json --counter ns_per_leaf"""

import argparse
import statistics
import sys

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
from results import Results, format_ns  # noqa: E402


def medians(paths, counter):
    runs = [Results(path) for path in paths]
    cases = {}
    for run in runs:
        for case in run.medians:
            value = run.counter(case, counter)
            if value is not None:
                cases.setdefault(case, []).append(value)
    return {case: statistics.median(values) for case, values in cases.items()}


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("files", nargs="+")
    parser.add_argument("--counter", required=True, help="the counter, e.g. ns_per_leaf")
    args = parser.parse_args()
    if "vs" in args.files:
        cut = args.files.index("vs")
        before, after = args.files[:cut], args.files[cut + 1:]
    elif len(args.files) == 2:
        before, after = args.files[:1], args.files[1:]
    else:
        parser.error("two files, or two lists separated by vs")
    a, b = medians(before, args.counter), medians(after, args.counter)
    print("| case | first | second | second / first |")
    print("|---|---:|---:|---:|")
    for case in a:
        if case in b:
            print(f"| {case} | {format_ns(a[case])} | {format_ns(b[case])} | {b[case] / a[case]:.3f} |")


if __name__ == "__main__":
    main()
