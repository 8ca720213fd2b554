#!/usr/bin/python3
"""Tests of the scripts that write the docs' tables, on small recorded
fixtures in bench/fixtures/: two zelvik-bench runs (JSON, one per program, a
few repetitions of a short run), a callgrind output of a source with the
bench's markers, and offset-mode runs. Each table is held to the one the
scripts wrote from the same fixture (bench/fixtures/expected/) and its
figures to the fixture's numbers read here without the scripts' code.
Drawing needs matplotlib and is skipped without it; the tables are not.

    /usr/bin/python3 bench/test_tables.py        (ctest runs it: test_benchTables)"""

import json
import os
import re
import subprocess
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
BENCH = os.path.dirname(os.path.abspath(__file__))
FIXTURES = os.path.join(BENCH, "fixtures")
sys.path.insert(0, BENCH)
sys.path.insert(0, os.path.join(BENCH, "studies", "instructions"))
sys.path.insert(0, os.path.join(BENCH, "studies", "lu"))

import instructions  # noqa: E402
import luTable  # noqa: E402
import plot  # noqa: E402
from results import Results  # noqa: E402

RUNS = [os.path.join(FIXTURES, f"run-zelvik-{program}.json") for program in ("x64", "x86")]


def run_script(script, *args, cwd=BENCH):
    """The script's standard output, run as bench/run.sh runs it."""
    done = subprocess.run([sys.executable, os.path.join(BENCH, script), *args], cwd=cwd, capture_output=True,
                          text=True)
    if done.returncode != 0:
        raise AssertionError(f"{script} failed ({done.returncode}): {done.stderr}")
    return done.stdout


def expected(name):
    with open(os.path.join(FIXTURES, "expected", name), encoding="utf-8") as f:
        return f.read()


def raw_medians(path):
    """{case: median entry} of a JSON run, read without results.py."""
    with open(path, encoding="utf-8") as f:
        data = json.load(f)
    return {e["run_name"]: e for e in data["benchmarks"] if e.get("aggregate_name") == "median"}


def table_rows(text, first_column):
    """{first cell: [cells]} of the Markdown table rows whose first cell
    matches first_column."""
    rows = {}
    for line in text.splitlines():
        if line.startswith("|") and not line.startswith("|---"):
            cells = [c.strip() for c in line.strip("|").split("|")]
            if re.fullmatch(first_column, cells[0]):
                rows[cells[0]] = cells[1:]
    return rows


class ResultsTest(unittest.TestCase):
    def test_medians_and_spreads_are_the_runs(self):
        for path in RUNS:
            run = Results(path)
            medians = raw_medians(path)
            self.assertEqual(set(run.medians), set(medians))
            self.assertEqual(run.counter("Asm/8", "ns_per_leaf"), medians["Asm/8"]["ns_per_leaf"])
            with open(path, encoding="utf-8") as f:
                stddev = next(e for e in json.load(f)["benchmarks"]
                              if e["run_name"] == "Asm/8" and e.get("aggregate_name") == "stddev")
            self.assertEqual(run.spread("Asm/8", "ns_per_leaf"), stddev["ns_per_leaf"])
            self.assertEqual(run.repetitions("Asm/8"), 3)
            self.assertEqual(list(run.per_order("Floor", "ns_per_leaf")), [4, 6, 8, 9, 10, 11])


class HeadlineTest(unittest.TestCase):
    def test_table(self):
        text = run_script("headline.py", *RUNS)
        self.assertEqual(text, expected("headline.md"))
        rows = table_rows(text, r"\d+")
        for column, (path, routine) in enumerate((p, r) for p in RUNS for r in ("Compiled", "Asm", "Floor")):
            medians = raw_medians(path)
            for n in (8, 9, 10, 11):
                self.assertTrue(rows[str(n)][column].startswith(f"{medians[f'{routine}/{n}']['ns_per_leaf']:.2f} (sd "),
                                (n, routine, path))
            self.assertEqual(rows["12"][column], "–")  # not in the run


class OverheadsTest(unittest.TestCase):
    def test_report(self):
        text = run_script("overheads.py", *RUNS)
        self.assertEqual(text, expected("overheads.md"))
        pairs = raw_medians(RUNS[0])
        row = table_rows(text.split("## zelvik-x86")[0], r"one pair.*")  # the first program's
        first = next(iter(row.values()))
        self.assertEqual(first[0], f"{pairs['HeapPair']['ns_per_pair']:.2f}")
        self.assertEqual(first[1], f"{pairs['MallocPair']['ns_per_pair']:.2f}")


class LuTableTest(unittest.TestCase):
    def test_table(self):
        text = run_script("studies/lu/luTable.py", *RUNS)
        self.assertEqual(text, expected("luTable.md"))
        medians = raw_medians(RUNS[0])
        rows = table_rows("\n".join(luTable.table(Results(RUNS[0]))), r"\d+")
        faster = min(medians["Compiled/4"]["ns_per_call"], medians["Asm/4"]["ns_per_call"])
        self.assertEqual(rows["4"][3], f"{faster / medians['LU/4']['ns_per_call']:.3f}")
        self.assertTrue(rows["12"][1].startswith("≈"))  # extrapolated: the run stops at 11
        self.assertEqual(rows["5"], ["–"] * 4)  # neither LU nor a kernel at 5


class PlotTablesTest(unittest.TestCase):
    def setUp(self):
        self.runs = [Results(path) for path in RUNS]

    def test_leaf_table(self):
        text = plot.table(self.runs)
        self.assertEqual(text, expected("table.md"))
        rows = table_rows(text.split("Time per call")[0], r"\d+")
        medians = raw_medians(RUNS[1])
        self.assertEqual(rows["10"][4], f"{medians['Asm/10']['ns_per_leaf']:.2f}")

    def test_floor_against_the_limit(self):
        # The floor's ratio is to the Limit case's median, read here from the
        # JSON; a run without that case has no ratio, and says so.
        section = plot.table(self.runs).split("The floor against the limit")[1]
        rows = table_rows(section, r"\d+")
        for column, path in ((1, RUNS[0]), (4, RUNS[1])):
            medians = raw_medians(path)
            limit = medians["Limit"]["ns_per_leaf"]
            self.assertIn(f"the limit {limit:.2f} ns", section)
            for n in (8, 10):
                self.assertEqual(rows[str(n)][column], f"{medians[f'Floor/{n}']['ns_per_leaf'] / limit:.2f}", (n, path))
        del self.runs[1].medians["Limit"]
        section = plot.table(self.runs).split("The floor against the limit")[1]
        self.assertIn("- zelvik-x86: clock 4.495 GHz (estimated); the limit not in this run", section)
        self.assertEqual(table_rows(section, r"8")["8"][4], "–")

    def test_variants_table(self):
        self.assertEqual(plot.variants_table(self.runs), expected("variants.md"))

    def test_axis_reads_every_figure(self):
        # Every ns per leaf a plot draws lies within its labelled ticks, which
        # stand a few ns apart and read as the ns they mark: any figure the
        # docs quote from a plot can be read off it.
        try:
            import matplotlib  # noqa: F401
        except ImportError:
            self.skipTest("no matplotlib (Debian's python3-matplotlib): the plots are not drawn")
        for name, figure in (("leaf", plot.leaf_figure), ("variants", plot.variants_figure)):
            fig = figure(self.runs)
            fig.canvas.draw()
            for ax in fig.axes:  # the variants' plot: one panel per program
                with self.subTest(plot=name, panel=ax.get_title()):
                    values = [y for line in ax.get_lines() for y in line.get_ydata()]
                    low, high = ax.get_ylim()
                    labels = sorted((label.get_position()[1], label.get_text()) for label in ax.get_yticklabels()
                                    if label.get_text() and low <= label.get_position()[1] <= high)
                    ticks = [tick for tick, _ in labels]
                    self.assertLessEqual(ticks[0], min(values))
                    self.assertGreaterEqual(ticks[-1], max(values))
                    self.assertLessEqual(max(b - a for a, b in zip(ticks, ticks[1:])), max(values) / 4, labels)
                    for tick, text in labels:
                        self.assertAlmostEqual(float(text.replace("\N{MINUS SIGN}", "-")), tick)
            plot.pyplot().close(fig)

    def test_drawing(self):
        try:
            import matplotlib  # noqa: F401
        except ImportError:
            self.skipTest("no matplotlib (Debian's python3-matplotlib): the plots are not drawn")
        with tempfile.TemporaryDirectory() as directory:
            for draw, name in ((plot.plot, "leaf.png"), (plot.variants_plot, "variants.png")):
                path = os.path.join(directory, name)
                draw(self.runs, path)
                with open(path, "rb") as f:
                    self.assertEqual(f.read(8), b"\x89PNG\r\n\x1a\n")


class InstructionsTest(unittest.TestCase):
    DIR = os.path.join(FIXTURES, "instructions")

    def test_report(self):
        text = run_script("studies/instructions/instructions.py", "--program", "x64=x64", "--json-dir", "none",
                          cwd=self.DIR)
        self.assertEqual(text, expected("instructions.md"))
        # 100 instructions of one order-5 call, 5 leaves; the fixture puts
        # 10 on call lines, 20 copy, 30 heap, 10 accumulation, 30 leaf.
        row = table_rows(text, r"Asm")["Asm"]
        self.assertEqual(row[:8], ["5", "20.0", "4.0", "6.0", "2.0", "6.0", "2.0", "0.0"])

    def test_markers_alone_classify(self):
        with open(os.path.join(self.DIR, "kernels", "asmDeterminant-x64.asm"), encoding="utf-8") as f:
            text = f.read().splitlines()
        marker = instructions.Marked.MARKER

        def code(lines):
            # The code lines (what is left of a line before its comment)
            # with the category the markers give each.
            spans = {c: instructions.Marked(c).lines(lines) for c in ("copy", "heap", "accumulation")}
            out = []
            for number, line in enumerate(lines, 1):
                if line.split(";")[0].strip():
                    out.append((line.split(";")[0].strip(),
                                next((c for c, s in spans.items() if number in s), None)))
            return out

        classified = code(text)
        self.assertIn(("mov     edx, [r8]", "copy"), classified)
        self.assertIn(("call    PLT(HeapAlloc)", "heap"), classified)
        # Every other comment removed, or reworded: the same.
        stripped = [line if marker.match(line) else line.split(";")[0].rstrip() for line in text]
        stripped = [line for line in stripped if line.strip()]
        self.assertEqual(code(stripped), classified)
        reworded = [line if marker.match(line) else line.replace("; ", "; Rows 1..n-1 without column; sum := ")
                    for line in text]
        self.assertEqual(code(reworded), classified)

    def test_sources_named_as_the_build_names_them(self):
        # The C++ compiler's debug information names the tree as /source/:
        # such a file is read from the tree, and its lines classified as the
        # same file by its own path.
        source = os.path.join(self.DIR, "kernels", "asmDeterminant-x64.asm")
        with open(source, encoding="utf-8") as f:
            copy_line = next(number for number, line in enumerate(f, 1) if line.split(";")[0].strip() == "mov     edx, [r8]")
        for path in (source, "/source/kernels/asmDeterminant-x64.asm"):
            with self.subTest(path=path):
                sources = instructions.Sources(tree=self.DIR)
                self.assertEqual(sources.category(path, copy_line), "copy")
                self.assertEqual(sources.unreadable, set())

    def test_malformed_markers_are_refused(self):
        for lines in (["; @count copy", "nop"],  # never closed
                      ["; @count end"],  # closes nothing
                      ["; @count copy", "; @count heap", "; @count end"],  # nested
                      ["; @count copies", "; @count end"]):  # no such category
            with self.assertRaises(ValueError, msg=lines):
                instructions.Marked("copy").lines(lines)


class OffsetsTest(unittest.TestCase):
    def test_report(self):
        text = run_script("studies/offsets/offsets.py", os.path.join(FIXTURES, "offsets", "x64"))
        self.assertEqual(text, expected("offsets.md"))
        # Asm/8 with loops at 32 bytes: 20 and 18 at offset 0 (the faster
        # round counts), 24 at offset 8; unaligned 19 at 0 and 16 at 8.
        self.assertIn("| loops at 32 bytes | Asm | 8 | 18.0 (0) | 24.0 (8) | 33.3 % |", text)
        self.assertIn("| loops unaligned | Asm | 8 | 16.0 (8) | 19.0 (0) | 18.8 % |", text)
        self.assertIn("| loops at 32 bytes | Asm | 8 | 18.0 | 16.0 (8) | +12.5 % |", text)


if __name__ == "__main__":
    unittest.main()
