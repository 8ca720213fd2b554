"""Instructions per order-4 leaf from callgrind, split by what they do.

bench/studies/instructions/instructions.sh runs zelvik-one-call under callgrind once per routine
and order and calls this with each program's output directory:

    instructions.py --program x64=DIR [--program x86=DIR] [--json-dir build/bench] [--out FILE]

DIR holds <Routine>-<n>.out (callgrind, --dump-instr=yes --compress-pos=no),
<Routine>-<n>.txt (the driver's line: routine, order, determinant, bits),
code-check.txt (how the -g build's kernels compare with the release build's),
routines.txt (per line a file name's <Routine> and the routine it is, e.g.
"Compiled.clang16-O3 Compiled[clang16-O3]", in the driver's order; without it
the files are Compiled, Asm and Floor's) and, optionally, not-counted.txt
(the routines the driver has on this CPU but not under valgrind's, one a
line). Writes a Markdown report to FILE and stdout; the ns per leaf beside
the counts are the medians of DIR's program in JSON_DIR/zelvik-<program>.json
when that file exists.

The compiled kernel's variants, Compiled[<variant>], are its source built by
other compilers and flags: they are classified by the same rules as the
shipped Compiled and reported beside it, after the three routines.

Every instruction is classified by the source line it was compiled from,
through RULES below; what no rule covers is "other", which stays near 0
while the rules match the sources.
"""

import argparse
import fnmatch
import math
import os
import re
import subprocess
import sys
from collections import defaultdict

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))  # bench/results.py
from pages import heading  # noqa: E402
from results import ROUTINES, Results, variant_build, variant_of  # noqa: E402

CATEGORIES = ("copy", "leaf", "call", "heap", "accumulation")
CATEGORY_MEANING = {
    "copy": "building the minors",
    "leaf": "the order-4 form",
    "call": "entry and exit of each call: prologue, dispatch on the order, the column loop, "
    "the call itself, epilogue",
    "heap": "GetProcessHeap, HeapAlloc and HeapFree with all they run, and the kernel's lines that call them",
    "accumulation": "the sum and sign updates",
    "other": "what no rule covers",
}
# Not categories: how a line's instructions are classified elsewhere.
CALLER = "caller"  # code called as a routine of its own: the category of the line calling it
EXPANSION = "expansion"  # an assembly macro's body: the category of the line it is expanded at
# Line 0 of a file with line information: code the compiler ties to no line
# (clang's spills, reloads, loop set-up and jumps between blocks). It takes
# the category of the next instruction that has one, as an expansion does.
NO_LINE = "no line"
# callgrind's file name for code without line information.
NO_LINE_INFO = "???"
# The name the build gives the source folder in what it compiles
# (-ffile-prefix-map in CMakeLists.txt), so that its debug information names
# /source/<file> wherever the tree lies; read here from the tree itself.
BUILD_SOURCE_NAME = "/source/"
TREE = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", ".."))
INLINED = "inlined"  # a header function inlined into project code (intrinsics): the line it was inlined at


# --- spans of source lines -------------------------------------------------
# Each returns the set of 1-based line numbers it covers in the file's lines.

class Whole:
    """Every line of the file."""

    def lines(self, text):
        return set(range(1, len(text) + 1))


class Lines:
    """From the first line matching `start` to the line before the next one
    matching `end` (to the end of the file when end is None)."""

    def __init__(self, start, end):
        self.start, self.end = re.compile(start), re.compile(end) if end else None

    def lines(self, text):
        for i, line in enumerate(text):
            if self.start.search(line):
                stop = len(text)
                if self.end:
                    stop = next((j for j in range(i + 1, len(text)) if self.end.search(text[j])), len(text))
                return set(range(i + 1, stop + 1))
        return set()


class Match:
    """Every line matching."""

    def __init__(self, pattern):
        self.pattern = re.compile(pattern)

    def lines(self, text):
        return {i + 1 for i, line in enumerate(text) if self.pattern.search(line)}


class Marked:
    """The lines between each marker comment "@count <category>" and the
    next "@count end" (";" or "//" comments on lines of their own), the
    markers a source declares in its header comment. Only these comments
    classify: any other comment may change freely."""

    MARKER = re.compile(r"^\s*(?:;|//)\s*@count\s+(\S+)\s*$")

    def __init__(self, category):
        self.category = category

    def lines(self, text):
        covered, open_at, open_category = set(), None, None
        for i, line in enumerate(text):
            marker = self.MARKER.match(line)
            if not marker:
                continue
            name = marker.group(1)
            if name == "end":
                if open_at is None:
                    raise ValueError(f"line {i + 1}: '@count end' without an '@count <category>' before it")
                if open_category == self.category:
                    covered |= set(range(open_at + 2, i + 1))
                open_at = None
            elif name not in CATEGORIES:
                raise ValueError(f"line {i + 1}: '@count {name}' is no category of {', '.join(CATEGORIES)}")
            elif open_at is not None:
                raise ValueError(f"line {i + 1}: '@count {name}' inside the '@count {open_category}' "
                                 f"of line {open_at + 1}")
            else:
                open_at, open_category = i, name
        if open_at is not None:
            raise ValueError(f"line {open_at + 1}: '@count {open_category}' without its '@count end'")
        return covered


class Spans:
    """Each line matching `head` and the lines after it up to `_end`'s."""

    def __init__(self, head):
        self.head = re.compile(head)

    def lines(self, text):
        covered = set()
        for i, line in enumerate(text):
            if self.head.search(line):
                covered |= set(range(i + 1, self._end(text, i) + 2))
        return covered


class Body(Spans):
    """C++: each line matching `head` with the block or statement it starts,
    to its closing brace or, when a ';' comes first outside parentheses, to
    that ';'."""

    @staticmethod
    def _end(text, first):
        parens = braces = 0
        for j in range(first, len(text)):
            for ch in text[j].split("//")[0]:
                if ch == "(":
                    parens += 1
                elif ch == ")":
                    parens -= 1
                elif ch == "{":
                    braces += 1
                elif ch == "}":
                    braces -= 1
                    if braces == 0:
                        return j
                elif ch == ";" and parens == 0 and braces == 0:
                    return j
        return len(text) - 1


class Defines(Body):
    """C++: the definitions of the functions or classes named (regular
    expressions), each from its head to its closing brace. A definition's
    head starts in column 0, as every one in the project's sources; calls
    are indented."""

    def __init__(self, *names):
        super().__init__(r"^(?=[A-Za-z_\[]).*?\b(?:" + "|".join(names) + r")\b(?:<[^;]*>)?\s*[({]")


# --- the classification -----------------------------------------------------
# (category, source file, span): a line takes the category of the first rule
# whose file pattern matches the end of its path and whose span holds it.
# Spans are found by labels, function heads and, in the kernels, the marker
# comments their headers declare (Marked), never by other comment text, so
# they follow the sources when lines move or comments change.
CPP_KERNEL = "mainUnit/calcDeterminant.cpp"
ASM_KERNEL = "kernels/asmDeterminant-*.asm"
FLOOR = "bench/floorDeterminant.cpp"
RULES = (
    # zelvik-one-call's measured function: the entry and exit of the outermost
    # call, with the order widened for the SSE routine as the window does it.
    ("call", "bench/studies/instructions/oneCall.cpp", Whole()),
    ("call", "kernels/asmDeterminant.h", Defines("AsmCount")),
    # The platform heap, fast and slow paths.
    ("heap", "platform/heap.cpp", Whole()),
    ("heap", "platform/heapFastPaths-*.asm", Whole()),
    # Code without line information (the compiler's pc thunks, PLT entries).
    (CALLER, NO_LINE_INFO, Whole()),
    # The compiler's and the C++ library's headers.
    (INLINED, "/usr/*", Whole()),
    # The 32-bit assembly's pc thunk is a routine of its own; the other
    # macros of the .inc files are instructions of the line that expands them.
    (CALLER, "platform/asm/frames.inc", Lines(r"^%macro PC_THUNK\b", r"^%endmacro")),
    (EXPANSION, "kernels/*.inc", Whole()),
    (EXPANSION, "platform/asm/*.inc", Whole()),

    # The compiled kernel: the spans its marker comments declare, the rest of
    # CalcDeterminant's definition.
    ("leaf", CPP_KERNEL, Marked("leaf")),
    ("copy", CPP_KERNEL, Marked("copy")),
    ("accumulation", CPP_KERNEL, Marked("accumulation")),
    ("heap", CPP_KERNEL, Marked("heap")),
    ("call", CPP_KERNEL, Body(r"^float compiledKernel::CalcDeterminant\(")),

    # The SSE routine: the fixed forms from the label .order4 on, the
    # expansion's spans its marker comments declare, the rest of both
    # routines from the first ROUTINE line on.
    ("leaf", ASM_KERNEL, Lines(r"^\.order4:", None)),
    ("copy", ASM_KERNEL, Marked("copy")),
    ("accumulation", ASM_KERNEL, Marked("accumulation")),
    ("heap", ASM_KERNEL, Marked("heap")),
    ("call", ASM_KERNEL, Lines(r"^\s*ROUTINE AsmDeterminant\b", r"^\.order4:")),

    # The floor: its order-4 form; the minors' rows loaded, cut and stored,
    # and each leaf's input picked from the order-6 level's rows.
    ("leaf", FLOOR, Defines("Select", "Order4Lanes", "LaneTwo", "Order4LanesFrom", "Order4", "Order3", "Order2")),
    ("copy", FLOOR, Defines("LoadRow", "StoreRow", "MinorVector", "MinorRow", "LoadWindow6", "LoadWindow5",
                            "struct Order6Minor", "Pick", "Leaf", "InMemory")),
    ("copy", FLOOR, Body(r"^\s+for \(int (row|r) = ")),
    ("accumulation", FLOOR, Defines("struct RowZeroSum", "struct LaneTwoSum", "SignedRowZero", "InLaneTwo")),
    ("accumulation", FLOOR, Match(r"\b(RowZeroSum|LaneTwoSum) \w+;|\b(row0|sum|minorSum)\.Add\(")),
    ("heap", FLOOR, Defines("class MinorBlock")),
    ("heap", FLOOR, Match(r"\bMinorBlock<.*> \w+;")),
    ("call", FLOOR, Defines("Level5Columns", "Level5", "Minor6", "Level6Columns", "Level6", "Order6", "Column",
                            "Columns", "Level", "Determinant", r"FloorDeterminant\w*")),
)


class Sources:
    """The rules' spans in each source file, found once per file."""

    def __init__(self, tree=TREE):
        self._tree = tree  # where the build's /source/ lies
        self._spans = {}
        self.missing = set()  # (rule index, file) whose span was empty: the rule no longer matches
        self.unreadable = set()
        self.newer = set()  # sources changed after the program was linked: the lines may not be its own

    def _readable_path(self, path):
        # NASM's DWARF names a file as its directory and its full path, e.g.
        # /src/kernels///src/kernels/x.asm; the C++ compiler's, as
        # /source/<file> (BUILD_SOURCE_NAME).
        if os.path.exists(path):
            return path
        tail = path[path.rfind("//") + 1:] if "//" in path else path
        if os.path.exists(tail):
            return tail
        if tail.startswith(BUILD_SOURCE_NAME):
            in_tree = os.path.join(self._tree, tail[len(BUILD_SOURCE_NAME):])
            return in_tree if os.path.exists(in_tree) else None
        return None

    def spans(self, path):
        if path not in self._spans:
            rules = [(i, rule) for i, rule in enumerate(RULES) if self._file_matches(path, rule[1])]
            text = None
            if path == NO_LINE_INFO:
                text = [""]  # one line, which every instruction without a line is put on
            elif rules:
                readable = self._readable_path(path)
                if readable is None:
                    self.unreadable.add(path)
                else:
                    with open(readable, encoding="utf-8", errors="replace") as f:
                        text = f.read().splitlines()
            spans = []
            for i, (category, _, span) in rules:
                covered = span.lines(text) if text is not None else set()
                if not covered:
                    self.missing.add((i, path))
                spans.append((category, covered))
            self._spans[path] = spans
        return self._spans[path]

    @staticmethod
    def _file_matches(path, pattern):
        if pattern == NO_LINE_INFO:
            return path == pattern
        return fnmatch.fnmatch(path, pattern if pattern.startswith("/") else "*/" + pattern)

    def check_age(self, path, program):
        readable = self._readable_path(path) if path != NO_LINE_INFO else None
        if readable and os.path.exists(program) and os.path.getmtime(readable) > os.path.getmtime(program):
            self.newer.add(readable)

    def category(self, path, line):
        if path == NO_LINE_INFO:
            line = 1
        for category, covered in self.spans(path):
            if line in covered:
                return category
        return None


# --- callgrind's output ----------------------------------------------------

class Profile:
    """One callgrind output with instruction positions: the self cost of
    each (object, function, address, file, line) and the inclusive cost of
    each call arc."""

    def __init__(self, path):
        self.version = ""
        self.total = 0
        self.self_costs = defaultdict(int)  # (ob, fn, address, file, line) -> instructions
        self.arcs = defaultdict(int)  # (ob, fn, address, file, line, callee fn) -> instructions
        names = {"ob": {}, "fl": {}, "fn": {}}
        kind_of = {"ob": "ob", "cob": "ob", "fl": "fl", "fi": "fl", "fe": "fl", "cfi": "fl", "cfl": "fl",
                   "fn": "fn", "cfn": "fn"}
        ob = fl = fi = fn = cfn = None
        pending_call = False
        address = line = 0
        with open(path, encoding="utf-8", errors="replace") as f:
            for raw in f:
                text = raw.rstrip("\n")
                if not text or text.startswith("#"):
                    continue
                key, sep, value = text.partition("=")
                if sep and key in kind_of:
                    name = self._name(names[kind_of[key]], value)
                    if key == "ob":
                        ob = name
                    elif key == "fl":
                        fl = fi = name
                    elif key in ("fi", "fe"):
                        fi = name
                    elif key == "fn":
                        fn, fi = re.sub(r"'\d+$", "", name), fl
                    elif key == "cfn":
                        cfn = re.sub(r"'\d+$", "", name)
                    continue
                if key == "calls" and sep:
                    pending_call = True
                    continue
                if sep and key in ("jump", "jcnd"):
                    continue
                if text.startswith(("creator:", "summary:", "totals:", "events:", "positions:", "version:",
                                    "cmd:", "pid:", "part:", "desc:", "thread:", "ob:", "fl:")):
                    if text.startswith("creator:"):
                        self.version = text.split(":", 1)[1].strip()
                    elif text.startswith("summary:"):
                        self.total += int(text.split()[1])
                    elif text.startswith("positions:") and text.split()[1:] != ["instr", "line"]:
                        raise ValueError(f"{path}: callgrind positions must be 'instr line' (--dump-instr=yes)")
                    continue
                fields = text.split()
                address = self._position(fields[0], address, 16)
                line = self._position(fields[1], line, 10)
                cost = int(fields[2]) if len(fields) > 2 else 0
                if pending_call:
                    self.arcs[(ob, fn, address, fi, line, cfn)] += cost
                    pending_call = False
                else:
                    self.self_costs[(ob, fn, address, fi, line)] += cost
        if sum(self.self_costs.values()) != self.total:
            raise ValueError(f"{path}: the self costs add up to {sum(self.self_costs.values())}, "
                             f"the summary says {self.total}")

    @staticmethod
    def _name(table, value):
        # "(id) name" defines an id, "(id)" refers to it, a plain name is itself.
        match = re.match(r"\((\d+)\)(?: (.*))?$", value)
        if not match:
            return value
        if match.group(2) is not None:
            table[match.group(1)] = match.group(2)
        return table[match.group(1)]

    @staticmethod
    def _position(field, last, base):
        if field == "*":
            return last
        if field[0] in "+-":
            return last + int(field, base)
        return int(field, base)


def inline_sites(ob, addresses):
    """{address: [(file, line)...]}: the inline chain of each address in the
    object, innermost first, from its debug information (addr2line -i)."""
    chains = {}
    addresses = sorted(addresses)
    for start in range(0, len(addresses), 2000):
        batch = addresses[start:start + 2000]
        output = subprocess.run(["addr2line", "-i", "-a", "-e", ob] + [hex(a) for a in batch],
                                check=True, capture_output=True, text=True).stdout
        current = None
        for text in output.splitlines():
            if re.match(r"^0x[0-9a-f]+$", text):
                current = int(text, 16)
                chains[current] = []
            else:
                match = re.match(r"^(.*):(\d+)", text)
                if match and current is not None:
                    chains[current].append((match.group(1), int(match.group(2))))
    return chains


def classify(profile, sources):
    """{category: instructions} for one profile, with "other" for the rest,
    {(file, line, fn): instructions} of what no rule covers, and the
    instructions on line 0."""
    by_address = {}
    positions = {}
    for ob, fn, address, path, line in list(profile.self_costs) + [key[:5] for key in profile.arcs]:
        by_address[(ob, address)] = NO_LINE if line == 0 and path != NO_LINE_INFO else sources.category(path, line)
        positions[(ob, address)] = (path, line)
    lineless = sum(cost for key, cost in profile.self_costs.items() if by_address[(key[0], key[2])] == NO_LINE)
    for ob, path in {(key[0], key[3]) for key in profile.self_costs}:
        sources.check_age(path, ob)
    # A header function inlined into project code counts where it was
    # inlined: the innermost frame of its inline chain that is not a header.
    inlined = defaultdict(list)
    for (ob, address), category in by_address.items():
        if category == INLINED:
            inlined[ob].append(address)
    for ob, addresses in inlined.items():
        chains = inline_sites(ob, addresses)
        for address in addresses:
            category = None
            for path, line in chains.get(address, []):
                category = sources.category(path, line)
                if category != INLINED:
                    positions[(ob, address)] = (path, line)
                    break
            by_address[(ob, address)] = category if category != INLINED else None
    # An expanded macro's instructions, and those on line 0, take the
    # category of the next instruction (by address, in the same object) that
    # is neither.
    ordered = defaultdict(list)
    for ob, address in sorted(by_address):
        ordered[ob].append(address)
    resolved = {}
    for ob, addresses in ordered.items():
        following = None
        for address in reversed(addresses):
            category = by_address[(ob, address)]
            if category in (EXPANSION, NO_LINE):
                category = following
            else:
                following = category
            resolved[(ob, address)] = category

    totals = defaultdict(int)
    unclassified = defaultdict(int)
    # Functions whose instructions take their caller's category.
    carried = defaultdict(int)  # fn -> its own instructions, to be handed to its callers
    for (ob, fn, address, path, line), cost in profile.self_costs.items():
        category = resolved[(ob, address)]
        if category == CALLER:
            carried[fn] += cost
        elif category in CATEGORIES:
            totals[category] += cost
        else:
            unclassified[(*positions[(ob, address)], fn)] += cost

    # Each caller of such a function takes a share of its instructions in
    # proportion to the cost of its calls (a thunk or PLT entry costs the same
    # per call); a caller of the same kind passes its share on.
    callers = defaultdict(list)  # callee -> [(category of the calling line, caller, file, line, cost)]
    for (ob, fn, address, path, line, callee), cost in profile.arcs.items():
        if callee in carried:
            callers[callee].append((resolved[(ob, address)], fn, path, line, cost))

    def hand_on(fn, amount, depth=0):
        arcs = callers.get(fn, [])
        weight = sum(arc[4] for arc in arcs)
        if not arcs or weight == 0 or depth > 16:
            unclassified[("(no caller)", 0, fn)] += amount
            return
        for category, caller, path, line, cost in arcs:
            share = amount * cost / weight
            if category == CALLER:
                hand_on(caller, share, depth + 1)
            elif category in CATEGORIES:
                totals[category] += share
            else:
                unclassified[(path, line, caller)] += share

    for fn, amount in carried.items():
        hand_on(fn, amount)
    totals["other"] = profile.total - sum(totals[c] for c in CATEGORIES)
    return totals, unclassified, lineless


# --- the report --------------------------------------------------------------

PROGRAM_TITLES = {"x64": "x86-64 (zelvik-x64)", "x86": "32-bit x86 (zelvik-x86)"}


def leaves(n):
    return math.factorial(n) / 24 if n >= 4 else 0


def read_routines(directory):
    """[(file name, routine)] of the directory's runs, in the driver's order:
    routines.txt's lines, or the three routines under their own names."""
    path = os.path.join(directory, "routines.txt")
    if not os.path.exists(path):
        return [(routine, routine) for routine in ROUTINES]
    with open(path, encoding="utf-8") as f:
        return [tuple(line.split()) for line in f if len(line.split()) == 2]


def read_program(directory, sources, notes, program):
    """{(routine, n): (totals, unclassified, instructions on line 0)},
    {(routine, n): bits}, the routines in the driver's order, callgrind's
    name."""
    rows, bits, version = {}, {}, ""
    routines = read_routines(directory)
    routine_of = dict(routines)
    for name in sorted(os.listdir(directory)):
        match = re.match(r"^(.+)-(\d+)\.out$", name)
        if not match or match.group(1) not in routine_of:
            continue
        routine = routine_of[match.group(1)]
        key = (routine, int(match.group(2)))
        profile = Profile(os.path.join(directory, name))
        version = profile.version
        rows[key] = classify(profile, sources)
        output = os.path.join(directory, name[:-4] + ".txt")
        if os.path.exists(output):
            with open(output, encoding="utf-8") as f:
                fields = f.read().split()
            bits[key] = fields[3] if len(fields) == 4 else "?"
            if fields[:2] != [routine, match.group(2)]:
                notes.append(f"{program}: {name} is of {routine}/{match.group(2)}, but the driver printed "
                             f"{' '.join(fields[:2]) or 'nothing'}")
    return rows, bits, [routine for _, routine in routines], version


def program_section(program, directory, json_dir, sources, notes):
    rows, bits, routines, version = read_program(directory, sources, notes, program)
    lines = [f"## {PROGRAM_TITLES.get(program, program)}", ""]
    check_path = os.path.join(directory, "code-check.txt")
    if os.path.exists(check_path):
        with open(check_path, encoding="utf-8") as f:
            lines += [f.read().strip(), ""]
    json_path = os.path.join(json_dir, f"zelvik-{program}.json") if json_dir else None
    timing = Results(json_path) if json_path and os.path.exists(json_path) else None
    if timing:
        lines += [f"ns per leaf: the median of `{json_path}` ({timing.date}, {timing.cpu}).", ""]
    else:
        lines += ["ns per leaf: no bench run found" + (f" (`{json_path}`)." if json_path else "."), ""]
    # The variants counted, with their compilers and flags as the bench
    # reports them.
    variants = [routine for routine in routines if variant_of(routine) is not None]
    if variants:
        lines += ["The compiled kernel's variants counted here, `mainUnit/calcDeterminant.cpp` built by other "
                  "compilers and flags:", ""]
        for routine in variants:
            name = variant_of(routine)
            command = timing.variant_command.get(name) if timing else None
            kind, why = timing.variant_state(name) if timing else ("", "")
            state = f"{kind}: {why}" if why else kind
            lines.append(f"- `{routine}`: {variant_build(name)}"
                         + (f"; `{command}`" if command else "")
                         + (f"; in the bench run: {state}" if state and state != "timed" else ""))
        lines.append("")
    not_counted_path = os.path.join(directory, "not-counted.txt")
    if os.path.exists(not_counted_path):
        with open(not_counted_path, encoding="utf-8") as f:
            not_counted = [line.strip() for line in f if line.strip()]
        if not_counted:
            lines += ["Not counted: " + ", ".join(f"`{routine}`" for routine in not_counted) + ", which run on "
                      "this CPU but not on valgrind's (the driver does not offer them there).", ""]
    header = ["routine", "n", "instructions per leaf", *CATEGORIES, "other", "ns per leaf"]
    lines += ["| " + " | ".join(header) + " |", "|" + "---|" * len(header)]
    for routine in [*ROUTINES, *(routine for routine in routines if routine not in ROUTINES)]:
        ns = timing.per_order(routine, "ns_per_leaf") if timing else {}
        for n in sorted(n for r, n in rows if r == routine):
            totals, unclassified, lineless = rows[(routine, n)]
            per = leaves(n)
            if per == 0:
                continue
            cells = [routine, str(n), f"{sum(totals.values()) / per:.1f}"]
            cells += [f"{totals[c] / per:.1f}" for c in CATEGORIES]
            cells.append(f"{totals['other'] / per:.1f}")
            cells.append(f"{ns[n]:.1f}" if n in ns else "–")
            lines.append("| " + " | ".join(cells) + " |")
            for (path, line, fn), cost in sorted(unclassified.items(), key=lambda item: -item[1])[:3]:
                if cost / per >= 0.5:
                    notes.append(f"{program} {routine}/{n}: {cost / per:.1f} per leaf unclassified at "
                                 f"{path}:{line} ({fn})")
        # How much rests on the line-0 approximation, at the highest order.
        counted = [n for r, n in rows if r == routine and leaves(n)]
        if counted:
            n = max(counted)
            lineless = rows[(routine, n)][2] / leaves(n)
            if lineless >= 0.5:
                notes.append(f"{program} {routine}/{n}: {lineless:.1f} per leaf on line 0 (no source line), each "
                             "counted in the category of the next instruction that has a line")
    lines.append("")
    # The floor follows the SSE routine's operations step for step: the
    # same bits, or one of the two programs is not what was counted.
    differ = sorted(n for (r, n) in bits if r == "Asm" and bits.get(("Floor", n)) not in (None, bits[(r, n)]))
    if differ:
        notes.append(f"{program}: Asm and Floor give different bits at orders {differ}")
    # A variant is the shipped kernel's source: its bits are the shipped one's.
    for routine in variants:
        differ = sorted(n for (r, n) in bits
                        if r == routine and bits.get(("Compiled", n)) not in (None, bits[(r, n)]))
        if differ:
            notes.append(f"{program}: {routine} and Compiled give different bits at orders {differ}")
    return lines, version


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--program", action="append", required=True, metavar="NAME=DIR",
                        help="a program (x64, x86) and the directory of its callgrind runs")
    parser.add_argument("--json-dir", default="build/bench", help="where zelvik-<program>.json lie")
    parser.add_argument("--out", help="the Markdown file to write (stdout always)")
    args = parser.parse_args()

    sources = Sources()
    notes = []
    sections, version = [], ""
    for entry in args.program:
        program, _, directory = entry.partition("=")
        section, version = program_section(program, directory, args.json_dir, sources, notes)
        sections += section

    intro = heading("Instructions per order-4 leaf",
                    "`bash bench/run.sh` (a full run; `bash bench/run.sh --instructions` writes the same report to "
                    "build/bench/instructions.md instead) through `bench/studies/instructions/instructions.sh`",
                    "its callgrind runs in build/instructions/ and the bench's JSON in build/bench/")
    intro += [
        "Each figure is the instructions one call of the routine executes "
        "on the bench's GO-run matrix of order n (`zelvik-one-call`, inside its `ZelvikMeasured*` functions "
        f"only), as counted by {version or 'callgrind'} (`valgrind --tool=callgrind`), divided by the "
        "call's n!/24 evaluations of "
        "the order-4 form. For one binary and one input the count is the same on every run, however loaded "
        "the machine; a time on a shared host is not, so these are the figures to compare between builds and "
        "changes, and the median ns per leaf of the last bench run stand beside them for what the "
        "instructions cost. The counts are of a build with debug line information (`-g -gdwarf-4` for C++, "
        "`-g -F dwarf` for NASM), whose code is that of the release build: the line under each program's "
        "heading says how its kernels' code compared.",
        "",
        "The split, by the source line each instruction was compiled from (the rules are the table in "
        "`bench/studies/instructions/instructions.py`):",
        "",
    ]
    intro += [f"- **{c}**: {CATEGORY_MEANING[c]}" for c in (*CATEGORIES, "other")]
    intro.append("")
    if any(line.startswith("| Compiled[") for line in sections):
        intro += ["The rows `Compiled[<variant>]` are the compiled kernel's source, `mainUnit/calcDeterminant.cpp`, "
                  "built by another compiler or with other flags (listed under each program's heading), and split "
                  "by the same rules as `Compiled`.", ""]
    for i, path in sorted(sources.missing):
        notes.append(f"rule {i} ({RULES[i][0]}, {RULES[i][1]}) matches no line of {path}")
    for path in sorted(sources.newer):
        notes.append(f"{path} changed after the program was built: run again for lines that match")
    for path in sorted(sources.unreadable):
        notes.append(f"source not found: {path}")
    report = intro + sections
    if notes:
        report += ["Notes on the classification:", ""] + [f"- {note}" for note in notes] + [""]
    text = "\n".join(report)
    print(text)
    if args.out:
        with open(args.out, "w", encoding="utf-8") as f:
            f.write(text)
    for note in notes:
        print("instructions.py: " + note, file=sys.stderr)


if __name__ == "__main__":
    main()
