#!/usr/bin/python3
"""The Windows packages of a build tree: the same bytes every time, from any
folder, and the notices of everything they ship.

    windowsPackages.py [--as-built=<file>,...] [--paths-unchecked=<file>,...]
                       [--import-libraries=<folder>,<dlltool>]
                       <cpack> <CPackConfig.cmake> <program> <version> <epoch file> <folder>...

Makes the zip and the setup program twice, into two folders, and requires:
the same bytes both times; every zip entry dated at the commit (the epoch
that SOURCE_DATE_EPOCH or else the build's <epoch file> gives, as UTC) with a
mode no umask chose and no owner, in the order of their names; in every PE file of the zip the COFF header's time that date and
no time in its export, resource or debug directories (ld's default puts the
link time there); and in no file any of the <folder>s (the source and build
trees, the user's home, the cache of the Qt for Windows), as UTF-8 or as
UTF-16. Between them these are what differs when the same commit is built by
another user in another folder at another time. The --as-built files are
shipped as a Debian package holds them (MinGW's run-time DLLs): the times in
their directories are that build's, the same for everyone. The
--paths-unchecked files are not what a release ships (the bench built with
its studies, which record their compile commands).

With --import-libraries, our own programs' import tables list their DLLs in
the order of the names of the import libraries in <folder> that name them
(as <dlltool> --identify reads them): ld lays a table out in the order of the
libraries' paths, which only one folder for all of them makes the same for
every cache and tree.

And the notices: NOTICES.txt names every DLL the zip holds, and the licence
texts it refers to are there, each with the words that make it that licence
(MIT for Zelvik, the LGPL-3 and the GPL-3 for Qt, the GCC Runtime Library
Exception, the Apache License where zelvik-bench.exe is shipped, zlib's for
the NSIS stub).
"""

import calendar
import os
import re
import struct
import subprocess
import sys
import tempfile
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from windowsImports import pe_imports  # noqa: E402

failures = []


def fail(message):
    failures.append(message)


def epoch_of(path):
    given = os.environ.get("SOURCE_DATE_EPOCH", "")
    if given.isdigit():
        return int(given)
    with open(path, encoding="utf-8") as f:
        found = re.search(r'set\(ZELVIK_COMMIT_TIME "(\d+)"\)', f.read())
    if not found:
        sys.exit("FAIL: %s records no commit date" % path)
    return int(found.group(1))


def make_packages(cpack, config, folder):
    result = subprocess.run([cpack, "--config", config, "-G", "ZIP;NSIS", "-B", folder],
                            capture_output=True, text=True)
    if result.returncode != 0:
        sys.exit("FAIL: cpack failed:\n" + result.stdout + result.stderr)


def pe_layout(data):
    """(COFF header time, directory(index) -> (rva, size), offset(rva) -> file
    offset) of a PE image, or None."""
    if data[:2] != b"MZ":
        return None
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        return None
    sections, coff_time = struct.unpack_from("<HI", data, pe + 6)
    optional_size = struct.unpack_from("<H", data, pe + 20)[0]
    optional = pe + 24
    magic = struct.unpack_from("<H", data, optional)[0]
    directories = optional + (112 if magic == 0x20B else 96)
    table = optional + optional_size

    def directory(index):
        return struct.unpack_from("<II", data, directories + 8 * index)

    def offset(rva):
        for i in range(sections):
            size, address, raw_size, raw = struct.unpack_from("<IIII", data, table + 40 * i + 8)
            if address <= rva < address + max(size, raw_size):
                return raw + rva - address
        return None

    return coff_time, directory, offset


def import_library_names(folder, dlltool):
    """DLL name (in lower case) -> the names of the import libraries in
    folder that import from it."""
    libraries = {}
    for name in sorted(os.listdir(folder)):
        identified = subprocess.run([dlltool, "--identify", os.path.join(folder, name)],
                                    capture_output=True, text=True)
        for dll in identified.stdout.split():
            libraries.setdefault(dll.lower(), set()).add(name)
    return libraries


def check_import_order(file, dlls, libraries):
    """The DLLs in the order of their import libraries' names: for each, a
    library that names it, no earlier in name than the one before's."""
    previous = ""
    for dll in dlls:
        candidates = sorted(n for n in libraries.get(dll.lower(), ()) if n >= previous)
        if not candidates:
            fail("%s: its import table lists %s after a DLL imported through %s, whose name sorts after "
                 "every import library of %s: not in the order of the libraries' names (%s)"
                 % (file, dll, previous, dll, ", ".join(dlls)))
            return
        previous = candidates[0]


def pe_times(data):
    """(COFF header time, {directory name: time}) of a PE image, or None."""
    layout = pe_layout(data)
    if layout is None:
        return None
    coff_time, directory, offset = layout
    times = {}
    for index, name in ((0, "export"), (2, "resource"), (6, "debug")):
        rva, size = directory(index)
        if not size:
            continue
        at = offset(rva)
        if index == 6:  # IMAGE_DEBUG_DIRECTORY entries, 28 bytes each
            for entry in range(size // 28):
                times["debug entry %d" % entry] = struct.unpack_from("<I", data, at + 28 * entry + 4)[0]
        else:  # TimeDateStamp after the Characteristics field
            times[name] = struct.unpack_from("<I", data, at + 4)[0]
    return coff_time, times


# Licence file (under licenses/) -> words it must hold; the Apache licence
# only where the bench is shipped.
LICENCE_WORDS = {
    "Zelvik-MIT.txt": "Permission is hereby granted, free of charge",
    "Qt/LGPL-3.0-only.txt": "GNU LESSER GENERAL PUBLIC LICENSE",
    "GPL-3.0-only.txt": "GNU GENERAL PUBLIC LICENSE",
    "GCC-runtime-copyright.txt": "GCC RUNTIME LIBRARY EXCEPTION",
    "mingw-w64-copyright.txt": "mingw-w64-libraries/winpthreads",
    "NSIS-copyright.txt": "License: Zlib",
    "Google-Benchmark-LICENSE.txt": "Apache License",
}


def check_notices(package, root):
    files = {name[len(root):]: name for name in package.namelist() if not name.endswith("/")}
    if "NOTICES.txt" not in files:
        fail("the zip holds no NOTICES.txt")
        return
    notices = package.read(files["NOTICES.txt"]).decode("utf-8")
    for name in files:
        if name.lower().endswith(".dll"):
            base = os.path.basename(name)
            shown = base if base in notices else re.sub(r"_[a-z0-9]+-1\.dll$", "_*.dll", base)
            if shown not in notices:
                fail("NOTICES.txt does not name %s" % name)
    for licence, words in LICENCE_WORDS.items():
        if licence.startswith("Google") and "zelvik-bench.exe" not in files:
            continue
        path = "licenses/" + licence
        if path not in files:
            fail("the zip holds no %s" % path)
        elif words not in package.read(files[path]).decode("utf-8", "replace"):
            fail("%s does not say \"%s\"" % (path, words))
        if path not in notices.replace("\\", "/"):
            fail("NOTICES.txt does not refer to %s" % path)
    for reference in re.findall(r"licenses\\[^\s,)]+", notices):
        if reference.replace("\\", "/") not in files:
            fail("NOTICES.txt refers to %s, which the zip does not hold" % reference)


def extra_fields(info):
    """The tags of the entry's extra fields."""
    tags, extra = [], info.extra
    while len(extra) >= 4:
        tag, size = struct.unpack_from("<HH", extra)
        tags.append(tag)
        extra = extra[4 + size:]
    return tags


def dos_seconds(date_time):
    """An entry's DOS date and time, read as UTC, in seconds since 1970."""
    return calendar.timegm(date_time + (0, 0, 0))


def main(arguments):
    options = {"--as-built": [], "--paths-unchecked": [], "--import-libraries": []}
    while arguments and arguments[0].split("=")[0] in options:
        name, _, value = arguments.pop(0).partition("=")
        options[name] = [v for v in value.split(",") if v]
    if len(arguments) < 6:
        sys.exit(__doc__)
    check(options["--as-built"], options["--paths-unchecked"], options["--import-libraries"], *arguments)


def check(as_built, paths_unchecked, import_libraries, cpack, config, program, version, epoch_file, *folders):
    epoch = epoch_of(epoch_file)
    libraries = import_library_names(*import_libraries) if import_libraries else None
    names = ["%s-%s-windows.zip" % (program, version), "%s-%s-setup.exe" % (program, version)]
    with tempfile.TemporaryDirectory() as work:
        made = []
        for run in ("first", "second"):
            folder = os.path.join(work, run)
            make_packages(cpack, config, folder)
            made.append(folder)
        for name in names:
            contents = []
            for folder in made:
                with open(os.path.join(folder, name), "rb") as f:
                    contents.append(f.read())
            if contents[0] != contents[1]:
                fail("%s differs between two runs of cpack" % name)

        wanted = [f.rstrip("/") for f in folders if f.rstrip("/")]
        patterns = [w.encode() for w in wanted] + [w.encode("utf-16-le") for w in wanted]
        with zipfile.ZipFile(os.path.join(made[0], names[0])) as package:
            check_notices(package, "%s-%s-windows/" % (program, version))
            # In the order of their names, not the order a file system lists them.
            listed = package.namelist()
            if listed != sorted(listed):
                fail("the zip's entries are not in sorted order: %s ..." % ", ".join(listed[:4]))
            for info in package.infolist():
                mode = info.external_attr >> 16
                # DOS times have two-second steps.
                when = dos_seconds(info.date_time)
                if abs(when - epoch) > 1:
                    fail("%s: dated %s, not at the commit (%d, UTC)" % (info.filename, when, epoch))
                # The owner (Info-ZIP's ux, UX), or times of another clock (UT, NTFS).
                for tag in set(extra_fields(info)) & {0x7875, 0x7855, 0x5455, 0x000A}:
                    fail("%s: extra field 0x%04x (owner or time)" % (info.filename, tag))
                if info.is_dir():
                    if mode & 0o777 != 0o755:
                        fail("%s: folder mode %o" % (info.filename, mode & 0o777))
                    continue
                if mode & 0o022:
                    fail("%s: mode %o is writable by others" % (info.filename, mode & 0o777))
                data = package.read(info)
                base = os.path.basename(info.filename)
                for pattern, folder in zip(patterns, wanted * 2):
                    if pattern in data and base not in paths_unchecked:
                        fail("%s names the folder %s" % (info.filename, folder))
                times = pe_times(data)
                if times is None:
                    continue
                coff, directories = times
                if libraries is not None and base.startswith("zelvik") and base.endswith(".exe"):
                    check_import_order(info.filename, [dll for dll, _, delayed in pe_imports(data)[1] if not delayed],
                                       libraries)
                if coff != epoch:
                    fail("%s: PE header time %d, not the commit's (%d)" % (info.filename, coff, epoch))
                for directory, time in sorted(directories.items()):
                    if time != 0 and base not in as_built:
                        fail("%s: time %d in its %s directory" % (info.filename, time, directory))
    for message in failures:
        print("FAIL:", message)
    if failures:
        sys.exit(1)
    print("%s and %s: the same bytes twice; entries, PE headers and directories dated at the commit "
          "(%d) or not at all; no build folder in any file; the notices of every DLL and their licences"
          % (names[0], names[1], epoch))


if __name__ == "__main__":
    main(sys.argv[1:])
