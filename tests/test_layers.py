#!/usr/bin/env python3
"""layers.py on a small tree of its own: three layers (low; mid and side on
it; top on mid), two libraries in one folder (pair/: one and other), and an
internal header of low's. The tree as written keeps its layers; each case
adds one line, or one symbol, that breaks a rule, and must be reported with
the file and line, or the symbol, that breaks it."""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import layers  # noqa: E402

FILES = {
    "low/low.h": "#pragma once\n",
    "low/hooks.h": "#pragma once\n",
    "low/low.cpp": '#include "low/low.h"\n#include "low/hooks.h"\n',
    "low/frames.inc": "; frames\n",
    "mid/mid.h": '#pragma once\n#include "low/low.h"\n',
    "mid/mid.cpp": '#include "mid/mid.h"\n#include <vector>\n#include "ui_mid.h"\n',
    "mid/mid.asm": '%include "low/frames.inc"\n',
    "side/side.h": "#pragma once\n",
    "top/top.h": '#pragma once\n#include "mid/mid.h"\n',
    "top/top.cpp": '#include "top/top.h"\n#include "low/low.h"\n',
    "pair/one.h": "#pragma once\n",
    "pair/one.cpp": '#include "one.h"\n',
    "pair/other.h": "#pragma once\n",
    "tests/helper.h": "#pragma once\n",
}

# name, sources, public headers, internal headers, links (closure), defined, undefined
LIBRARIES = [
    ("low", ["low/low.cpp"], ["low/low.h", "low/frames.inc"], ["low/hooks.h"], [], {"_Z3lowv"}, set()),
    ("mid", ["mid/mid.cpp", "mid/mid.asm"], ["mid/mid.h"], [], ["low"], {"_Z3midv"}, {"_Z3lowv", "_ZN2Qt4textEv"}),
    ("side", [], ["side/side.h"], [], ["low"], set(), set()),
    ("top", ["top/top.cpp"], ["top/top.h"], [], ["mid", "low"], set(), {"_Z3midv", "_Z3lowv"}),
    ("one", ["pair/one.cpp"], ["pair/one.h"], [], [], set(), set()),
    ("other", [], ["pair/other.h"], [], [], set(), set()),
]

# name, file and the line added to it (or None), library and the symbol it
# leaves undefined (or None), the fault expected (None: none at all)
CASES = [
    ("kept", None, None, None),
    ("header-only include of a layer not linked", ("low/low.h", '#include "side/side.h"'), None,
     "low/low.h:2: includes side/side.h of side, which low does not link"),
    ("header to header across layers", ("side/side.h", '#include "top/top.h"'), None,
     "side/side.h:2: includes top/top.h of top, which side does not link"),
    ("source includes a layer above", ("mid/mid.cpp", '#include "top/top.h"'), None,
     "mid/mid.cpp:4: includes top/top.h of top, which mid does not link"),
    ("relative include", ("low/low.cpp", '#include "../top/top.h"'), None,
     'low/low.cpp:3: includes "../top/top.h" by a path of its own'),
    ("relative include in the same folder", ("top/top.cpp", '#include "./top.h"'), None,
     'top/top.cpp:3: includes "./top.h" by a path of its own'),
    ("same folder, another library", ("pair/one.cpp", '#include "other.h"'), None,
     'pair/one.cpp:2: includes "other.h" from its own folder, a file of other, not of one'),
    ("internal header of a linked layer", ("top/top.cpp", '#include "low/hooks.h"'), None,
     "top/top.cpp:3: includes low/hooks.h, internal to low"),
    ("file of no library", ("mid/mid.cpp", '#include "tests/helper.h"'), None,
     "mid/mid.cpp:4: includes tests/helper.h, which no library of the layers holds"),
    ("NASM include of a layer not linked", ("low/frames.inc", '%include "mid/mid.asm"'), None,
     "low/frames.inc:2: includes mid/mid.asm of mid, which low does not link"),
    ("call into a layer not linked", None, ("low", "_Z3midv"),
     "low uses mid() (_Z3midv), defined by mid, which low does not link"),
    ("call beside, into a layer not linked", None, ("side", "_Z3midv"),
     "side uses mid() (_Z3midv), defined by mid, which side does not link"),
]


class Layers(unittest.TestCase):
    def test_cases(self):
        for name, line, symbol, expected in CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as root:
                for path, text in FILES.items():
                    os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
                    with open(os.path.join(root, path), "w") as file:
                        file.write(text + (line[1] + "\n" if line and line[0] == path else ""))
                libraries, symbols = [], {}
                for library, sources, headers, internal, links, defined, undefined in LIBRARIES:
                    undefined = set(undefined) | ({symbol[1]} if symbol and symbol[0] == library else set())
                    libraries.append({"name": library, "files": [os.path.join(root, s) for s in sources],
                                      "headers": headers, "internal": internal, "links": links})
                    symbols[library] = (defined, undefined)
                found = layers.faults({"root": root, "libraries": libraries}, lambda lib: symbols[lib["name"]])
                if expected is None:
                    self.assertEqual(found, [])
                else:
                    self.assertEqual(len(found), 1, found)
                    self.assertTrue(found[0].startswith(expected), found[0])


if __name__ == "__main__":
    unittest.main()
