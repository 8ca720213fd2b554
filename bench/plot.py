#!/usr/bin/python3
"""Turns the JSON of zelvik-bench runs (one file per program) into the plot
of ns per order-4 leaf against the order and a markdown table of the same
figures.

    /usr/bin/python3 bench/plot.py zelvik-x64.json zelvik-x86.json \\
        --png docs/bench-leaf.png --table docs/bench-table.md

Needs Debian's python3-matplotlib (hence /usr/bin/python3)."""

import argparse
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
from matplotlib.ticker import FuncFormatter  # noqa: E402

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
from results import ROUTINE_LABELS, ROUTINES, Results, format_ns  # noqa: E402

COLOURS = {"Compiled": "#1f77b4", "Asm": "#d62728", "Floor": "#2ca02c"}
MARKERS = {"Compiled": "o", "Asm": "s", "Floor": "^"}
# One line style per program, in the order the files are given.
STYLES = ("-", "--", ":", "-.")


def plot(runs, path):
    fig, ax = plt.subplots(figsize=(9, 5.6), dpi=110)
    for run, style in zip(runs, STYLES):
        for routine in ROUTINES:
            leaf = run.per_order(routine, "ns_per_leaf")
            if leaf:
                ax.plot(list(leaf), list(leaf.values()), linestyle=style, marker=MARKERS[routine],
                        color=COLOURS[routine], label=f"{run.program}: {ROUTINE_LABELS[routine]}")
    ax.set_yscale("log")
    ax.yaxis.set_major_formatter(FuncFormatter(lambda y, _: f"{y:g}"))
    ax.yaxis.set_minor_formatter(FuncFormatter(lambda y, _: f"{y:g}" if str(y)[0] in "25" else ""))
    ax.set_xlabel("matrix order n")
    ax.set_ylabel("ns per order-4 leaf (call time / (n!/24)), median")
    orders = sorted({n for run in runs for r in ROUTINES for n in run.per_order(r, "ns_per_leaf")})
    ax.set_xticks(orders)
    ax.grid(True, which="both", alpha=0.3)
    cpus = sorted({run.cpu for run in runs if run.cpu})
    ax.set_title("zelvik-bench: time per order-4 leaf" + (f"\n{', '.join(cpus)}" if cpus else ""), fontsize=11)
    ax.legend(fontsize=8, loc="upper left", bbox_to_anchor=(1.01, 1.0), frameon=False)
    fig.tight_layout()
    fig.savefig(path)


def table(runs):
    lines = []
    header = "| n | " + " | ".join(f"{run.program} {r}" for run in runs for r in ("Korvane", "ASM", "floor")) + " |"
    rule = "|---:|" + "---:|" * (3 * len(runs))
    leaf = {(run.program, r): run.per_order(r, "ns_per_leaf") for run in runs for r in ROUTINES}
    call = {(run.program, r): run.per_order(r, "ns_per_call") for run in runs for r in ROUTINES}

    def rows(values, orders, cell):
        out = []
        for n in orders:
            cells = []
            for run in runs:
                for r in ROUTINES:
                    v = values[(run.program, r)].get(n)
                    cells.append("–" if v is None else cell(v))
            out.append(f"| {n} | " + " | ".join(cells) + " |")
        return out

    leaf_orders = sorted({n for v in leaf.values() for n in v})
    call_orders = sorted({n for v in call.values() for n in v})
    lines.append("ns per order-4 leaf (median):")
    lines.append("")
    lines += [header, rule] + rows(leaf, leaf_orders, lambda v: f"{v:.2f}")
    lines.append("")
    lines.append("Time per call (median):")
    lines.append("")
    lines += [header, rule] + rows(call, call_orders, format_ns)
    lines.append("")
    lines += forwarding_table(runs)
    lines += floor_cycles_table(runs)
    return "\n".join(lines) + "\n"


def forwarding_table(runs):
    """ns per leaf that the order-4 minors' 4-byte stores cost: the floor with
    them against the floor with 16-byte stores, and ASM against the floor."""
    lines = ["Store forwarding, ns per leaf (median): the floor with its order-4 minors written by 4-byte stores "
             "(FloorNarrow) and ASM, each less the floor:", ""]
    lines.append("| n | " + " | ".join(f"{run.program} {c}" for run in runs
                                       for c in ("floor", "4-byte stores", "difference", "ASM − floor")) + " |")
    lines.append("|---:|" + "---:|" * (4 * len(runs)))
    per_run = [(run.per_order("Floor", "ns_per_leaf"), run.per_order("FloorNarrow", "ns_per_leaf"),
                run.per_order("Asm", "ns_per_leaf")) for run in runs]
    orders = sorted({n for floor, narrow, _ in per_run for n in floor if n in narrow and n >= 5})
    if not orders:
        return []
    for n in orders:
        cells = []
        for floor, narrow, asm in per_run:
            if n in floor and n in narrow:
                cells += [f"{floor[n]:.2f}", f"{narrow[n]:.2f}", f"{narrow[n] - floor[n]:+.2f}"]
            else:
                cells += ["–"] * 3
            cells.append(f"{asm[n] - floor[n]:+.2f}" if n in floor and n in asm else "–")
        lines.append(f"| {n} | " + " | ".join(cells) + " |")
    return lines


def floor_cycles_table(runs):
    """The floor per leaf in ns and in cycles at the bench's estimated clock,
    beside its floating-point pipe bound."""
    per_run = [(run, run.per_order("Floor", "ns_per_leaf")) for run in runs]
    orders = sorted({n for _, floor in per_run for n in floor if n >= 5})
    if not orders:
        return []
    lines = ["", "The floor against its pipe bound, per leaf (median). Cycles are ns times the core clock that "
             "the bench estimates from a dependent-add chain: an estimate, not a count.", ""]
    for run, _ in per_run:
        ghz = f"{run.ghz_estimate:.3f} GHz (estimated)" if run.ghz_estimate else "not in this run"
        bound = f"{run.floor_pipe_bound:g} cycles per leaf" if run.floor_pipe_bound else "not in this run"
        lines.append(f"- {run.program}: clock {ghz}; pipe bound {bound}")
    lines.append("")
    lines.append("| n | " + " | ".join(f"{run.program} {c}" for run, _ in per_run
                                       for c in ("ns", "cycles (est.)", "cycles / bound")) + " |")
    lines.append("|---:|" + "---:|" * (3 * len(per_run)))
    for n in orders:
        cells = []
        for run, floor in per_run:
            if n not in floor:
                cells += ["–"] * 3
                continue
            cycles = floor[n] * run.ghz_estimate if run.ghz_estimate else None
            cells.append(f"{floor[n]:.2f}")
            cells.append("–" if cycles is None else f"{cycles:.1f}")
            cells.append("–" if cycles is None or not run.floor_pipe_bound else f"{cycles / run.floor_pipe_bound:.2f}")
        lines.append(f"| {n} | " + " | ".join(cells) + " |")
    return lines


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("json", nargs="+", help="zelvik-bench JSON output, one file per program")
    parser.add_argument("--png", required=True, help="the plot to write")
    parser.add_argument("--table", required=True, help="the markdown table to write")
    args = parser.parse_args()
    runs = [Results(path) for path in args.json]
    plot(runs, args.png)
    with open(args.table, "w", encoding="utf-8") as f:
        f.write(table(runs))


if __name__ == "__main__":
    main()
