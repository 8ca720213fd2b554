#!/usr/bin/python3
"""Turns the JSON of zelvik-bench runs (one file per program) into the plot
of ns per order-4 leaf against the order and a markdown table of the same
figures; optionally also the plot and the table of the compiled kernel's
variants (its source built by other compilers and flags) beside the shipped
build, ASM and the floor.

    /usr/bin/python3 bench/plot.py zelvik-x64.json zelvik-x86.json \\
        --png docs/bench-leaf.png --table docs/bench-table.md \\
        [--variants-png docs/bench-variants.png --variants-table docs/bench-variants.md]

Needs Debian's python3-matplotlib (hence /usr/bin/python3)."""

import argparse
import sys

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
from pages import heading, run_line, run_of  # noqa: E402
from results import (LIMIT_CASE, ROUTINE_LABELS, ROUTINES, SETTLED_ORDERS, Results, combined_spread,  # noqa: E402
                     difference_text, format_ns, variant_build, variant_label, variant_of, variant_parts,
                     variant_routine)


def pyplot():
    """matplotlib's pyplot, imported when a plot is drawn: the tables do not
    need it, so they are made (and tested) without it."""
    try:
        import matplotlib
    except ImportError:
        sys.exit("bench/plot.py needs matplotlib, Debian's python3-matplotlib: apt-get install python3-matplotlib "
                 "(bash bench/run.sh installs it)")
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
    return plt


COLOURS = {"Compiled": "#1f77b4", "Asm": "#d62728", "Floor": "#2ca02c"}
MARKERS = {"Compiled": "o", "Asm": "s", "Floor": "^"}
LIMIT_COLOUR = "#7f7f7f"
# One line style per program, in the order the files are given.
STYLES = ("-", "--", ":", "-.")


def leaf_axis(axes, orders):
    """ns per leaf against the orders, as both plots draw it, on axes that
    share their y axis: a linear axis from 0 ns up to the labelled tick at or
    above the highest figure drawn, a labelled tick every few ns (so that any
    figure the docs quote can be read off it) and minor ticks between, and a
    tick per order."""
    from matplotlib.ticker import AutoMinorLocator, MaxNLocator
    top = max(y for ax in axes for line in ax.get_lines() for y in line.get_ydata())
    for ax in axes:
        locator = MaxNLocator(nbins=12, steps=[1, 2, 5, 10])
        ax.yaxis.set_major_locator(locator)
        ax.yaxis.set_minor_locator(AutoMinorLocator())
        ax.set_ylim(0, min(tick for tick in locator.tick_values(0, top) if tick >= top))
        ax.set_xlabel("matrix order n")
        ax.set_xticks(orders)
        ax.grid(True, which="major", alpha=0.4)
        ax.grid(True, which="minor", alpha=0.15)


def run_caption(runs):
    """The machine and the day of the runs, for a plot's title."""
    cpus = sorted({run.cpu for run in runs if run.cpu})
    days = sorted({run.date[:10] for run in runs if run.date})
    parts = [", ".join(cpus)] if cpus else []
    if days:
        parts.append("run of " + ", ".join(days))
    return "\n" + "; ".join(parts) if parts else ""


def leaf_figure(runs):
    """The figure of ns per leaf against the order, every routine of every
    run, not yet saved."""
    plt = pyplot()
    fig, ax = plt.subplots(figsize=(10, 5.6), dpi=110)
    for run, style in zip(runs, STYLES):
        for routine in ROUTINES:
            leaf = run.per_order(routine, "ns_per_leaf")
            if leaf:
                ax.plot(list(leaf), list(leaf.values()), linestyle=style, marker=MARKERS[routine],
                        color=COLOURS[routine], label=f"{run.program}: {ROUTINE_LABELS[routine]}")
        if run.limit() is not None:
            ax.axhline(run.limit(), linestyle=style, color=LIMIT_COLOUR, linewidth=1.2,
                       label=f"{run.program}: {ROUTINE_LABELS[LIMIT_CASE]}")
    ax.set_ylabel("ns per order-4 leaf (call time / (n!/24)), median")
    leaf_axis([ax], sorted({n for run in runs for r in ROUTINES for n in run.per_order(r, "ns_per_leaf")}))
    ax.tick_params(axis="y", which="both", right=True, labelright=True)  # the latest orders read off on the right
    ax.set_title("zelvik-bench: time per order-4 leaf" + run_caption(runs), fontsize=11)
    ax.legend(fontsize=8, loc="upper left", bbox_to_anchor=(1.06, 1.0), frameon=False)
    fig.tight_layout()
    return fig


def plot(runs, path):
    fig = leaf_figure(runs)
    fig.savefig(path)
    pyplot().close(fig)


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
    lines += heading("The bench's figures by order")
    lines += [f"- {run.program}: {run_of(run)}" for run in runs] + [""]
    lines.append("ns per order-4 leaf (median):")
    lines.append("")
    lines += [header, rule] + rows(leaf, leaf_orders, lambda v: f"{v:.2f}")
    lines.append("")
    lines.append("Time per call (median):")
    lines.append("")
    lines += [header, rule] + rows(call, call_orders, format_ns)
    lines.append("")
    lines += forwarding_table(runs)
    lines += floor_limit_table(runs)
    return "\n".join(lines) + "\n"


def forwarding_table(runs):
    """ns per leaf that the order-4 minors' 4-byte stores cost: the floor with
    them against the floor with 16-byte stores, and ASM against the floor,
    each difference with the spread of its two medians."""
    lines = ["Store forwarding, ns per leaf (median): the floor with its order-4 minors written by 4-byte stores "
             "(FloorNarrow) and ASM, each less the floor (sd: the two medians' standard deviations combined):", ""]
    lines.append("| n | " + " | ".join(f"{run.program} {c}" for run in runs
                                       for c in ("floor", "4-byte stores", "difference", "ASM − floor")) + " |")
    lines.append("|---:|" + "---:|" * (4 * len(runs)))
    per_run = [[(run.per_order(r, "ns_per_leaf"), run.per_order(r, "ns_per_leaf", of=run.spread))
                for r in ("Floor", "FloorNarrow", "Asm")] for run in runs]
    orders = sorted({n for (floor, _), (narrow, _), _ in per_run for n in floor if n in narrow and n >= 5})
    if not orders:
        return []

    def less_floor(n, other, floor):
        (values, spreads), (floor_values, floor_spreads) = other, floor
        return difference_text(values[n] - floor_values[n], combined_spread(spreads.get(n), floor_spreads.get(n)),
                               sign="+")

    for n in orders:
        cells = []
        for floor, narrow, asm in per_run:
            if n in floor[0] and n in narrow[0]:
                cells += [f"{floor[0][n]:.2f}", f"{narrow[0][n]:.2f}", less_floor(n, narrow, floor)]
            else:
                cells += ["–"] * 3
            cells.append(less_floor(n, asm, floor) if n in floor[0] and n in asm[0] else "–")
        lines.append(f"| {n} | " + " | ".join(cells) + " |")
    return lines


def floor_limit_table(runs):
    """The floor per leaf beside the limit (the Limit case: the order-4
    form's arithmetic alone), its ratio to it, and both in cycles at the
    bench's estimated clock."""
    per_run = [(run, run.per_order("Floor", "ns_per_leaf"), run.limit()) for run in runs]
    orders = sorted({n for _, floor, _ in per_run for n in floor if n >= 5})
    if not orders:
        return []
    lines = ["", "The floor against the limit, per leaf (median). The limit is the `Limit` case, the order-4 form's "
             "arithmetic alone on this CPU. Cycles are ns times the core clock that the bench estimates from a "
             "dependent-add chain: an estimate, not a count.", ""]
    for run, _, limit in per_run:
        ghz = f"{run.ghz_estimate:.3f} GHz (estimated)" if run.ghz_estimate else "not in this run"
        if limit is None:
            bound = "not in this run"
        else:
            bound = f"{limit:.2f} ns" + (f", {limit * run.ghz_estimate:.1f} cycles (est.)" if run.ghz_estimate else "")
        lines.append(f"- {run.program}: clock {ghz}; the limit {bound}")
    lines.append("")
    lines.append("| n | " + " | ".join(f"{run.program} {c}" for run, _, _ in per_run
                                       for c in ("ns", "× the limit", "cycles (est.)")) + " |")
    lines.append("|---:|" + "---:|" * (3 * len(per_run)))
    for n in orders:
        cells = []
        for run, floor, limit in per_run:
            if n not in floor:
                cells += ["–"] * 3
                continue
            cells.append(f"{floor[n]:.2f}")
            cells.append("–" if limit is None else f"{floor[n] / limit:.2f}")
            cells.append(f"{floor[n] * run.ghz_estimate:.1f}" if run.ghz_estimate else "–")
        lines.append(f"| {n} | " + " | ".join(cells) + " |")
    return lines


# The variants' plot: a colour and a marker per compiler, a line style per
# level; the shipped build, ASM and the floor as in the plot above, thicker.
VARIANT_COLOURS = {"gcc12": "#ff7f0e", "clang14": "#9467bd", "clang16": "#8c564b"}
VARIANT_MARKERS = {"gcc12": "D", "clang14": "v", "clang16": "P"}
VARIANT_STYLES = {"O2": ":", "O3": "--", "O3-v3": "-."}
SHIPPED_LABEL = "Korvane as shipped (GCC 12, the build's flags)"


def variant_look(name):
    """(colour, marker, line style) of a variant."""
    compiler, level = variant_parts(name)
    return VARIANT_COLOURS[compiler], VARIANT_MARKERS[compiler], VARIANT_STYLES[level]


def variants_figure(runs):
    """ns per leaf against the order, one panel per program: each timed
    variant, the shipped build, ASM and the floor; not yet saved."""
    plt = pyplot()
    fig, axes = plt.subplots(1, len(runs), figsize=(6.2 * len(runs) + 3.4, 6.2), dpi=110, sharey=True,
                             squeeze=False)
    # One legend over the panels, in the bench's order of the variants: the
    # shipped build, the variants of any program, ASM, the floor.
    order = [name for run in runs for name in run.variants]
    names = sorted({name for run in runs for name in run.timed_variants()}, key=order.index)
    curves = [("Compiled", SHIPPED_LABEL, COLOURS["Compiled"], MARKERS["Compiled"], "-", 2.2)]
    curves += [(variant_routine(name), variant_label(name), *variant_look(name), 1.4) for name in names]
    curves += [(r, ROUTINE_LABELS[r], COLOURS[r], MARKERS[r], "-", 2.2) for r in ("Asm", "Floor")]
    handles = {}  # label -> line
    orders = set()
    for ax, run in zip(axes[0], runs):
        timed = set(run.timed_variants())
        for routine, label, colour, marker, style, width in curves:
            leaf = run.per_order(routine, "ns_per_leaf")
            if not leaf or variant_of(routine) not in (None, *timed):
                continue
            orders |= set(leaf)
            (line,) = ax.plot(list(leaf), list(leaf.values()), linestyle=style, marker=marker, color=colour,
                              linewidth=width, markersize=5, label=label)
            handles.setdefault(label, line)
        ax.set_title(run.program, fontsize=10)
    leaf_axis(axes[0], sorted(orders))
    for ax in axes[0]:
        ax.tick_params(axis="y", which="both", labelleft=True)
    axes[0][0].set_ylabel("ns per order-4 leaf (call time / (n!/24)), median")
    fig.suptitle("zelvik-bench: the compiled kernel by compiler and flags, time per order-4 leaf" + run_caption(runs),
                 fontsize=11)
    labels = [curve[1] for curve in curves if curve[1] in handles]
    fig.legend([handles[label] for label in labels], labels, fontsize=8, loc="upper left",
               bbox_to_anchor=(1.0 - 3.3 / fig.get_figwidth(), 0.88), frameon=False)
    fig.tight_layout(rect=(0, 0, 1.0 - 3.4 / fig.get_figwidth(), 1))
    return fig


def variants_plot(runs, path):
    fig = variants_figure(runs)
    fig.savefig(path)
    pyplot().close(fig)


def variants_table(runs):
    """Per program: ns per leaf at orders 8 to 12 of each timed variant, the
    shipped build, ASM and the floor, ASM's speed-up over each build of the
    kernel, and every variant's status and command."""
    lines = heading("The compiled kernel by compiler and flags") + [
             "ns per order-4 leaf (median) of `mainUnit/calcDeterminant.cpp` as each compiler and set of flags "
             "builds it, beside the shipped build, ASM and the floor. ÷ ASM: the build's ns per leaf over ASM's at "
             "the same order, ASM's speed-up over that build (above 1×: ASM is faster; below: the build is).", ""]
    for run in runs:
        lines += [f"## {run.program}", ""]
        if run.date or run.cpu:
            lines += [run_line(run), ""]
        asm = run.per_order("Asm", "ns_per_leaf")
        orders = list(SETTLED_ORDERS)
        rows = [("Korvane as shipped", "Compiled", True)]
        rows += [(variant_label(name), variant_routine(name), True) for name in run.timed_variants()]
        rows += [("ASM", "Asm", False), ("floor", "Floor", False)]
        lines.append("| build | " + " | ".join(f"ns, n={n}" for n in orders) + " | "
                     + " | ".join(f"÷ ASM, n={n}" for n in orders) + " |")
        lines.append("|---|" + "---:|" * (2 * len(orders)))
        for label, routine, kernel in rows:
            leaf = run.per_order(routine, "ns_per_leaf")
            cells = [f"{leaf[n]:.2f}" if n in leaf else "–" for n in orders]
            cells += [f"{leaf[n] / asm[n]:.2f}×" if kernel and n in leaf and n in asm else "–" for n in orders]
            lines.append(f"| {label} | " + " | ".join(cells) + " |")
        lines += ["", "The builds:", "",
                  "- Korvane as shipped: GCC 12 at the build's flags (`Compiled`)"]
        if not run.variants:
            lines.append("- no variants in this run (a bench from before they were built)")
        for name in run.variants:
            kind, why = run.variant_state(name)
            state = f"{kind}: {why}" if why else kind
            command = run.variant_command.get(name)
            lines.append(f"- {variant_build(name)} (`{variant_routine(name)}`): {state}"
                         + (f"; `{command}`" if command else ""))
        lines.append("")
    return "\n".join(lines)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("json", nargs="+", help="zelvik-bench JSON output, one file per program")
    parser.add_argument("--png", required=True, help="the plot to write")
    parser.add_argument("--table", required=True, help="the markdown table to write")
    parser.add_argument("--variants-png", help="the plot of the compiled kernel's variants to write")
    parser.add_argument("--variants-table", help="the markdown table of the compiled kernel's variants to write")
    args = parser.parse_args()
    runs = [Results(path) for path in args.json]
    plot(runs, args.png)
    with open(args.table, "w", encoding="utf-8") as f:
        f.write(table(runs))
    if args.variants_png:
        variants_plot(runs, args.variants_png)
    if args.variants_table:
        with open(args.variants_table, "w", encoding="utf-8") as f:
            f.write(variants_table(runs))


if __name__ == "__main__":
    main()
