"""Reading zelvik-bench's JSON output (--benchmark_format=json or
--benchmark_out=...): the median of each case and its counters."""

import json
import re

# The routines of the plot; FloorNarrow only enters the store-forwarding table.
ROUTINES = ("Compiled", "Asm", "Floor")
# How the README and the window name the routines.
ROUTINE_LABELS = {
    "Compiled": "Korvane (compiled C++)",
    "Asm": "ASM (hand-written SSE)",
    "Floor": "floor (the method's fastest form, same bits as ASM)",
    "FloorNarrow": "floor, order-4 minors by 4-byte stores",
}
KERNEL_CASE = re.compile(r"^(Compiled|Asm|Floor|FloorNarrow)/(\d+)$")


class Results:
    """One program's run: its name, the machine, and per case the median
    entry (or the single entry when the run had no repetitions)."""

    def __init__(self, path):
        with open(path, encoding="utf-8") as f:
            data = json.load(f)
        context = data.get("context", {})
        self.program = context.get("zelvik_program", path)
        self.cpu = context.get("cpu_model", "")
        self.date = context.get("date", "")
        # The bench's estimate of the core clock (a dependent-add chain) and
        # the floating-point pipe bound of the floor's leaf, in cycles; None
        # in runs from before the bench wrote them.
        self.ghz_estimate = _number(context.get("cpu_ghz_estimate"))
        self.floor_pipe_bound = _number(context.get("floor_pipe_bound_cycles_per_leaf"))
        self.medians = {}
        for entry in data["benchmarks"]:
            name = entry.get("run_name", entry["name"])
            if entry.get("run_type") == "aggregate":
                if entry.get("aggregate_name") == "median":
                    self.medians[name] = entry
            else:
                self.medians.setdefault(name, entry)

    def counter(self, case, name):
        """A counter of the case's median, or None when the run lacks it."""
        entry = self.medians.get(case)
        return None if entry is None or name not in entry else float(entry[name])

    def per_order(self, routine, counter):
        """{order: counter} for one routine's determinant cases."""
        values = {}
        for case in self.medians:
            match = KERNEL_CASE.match(case)
            if match and match.group(1) == routine:
                value = self.counter(case, counter)
                if value is not None:
                    values[int(match.group(2))] = value
        return dict(sorted(values.items()))


def _number(text):
    try:
        return float(text)
    except (TypeError, ValueError):
        return None


def format_ns(ns):
    """Nanoseconds in a unit that keeps three or four significant digits."""
    for unit, scale in (("s", 1e9), ("ms", 1e6), ("µs", 1e3)):
        if ns >= scale:
            return f"{ns / scale:.3g} {unit}" if ns / scale < 100 else f"{ns / scale:.0f} {unit}"
    return f"{ns:.3g} ns"
