#!/usr/bin/python3
"""What the layers under and around the kernels cost, from zelvik-bench's
JSON (one file per program), as markdown on standard output:

- the platform heap's block pair against glibc's malloc/free pair;
- at orders 8 and up, the heap pairs of one call (a(n) = 1 + n*a(n-1)
  blocks, a(4) = 0), two counter readings and one trap-guard entry and exit,
  as a share of each kernel's time per call;
- a GO run's own work at order 10 (fill, printing, appending) as a share of
  the two kernels' time at order 10.

    /usr/bin/python3 bench/overheads.py zelvik-x64.json zelvik-x86.json"""

import sys

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
from results import Results, format_ns  # noqa: E402

TARGET_PERCENT = 1.0


def allocations(n):
    """Heap blocks taken by one call of either kernel at order n."""
    if n <= 4:
        return 0
    return 1 + n * allocations(n - 1)


def report(run):
    out = [f"### {run.program}", ""]
    heap_pair = run.counter("HeapPair", "ns_per_pair")
    heap_nested = run.counter("HeapNested8", "ns_per_pair")
    malloc_pair = run.counter("MallocPair", "ns_per_pair")
    malloc_nested = run.counter("MallocNested8", "ns_per_pair")
    counter = run.counter("QueryPerformanceCounter", "ns_per_call")
    guard = run.counter("GuardEntryExit", "ns_per_call")
    if None in (heap_pair, heap_nested, malloc_pair, malloc_nested, counter, guard):
        return out + ["(the run lacks the layer cases)", ""]
    # The kernels' pattern is nested: charge the dearer of the two figures.
    heap = max(heap_pair, heap_nested)
    out += [
        "| layer | ns |",
        "|---|---:|",
        f"| platform heap, one pair (HeapAlloc/HeapFree, 484 bytes) | {heap_pair:.2f} |",
        f"| platform heap, per pair, 8 nested LIFO | {heap_nested:.2f} |",
        f"| glibc malloc/free, one pair | {malloc_pair:.2f} |",
        f"| glibc malloc/free, per pair, 8 nested LIFO | {malloc_nested:.2f} |",
        f"| heap pair / malloc pair (one pair; nested) | {heap_pair / malloc_pair:.2f}; {heap_nested / malloc_nested:.2f} |",
        f"| QueryPerformanceCounter, one reading | {counter:.2f} |",
        f"| trap guard, entry and exit | {guard:.2f} |",
        "",
        f"Per timed call: a(n) heap pairs at {heap:.2f} ns, 2 counter readings, 1 guard entry and exit.",
        "",
        "| n | a(n) | layers per call | Korvane per call | share | ASM per call | share |",
        "|---:|---:|---:|---:|---:|---:|---:|",
    ]
    compiled = run.per_order("Compiled", "ns_per_call")
    asm = run.per_order("Asm", "ns_per_call")
    worst = 0.0
    for n in sorted(set(compiled) & set(asm)):
        if n < 8:
            continue
        layers = heap * allocations(n) + 2 * counter + guard
        shares = [100 * layers / compiled[n], 100 * layers / asm[n]]
        worst = max([worst] + shares)
        out.append(f"| {n} | {allocations(n)} | {format_ns(layers)} | {format_ns(compiled[n])} | {shares[0]:.2f} % "
                   f"| {format_ns(asm[n])} | {shares[1]:.2f} % |")
    out += ["", f"Largest share at n >= 8: {worst:.2f} % (target at most {TARGET_PERCENT:g} %).", ""]

    work = run.counter("GoRunWork/10", "ns_per_call")
    handler = run.counter("GoRunHandler/10", "ns_per_call")
    if work is not None and 10 in compiled and 10 in asm:
        kernels = compiled[10] + asm[10]
        out.append(f"GO run at order 10: own work {format_ns(work)} (the window's handler without its reports: "
                   f"{format_ns(handler) if handler else '–'}) against {format_ns(kernels)} for both kernels: "
                   f"{100 * work / kernels:.2f} % (target at most {TARGET_PERCENT:g} %).")
        out.append("")
        steps = [(label, run.counter(f"GoRun{case}/10", "ns_per_call"))
                 for label, case in (("fill", "Fill"), ("formatting the lines", "Format"), ("appending them", "Append"))]
        if all(ns is not None for _, ns in steps):
            out.append("Its steps alone: " + ", ".join(f"{label} {format_ns(ns)}" for label, ns in steps) + ".")
            out.append("")
    return out


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    lines = []
    for path in sys.argv[1:]:
        lines += report(Results(path))
    print("\n".join(lines))


if __name__ == "__main__":
    main()
