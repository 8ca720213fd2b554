#!/usr/bin/python3
"""Compares two zelvik-bench runs case by case: the medians of ns_per_call
(or another counter) side by side and their ratio. For experiments such as
one build of the compiled kernel against another.

    /usr/bin/python3 bench/compare.py before.json after.json [--counter ns_per_leaf]

Several files per side, separated by "vs", give the median over the runs of
each side:

    /usr/bin/python3 bench/compare.py a1.json a2.json vs b1.json b2.json"""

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
    parser.add_argument("--counter", default="ns_per_call")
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
