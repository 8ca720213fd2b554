#!/usr/bin/env python3
"""The layers' rules that the compiler cannot check, over the libraries of a
build tree, as tests/layers.cmake describes them in a manifest (JSON): each
library's files, its public and internal headers (named from the project
root), the libraries it links, directly or not, and its archive.

- an include is named from the project root: one relative to the including
  file's folder ("../x/y.h", "./y.h") is refused, since the compiler finds it
  whatever the library links;
- a bare name ("y.h") found in the including file's folder must be a file of
  the same library: two libraries share a folder (mainUnit/);
- a file of the tree that a library's file includes belongs to that library
  or to one it links, and is not another library's internal header; a file of
  no library (tests/, bench/) is never included;
- every symbol a library's archive leaves undefined that another library of
  the manifest defines is defined by one it links: a call into a layer that
  it does not link would otherwise be resolved at the final link alone.

  layers.py <manifest.json>

Prints one line per fault and exits 1 if there is any.
"""
import json
import os
import re
import subprocess
import sys

CXX_INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
NASM_INCLUDE = re.compile(r'^\s*%\s*include\s+"([^"]+)"', re.IGNORECASE)
SCANNED = (".h", ".cpp", ".asm", ".inc")
# nm's types of a symbol an archive leaves undefined, and of one it defines
# (weak references, "w" and "v", bind to nothing if absent).
UNDEFINED = {"U"}
NOT_DEFINED = {"U", "w", "v"}


def includes(path):
    """(line number, name) of each quoted include of a C++ or NASM file."""
    pattern = NASM_INCLUDE if path.endswith((".asm", ".inc")) else CXX_INCLUDE
    with open(path, encoding="utf-8", errors="replace") as source:
        for number, line in enumerate(source, 1):
            match = pattern.match(line)
            if match:
                yield number, match.group(1)


def nm_symbols(nm, archive):
    """(defined, undefined) external symbols of an archive, as nm lists them."""
    defined, undefined = set(), set()
    listing = subprocess.run([nm, "-P", "-g", archive], check=True, capture_output=True, text=True).stdout
    for line in listing.splitlines():
        fields = line.split()
        if len(fields) < 2 or len(fields[1]) != 1:
            continue  # an archive member's heading
        name, kind = fields[0], fields[1]
        if kind in UNDEFINED:
            undefined.add(name)
        elif kind not in NOT_DEFINED:
            defined.add(name)
    return defined, undefined


def readable(symbol):
    """The symbol and, where c++filt knows it, its C++ name."""
    try:
        plain = subprocess.run(["c++filt", symbol], capture_output=True, text=True).stdout.strip()
    except OSError:
        return symbol
    return symbol if plain in ("", symbol) else f"{plain} ({symbol})"


def faults(manifest, symbols):
    """The faults of the manifest's libraries, one line each; symbols(library)
    gives a library's (defined, undefined) symbols."""
    root = manifest["root"]
    libraries = manifest["libraries"]

    def relative(path):
        return os.path.relpath(path, root).replace(os.sep, "/")

    owner, internal = {}, {}
    for library in libraries:
        for path in library["files"]:
            owner[relative(path)] = library["name"]
        for name in library["headers"] + library["internal"]:
            owner[name] = library["name"]
        for name in library["internal"]:
            internal[name] = library["name"]
    links = {library["name"]: set(library["links"]) | {library["name"]} for library in libraries}

    found = []
    for library in libraries:
        name = library["name"]
        files = set(library["files"]) | {os.path.join(root, header) for header in library["headers"] + library["internal"]}
        for path in sorted(files):
            if not path.endswith(SCANNED) or not os.path.isfile(path):
                continue
            for number, included in includes(path):
                where = f"{relative(path)}:{number}"
                parts = included.split("/")
                if ".." in parts or parts[0] == "." or included.startswith("/"):
                    found.append(f'{where}: includes "{included}" by a path of its own; name it from the project '
                                 f"root, as {name}'s include directories do")
                    continue
                if len(parts) == 1:
                    beside = os.path.join(os.path.dirname(path), included)
                    if not os.path.isfile(beside):
                        continue  # a generated file, found on the include path
                    holder = owner.get(relative(beside))
                    if holder != name:
                        found.append(f'{where}: includes "{included}" from its own folder, a file of '
                                     f"{holder or 'no library'}, not of {name}")
                    continue
                if not os.path.isfile(os.path.join(root, included)):
                    continue  # not a file of the tree: a system, Qt or generated header
                holder = owner.get(included)
                if holder is None:
                    found.append(f"{where}: includes {included}, which no library of the layers holds")
                elif holder != name and included in internal:
                    found.append(f"{where}: includes {included}, internal to {holder}")
                elif holder not in links[name]:
                    found.append(f"{where}: includes {included} of {holder}, which {name} does not link")

    defined, undefined = {}, {}
    for library in libraries:
        defined[library["name"]], undefined[library["name"]] = symbols(library)
    definers = {}
    for name, symbols_defined in defined.items():
        for symbol in symbols_defined:
            definers.setdefault(symbol, set()).add(name)
    for name in sorted(undefined):
        for symbol in sorted(undefined[name] - defined[name]):
            holders = definers.get(symbol, set())
            if holders and not holders & links[name]:
                found.append(f"{name} uses {readable(symbol)}, defined by {', '.join(sorted(holders))}, "
                             f"which {name} does not link")
    return found


def main(argv):
    if len(argv) != 2:
        print("usage: layers.py <manifest.json>", file=sys.stderr)
        return 2
    with open(argv[1], encoding="utf-8") as file:
        manifest = json.load(file)
    found = faults(manifest, lambda library: nm_symbols(manifest["nm"], library["archive"]))
    for fault in found:
        print(fault)
    count = len(manifest["libraries"])
    print(f"{count} libraries, {len(found)} fault{'' if len(found) == 1 else 's'}" if found
          else f"{count} libraries keep their layers")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
