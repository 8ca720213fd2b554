#!/usr/bin/python3
"""The third-party code compiled into the Qt files the Windows packages ship.

    qtAttributions.py <qtbase source> <build folder> <notices folder>

Reads every qt_attribution.json of the source (Qt's own record of the code
it takes from others) and keeps the entries whose files were compiled into
the shipped targets of this build: the objects of Core, Gui, Widgets, the
Windows platform plugin, the Vista style plugin, the bundled libraries they
link and the entry point the programs link, with every header each object
included, as ninja's dependency log records them, and the files rcc
compiled into their resources. An entry names its files (Files, relative to
its folder and Path) or, without them, stands for its Path (a file or a
folder) or its whole folder. So what the configure line
turned off (HarfBuzz, libjpeg, markdown, Vulkan, ...) and what is for other
platforms (forkfd, Cocoa, XCB, ...) is not listed, and a Qt update that
brings in new code lists it.

Writes <notices>/third-party.txt (one paragraph an entry: name, version,
licence, copyright, what Qt uses it for, and which compiled file shows it is
in) and each entry's licence text as <notices>/third-party/<Id>.txt.
"""

import json
import os
import re
import subprocess
import sys

# The targets whose code the packages ship, by their object folders.
SHIPPED_OBJECTS = re.compile(
    r"CMakeFiles/(Core|Gui|Widgets|QWindowsIntegrationPlugin|QWindowsVistaStylePlugin|Bundled\w+|"
    r"EntryPointImplementation)\.dir/")

# Data that reaches a shipped file through a file generated from it in the
# tree, not by a file of the entry's own: entry Id -> that file.
GENERATED_FROM = {
    "webgradients": "src/gui/painting/webgradients.cpp",
}


def compiled_inputs(source, build):
    """Every file, relative to the source, that a shipped object was compiled from."""
    deps = subprocess.run(["ninja", "-C", build, "-t", "deps"], check=True, capture_output=True,
                          text=True).stdout
    inputs, generated, shipped = set(), set(), False
    root = os.path.realpath(source) + os.sep
    built = os.path.realpath(build) + os.sep
    for line in deps.splitlines():
        if not line.startswith(" "):
            shipped = bool(SHIPPED_OBJECTS.search(line))
            continue
        if shipped:
            path = os.path.realpath(os.path.join(build, line.strip()))
            if path.startswith(root):
                inputs.add(path[len(root):])
            elif path.startswith(built) and "/.rcc/qrc_" in path:
                generated.add(path[len(built):])
    # A resource's files are the inputs of the rcc step that wrote its source.
    for resource in sorted(generated):
        query = subprocess.run(["ninja", "-C", build, "-t", "query", resource], check=True,
                               capture_output=True, text=True).stdout
        for line in query.splitlines():
            path = os.path.realpath(os.path.join(build, line.strip()))
            if line.startswith("    ") and not line.strip().startswith("|") and path.startswith(root):
                inputs.add(path[len(root):])
    return inputs


def attribution_entries(source):
    for folder, dirs, files in os.walk(source):
        dirs.sort()
        if "qt_attribution.json" not in files:
            continue
        with open(os.path.join(folder, "qt_attribution.json"), encoding="utf-8") as f:
            data = json.loads(f.read(), strict=False)  # some hold raw line breaks
        for entry in data if isinstance(data, list) else [data]:
            yield os.path.relpath(folder, source), entry


def evidence(folder, entry, inputs):
    """The first compiled file that belongs to the entry, or None."""
    if entry.get("Id") in GENERATED_FROM:
        header = GENERATED_FROM[entry["Id"]]
        return header if header in inputs else None
    base = os.path.normpath(os.path.join(folder, entry.get("Path", ".")))
    names = [n for n in re.split(r"[\s,]+", entry.get("Files", "")) if n]
    for path in sorted(inputs):
        if names:
            for name in names:
                wanted = os.path.normpath(os.path.join(base, name))
                if path == wanted or path.startswith(wanted + "/"):
                    return path
        elif path == base or path.startswith(base + "/"):
            return path
    return None


def licence_files(entry):
    files = entry.get("LicenseFiles") or entry.get("LicenseFile") or []
    return [files] if isinstance(files, str) else files


def main(source, build, notices):
    inputs = compiled_inputs(source, build)
    if not inputs:
        sys.exit("qtAttributions.py: ninja's log names no compiled file of the shipped targets")
    os.makedirs(os.path.join(notices, "third-party"), exist_ok=True)
    paragraphs = []
    for folder, entry in attribution_entries(source):
        shown_by = evidence(folder, entry, inputs)
        if shown_by is None:
            continue
        ident = entry["Id"]
        texts = []
        for name in licence_files(entry):
            with open(os.path.join(source, folder, name), encoding="utf-8", errors="replace") as f:
                texts.append(f.read().rstrip() + "\n")
        licence = ("third-party/%s.txt" % ident) if texts else "none (%s)" % entry.get("License", "no licence")
        if texts:
            with open(os.path.join(notices, "third-party", ident + ".txt"), "w", encoding="utf-8") as f:
                f.write("\n".join(texts))
        copyright = " ".join(entry.get("Copyright", "").split())
        paragraphs.append("\n".join(filter(None, [
            ("%s %s" % (entry.get("Name", ident), entry.get("Version", ""))).rstrip(),
            "  licence: %s%s" % (entry.get("License", ""),
                                 " (%s)" % entry["LicenseId"] if entry.get("LicenseId") else ""),
            "  copyright: %s" % copyright if copyright else "",
            "  in Qt: %s" % " ".join(entry.get("QtUsage", "").split()),
            "  compiled from: %s" % shown_by,
            "  licence text: %s" % licence,
        ])))
    with open(os.path.join(notices, "third-party.txt"), "w", encoding="utf-8") as f:
        f.write("\n\n".join(paragraphs) + "\n")


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    main(*sys.argv[1:])
