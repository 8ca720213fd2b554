#!/usr/bin/python3
"""What the layers under and around the kernels cost, from zelvik-bench's
JSON (one file per program), as markdown on standard output:

- the platform heap's block pairs against glibc's malloc/free pairs, and
  against a bare heap's pair (bench/bareHeap.h);
- at orders 8 and up, what the heap costs inside an expansion (the floor with
  heap blocks against the bare heap's and against frame blocks, taken in
  turn: HeapInExpansion/n; a(n) = 1 + n*a(n-1) blocks per call,
  a(4) = 0), two counter readings and one trap-guard entry and exit, as a
  share of each kernel's time per call;
- a GO run's own work at order 10 (fill, printing, appending) as a share of
  the two kernels' time at order 10.

    /usr/bin/python3 bench/overheads.py zelvik-x64.json zelvik-x86.json"""

import sys

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
from pages import heading, run_line  # noqa: E402
from results import Results, combined_spread, difference_text, format_ns  # noqa: E402

TARGET_PERCENT = 1.0


def allocations(n):
    """Heap blocks taken by one call of either kernel at order n."""
    if n <= 4:
        return 0
    return 1 + n * allocations(n - 1)


def report(run):
    out = [f"## {run.program}", "", run_line(run), ""]
    c = {name: run.counter(name, counter) for name, counter in (
        ("HeapPair", "ns_per_pair"), ("BarePair", "ns_per_pair"), ("MallocPair", "ns_per_pair"),
        ("HeapNested8", "ns_per_pair"), ("MallocNested8", "ns_per_pair"),
        ("HeapTree8", "ns_per_pair"), ("MallocTree8", "ns_per_pair"),
        ("QueryPerformanceCounter", "ns_per_call"), ("GuardEntryExit", "ns_per_call"))}
    if None in c.values():
        return out + ["(the run lacks the layer cases)", ""]
    heap, bare, malloc = c["HeapPair"], c["BarePair"], c["MallocPair"]
    beyond_bare = {name: difference_text(c[name] - bare, combined_spread(run.spread(name, "ns_per_pair"),
                                                                          run.spread("BarePair", "ns_per_pair")),
                                         unit=" ns")
                   for name in ("HeapPair", "MallocPair")}
    counter, guard = c["QueryPerformanceCounter"], c["GuardEntryExit"]
    out += [
        "Alone, in a loop (ns per block pair):",
        "",
        "| pattern | platform heap | glibc malloc/free | heap / malloc |",
        "|---|---:|---:|---:|",
        f"| one pair (484 bytes) | {heap:.2f} | {malloc:.2f} | {heap / malloc:.2f} |",
        f"| 8 nested pairs | {c['HeapNested8']:.2f} | {c['MallocNested8']:.2f} "
        f"| {c['HeapNested8'] / c['MallocNested8']:.2f} |",
        f"| an order-8 expansion's 401 pairs, with its recursion | {c['HeapTree8']:.2f} | {c['MallocTree8']:.2f} "
        f"| {c['HeapTree8'] / c['MallocTree8']:.2f} |",
        "",
        f"The same pair from a bare heap (two calls, a pointer moved up and back): {bare:.2f} ns. Beyond it, "
        f"the platform heap's pair costs {beyond_bare['HeapPair']} and malloc's {beyond_bare['MallocPair']}; "
        f"the one over the other: {(heap - bare) / (malloc - bare):.2f}. "
        f"One counter reading: {counter:.2f} ns; one trap-guard entry and exit: {guard:.2f} ns.",
        "",
    ]

    inside = {}
    spreads = {}
    for n in (8, 10):
        case = f"HeapInExpansion/{n}"
        own = run.counter(case, "heap_ns_per_pair")
        calls_per_pair = run.counter(case, "calls_ns_per_pair")
        if own is not None and calls_per_pair is not None:
            inside[n] = (own, calls_per_pair)
            spreads[n] = (run.spread(case, "heap_ns_per_pair"), run.spread(case, "calls_ns_per_pair"))
    compiled = run.per_order("Compiled", "ns_per_call")
    asm = run.per_order("Asm", "ns_per_call")
    orders = [n for n in sorted(set(compiled) & set(asm)) if n >= 8]
    if not inside or not orders:
        return out + ["(the run lacks the cases of the heap inside an expansion or of the kernels at orders 8 and up)", ""]
    out += [
        "Inside an expansion (the floor with the platform heap's blocks, with the bare heap's through the same "
        "three calls per level, and with blocks in its stack frames without calls, in turn; trimmed means of "
        "the differences, ns per block pair; the median, and the standard deviation of the repetitions):",
        "",
        "| n | a(n) | the platform heap's own work | the three calls per level and a pointer moved |",
        "|---:|---:|---:|---:|",
    ]
    for n, (own, calls_per_pair) in sorted(inside.items()):
        own_spread, calls_spread = spreads[n]
        out.append(f"| {n} | {allocations(n)} | {difference_text(own, own_spread)} "
                   f"| {difference_text(calls_per_pair, calls_spread)} |")

    def measured(n):
        """The figures of the largest measured order up to n (the smallest above it if none)."""
        below = [m for m in inside if m <= n]
        return inside[max(below)] if below else inside[min(inside)]

    out += [
        "",
        "Per timed call: a(n) pairs of the heap's own work (as measured at order 8 for n = 8 and 9, at order 10 "
        "above), two counter readings and one trap-guard entry and exit, against each kernel's time; then "
        "the same with the three calls per level, which the kernels' method makes:",
        "",
        "| n | layers | Korvane | share | ASM | share | with the calls | Korvane share | ASM share |",
        "|---:|---:|---:|---:|---:|---:|---:|---:|---:|",
    ]
    worst = worst_with_calls = 0.0
    fixed = 2 * counter + guard
    for n in orders:
        own_per_pair, calls_per_pair = measured(n)
        own = allocations(n) * max(own_per_pair, 0.0) + fixed
        total = allocations(n) * max(own_per_pair + calls_per_pair, 0.0) + fixed
        shares = [100 * own / compiled[n], 100 * own / asm[n]]
        shares_with_calls = [100 * total / compiled[n], 100 * total / asm[n]]
        worst = max([worst] + shares)
        worst_with_calls = max([worst_with_calls] + shares_with_calls)
        out.append(f"| {n} | {format_ns(own)} | {format_ns(compiled[n])} | {shares[0]:.2f} % "
                   f"| {format_ns(asm[n])} | {shares[1]:.2f} % | {format_ns(total)} "
                   f"| {shares_with_calls[0]:.2f} % | {shares_with_calls[1]:.2f} % |")
    out += ["", "(A figure marked within noise lies within its repetitions' standard deviation of zero: no cost "
            "was measured. Below zero, a figure counts as zero here.)", "",
            f"Largest share at n >= 8: {worst:.2f} % (target at most {TARGET_PERCENT:g} %); "
            f"with the calls: {worst_with_calls:.2f} %.", ""]

    work = run.counter("GoRunWork/10", "ns_per_call")
    handler = run.counter("GoRunHandler/10", "ns_per_call")
    pane = run.counter("GoRunPaneUpdate/10", "ns_per_call")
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
        if pane is not None:
            out.append(f"After the handler returns, the pane takes the lines in (lays out what it shows, scrolls, "
                       f"paints) in the next turn of the event loop: {format_ns(pane)}.")
            out.append("")
    return out


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    lines = heading("The layers under the kernels")
    for path in sys.argv[1:]:
        lines += report(Results(path))
    print("\n".join(lines))


if __name__ == "__main__":
    main()
