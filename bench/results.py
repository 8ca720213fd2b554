"""Reading zelvik-bench's JSON output (--benchmark_format=json or
--benchmark_out=...): the median of each case and its counters with the
standard deviation of their repetitions, and the builds of the compiled
kernel by other compilers and flags (its variants)."""

import json
import math
import re

# The routines of the plot; FloorNarrow only enters the store-forwarding table.
ROUTINES = ("Compiled", "Asm", "Floor")
# The case that times the order-4 form's arithmetic alone: the limit of a
# leaf on the CPU the bench ran on.
LIMIT_CASE = "Limit"
# How the README and the window name the routines.
ROUTINE_LABELS = {
    "Compiled": "Korvane (compiled C++)",
    "Asm": "ASM (hand-written SSE)",
    "Floor": "floor (the method's fastest form, same bits as ASM)",
    "FloorNarrow": "floor, order-4 minors by 4-byte stores",
    LIMIT_CASE: "the limit (the order-4 form's arithmetic alone)",
}
# A determinant case: the routine and the order. Compiled[<variant>] is the
# compiled kernel's source built by another compiler or with other flags.
KERNEL_CASE = re.compile(r"^(Compiled(?:\[[^\[\]/]+\])?|Asm|Floor|FloorNarrow)/(\d+)$")
# The orders whose ns per leaf have settled: the headline's and the
# variants' tables.
SETTLED_ORDERS = range(8, 13)
VARIANT_ROUTINE = re.compile(r"^Compiled\[([^\[\]/]+)\]$")
# How the variants' names spell the compiler and the level, and how to say them.
COMPILER_NAMES = {"gcc": "GCC", "clang": "Clang"}
LEVEL_FLAGS = {"v3": "-march=x86-64-v3"}


class Results:
    """One program's run: its name, the machine, and per case the median
    entry (or the single entry when the run had no repetitions) and the
    standard deviation entry (none without repetitions)."""

    def __init__(self, path):
        with open(path, encoding="utf-8") as f:
            data = json.load(f)
        context = data.get("context", {})
        self.program = context.get("zelvik_program", path)
        self.cpu = context.get("cpu_model", "")
        self.date = context.get("date", "")
        # The bench's estimate of the core clock (a dependent-add chain);
        # None in runs from before the bench wrote it.
        self.ghz_estimate = _number(context.get("cpu_ghz_estimate"))
        # The compiled kernel's variants in the bench's order, each one's
        # status ("checked: ..." when its bits are the shipped kernel's and
        # its cases registered, "timed" in runs from before that wording,
        # "skipped: why", "differs: what") and its compiler
        # command; none in runs from before the bench built them.
        self.variants = [name.strip() for name in context.get("compiled_variants", "").split(",") if name.strip()]
        self.variant_status = {name: context.get(f"compiled_variant/{name}", "") for name in self.variants}
        self.variant_command = {name: context.get(f"compiled_variant_command/{name}", "") for name in self.variants}
        self.medians = {}
        self.stddevs = {}
        for entry in data["benchmarks"]:
            name = entry.get("run_name", entry["name"])
            if entry.get("run_type") == "aggregate":
                if entry.get("aggregate_name") == "median":
                    self.medians[name] = entry
                elif entry.get("aggregate_name") == "stddev":
                    self.stddevs[name] = entry
            else:
                self.medians.setdefault(name, entry)

    def limit(self):
        """The limit: ns per leaf of the Limit case (the order-4 form's
        arithmetic alone), or None when the run lacks it."""
        return self.counter(LIMIT_CASE, "ns_per_leaf")

    def counter(self, case, name):
        """A counter of the case's median, or None when the run lacks it."""
        return _counter(self.medians.get(case), name)

    def spread(self, case, name):
        """The standard deviation of a counter over the case's repetitions,
        or None when the run has none."""
        return _counter(self.stddevs.get(case), name)

    def repetitions(self, case):
        """How many repetitions the case's median is of (1 without)."""
        entry = self.medians.get(case)
        return int(entry.get("repetitions", 1)) if entry else 0

    def per_order(self, routine, counter, of=None):
        """{order: counter} for one routine's determinant cases; of=self.spread
        gives the counter's spreads instead of its medians."""
        of = of or self.counter
        values = {}
        for case in self.medians:
            match = KERNEL_CASE.match(case)
            if match and match.group(1) == routine:
                value = of(case, counter)
                if value is not None:
                    values[int(match.group(2))] = value
        return dict(sorted(values.items()))

    def variant_state(self, name):
        """(kind, why) of a variant: ("timed", "") when it was checked and
        the run has its cases (or, in runs from before the "checked" wording,
        said "timed"), ("not timed", "") when checked but filtered out,
        ("skipped", why), ("differs", what), or ("not reported", "") when the
        run does not say."""
        kind, _, why = self.variant_status.get(name, "").partition(":")
        kind = kind.strip()
        if kind == "checked":
            routine = variant_routine(name)
            timed = any(KERNEL_CASE.match(case) and KERNEL_CASE.match(case).group(1) == routine
                        for case in self.medians)
            return ("timed" if timed else "not timed", "")
        return (kind or "not reported", why.strip())

    def timed_variants(self):
        """The variants the bench timed, in its order."""
        return [name for name in self.variants if self.variant_state(name)[0] == "timed"]


def variant_routine(name):
    """The bench's routine name of a variant: Compiled[<name>]."""
    return f"Compiled[{name}]"


def variant_of(routine):
    """The variant's name in Compiled[<name>], or None for another routine."""
    match = VARIANT_ROUTINE.match(routine)
    return match.group(1) if match else None


def variant_parts(name):
    """(compiler, level) of a variant name such as clang16-O3-v3:
    ("clang16", "O3-v3")."""
    compiler, _, level = name.partition("-")
    return compiler, level


def variant_build(name):
    """A variant's compiler and flags in words, e.g. "Clang 16 -O3
    -march=x86-64-v3"; the name itself when it is not of that form."""
    match = re.match(r"^([a-z]+)(\d+)((?:-[A-Za-z0-9]+)*)$", name)
    if not match or match.group(1) not in COMPILER_NAMES:
        return name
    flags = [LEVEL_FLAGS.get(part, "-" + part) for part in match.group(3).split("-") if part]
    return " ".join([COMPILER_NAMES[match.group(1)], match.group(2), *flags])


def variant_label(name):
    """How the reports name a variant: "Korvane, Clang 16 -O3 -march=x86-64-v3"."""
    return f"Korvane, {variant_build(name)}"


def routine_label(routine):
    """ROUTINE_LABELS' name of a routine, variant_label's of a variant."""
    name = variant_of(routine)
    return variant_label(name) if name is not None else ROUTINE_LABELS.get(routine, routine)


def _counter(entry, name):
    return None if entry is None or name not in entry else float(entry[name])


def within_noise(value, spread):
    """Whether a difference of two timings lies within its spread of zero."""
    return spread is not None and abs(value) <= spread


def combined_spread(*spreads):
    """The spread of a difference (or sum) of independent medians: the root
    of the sum of their squares; None when one is unknown."""
    if any(spread is None for spread in spreads):
        return None
    return math.sqrt(sum(spread * spread for spread in spreads))


def difference_text(value, spread, sign="", unit=""):
    """A difference of two timings with its spread (the standard deviation
    of its repetitions, or combined_spread's), marked within noise when it
    lies within that of zero: such a figure, below zero or not, is no cost
    that was measured. sign="+" writes the sign of a positive one too."""
    text = f"{value:{sign}.2f}{unit}"
    if spread is None:
        return text + " (one repetition: no spread)"
    return text + f" (sd {spread:.2f}" + (": within noise)" if within_noise(value, spread) else ")")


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
