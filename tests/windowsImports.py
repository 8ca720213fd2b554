#!/usr/bin/env python3
"""The Windows DLLs and API sets the shipped files import, against our list.

Reads every PE file of a Windows package (its zip, made here with cpack, or a
folder) and both of its import directories: the ordinary one, which the
loader resolves before the program starts, and the delay-load one, resolved
at the first call. Every DLL a file names there must be shipped beside the
exe or be a Windows DLL or API set of the list (tests/fixtures/
windowsImports.txt), and every file must be for the package's machine.

The list gives each DLL the first Windows that has it, and each function that
needs a newer Windows than its DLL the first Windows that has the function.
The newest of those that the files import is the oldest Windows on which they
all load; it must be the minimum the list states (as the READMEs do). A
delay-loaded import counts like an ordinary one: nothing in the programs
checks the Windows version before a call that loads one. Every imported
function with "Dpi" or "DPI" in its name must be listed: Windows has added
to that family in nearly every release since 8.1.

  windowsImports.py <list> <x64|x86> --cpack <cpack> <CPackConfig.cmake>
  windowsImports.py <list> <x64|x86> <zip or folder>
"""
import os
import re
import struct
import subprocess
import sys
import tempfile
import zipfile

# The versions the list may name, oldest first.
WINDOWS = {
    "2000": "Windows 2000 (or older)",
    "XP": "Windows XP",
    "Vista": "Windows Vista",
    "7": "Windows 7",
    "8": "Windows 8",
    "8.1": "Windows 8.1",
    "10": "Windows 10 (1507)",
    "10-1511": "Windows 10, version 1511",
    "10-1607": "Windows 10, version 1607",
    "10-1703": "Windows 10, version 1703",
    "10-1709": "Windows 10, version 1709",
    "10-1803": "Windows 10, version 1803",
    "10-1809": "Windows 10, version 1809",
    "11": "Windows 11",
}
ORDER = list(WINDOWS)
MACHINES = {"x64": (0x8664, "x86-64"), "x86": (0x14C, "32-bit x86")}


class NotPE(Exception):
    pass


def pe_imports(data):
    """(machine, [(dll, [function or #ordinal], delay-loaded?)]) of a PE image."""
    if data[:2] != b"MZ":
        raise NotPE("no MZ header")
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        raise NotPE("no PE signature")
    machine, sections = struct.unpack_from("<HH", data, pe + 4)
    optional_size = struct.unpack_from("<H", data, pe + 20)[0]
    optional = pe + 24
    pe32plus = struct.unpack_from("<H", data, optional)[0] == 0x20B
    word = "<Q" if pe32plus else "<I"
    image_base = struct.unpack_from(word, data, optional + (24 if pe32plus else 28))[0]
    count = struct.unpack_from("<I", data, optional + (108 if pe32plus else 92))[0]
    directories = optional + (112 if pe32plus else 96)
    table = optional + optional_size
    section_list = [struct.unpack_from("<IIII", data, table + 40 * i + 8) for i in range(sections)]

    def offset(rva):
        for size, address, raw_size, raw in section_list:
            if address <= rva < address + max(size, raw_size):
                return rva - address + raw
        raise NotPE("RVA 0x%x in no section" % rva)

    def text(rva):
        at = offset(rva)
        return data[at:data.index(b"\0", at)].decode("ascii")

    def functions(rva):
        names, at = [], offset(rva)
        size = 8 if pe32plus else 4
        while True:
            thunk = struct.unpack_from(word, data, at)[0]
            at += size
            if not thunk:
                return names
            if thunk >> (size * 8 - 1):
                names.append("#%d" % (thunk & 0xFFFF))
            else:
                names.append(text(thunk + 2))  # past the hint

    def directory(index):
        if index >= count:
            return 0
        return struct.unpack_from("<I", data, directories + 8 * index)[0]

    imports = []
    at = directory(1)  # the import directory: 20-byte descriptors
    while at:
        lookup, _, _, name, address = struct.unpack_from("<5I", data, offset(at))
        if not name:
            break
        imports.append((text(name), functions(lookup or address), False))
        at += 20
    at = directory(13)  # the delay-load directory: 32-byte descriptors
    while at:
        attributes, name, _, _, lookup = struct.unpack_from("<5I", data, offset(at))
        if not name:
            break
        # Without attribute bit 0 (the oldest linkers) the fields are addresses.
        rva = (lambda v: v) if attributes & 1 else (lambda v: v - image_base)
        imports.append((text(rva(name)), functions(rva(lookup)), True))
        at += 32
    # GNU ld (binutils 2.40, the MinGW-w64 here) links the descriptors of a
    # dlltool delay-import library into .data without entering them in that
    # directory: look for them too, by their shape (attributes 1; the DLL's
    # name, its handle, its address and name tables in the image).
    def delay_descriptor(at):
        try:
            _, name, handle, table, lookup = struct.unpack_from("<5I", data, at)
            offset(handle), offset(table)
            dll = text(name)
            if re.fullmatch(r"[\w.+-]+\.dll", dll, re.I):
                return dll, functions(lookup)
        except (NotPE, ValueError, UnicodeDecodeError, struct.error):
            pass
        return None, None

    delayed = {dll.lower() for dll, _, delay in imports if delay}
    for _, _, raw_size, raw in section_list:
        end = raw + raw_size - 32
        at = data.find(b"\1\0\0\0", raw, end)
        while at >= 0:
            if (at - raw) % 4 == 0:
                dll, names = delay_descriptor(at)
                if names and dll.lower() not in delayed:
                    imports.append((dll, names, True))
                    delayed.add(dll.lower())
            at = data.find(b"\1\0\0\0", at + 1, end)
    return machine, imports


def read_list(path):
    """{dll: version}, {(dll, function): version}, the stated minimum."""
    dlls, functions, minimum = {}, {}, None
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            fields = line.split("#", 1)[0].split()
            if not fields:
                continue
            where = "%s:%d" % (os.path.basename(path), number)
            if len(fields) != 2 or fields[1] not in WINDOWS:
                sys.exit("%s: not \"<name> <version>\" with a version of %s" % (where, " ".join(ORDER)))
            name, version = fields
            if name == "minimum":
                minimum = version
            elif "!" in name:
                dll, function = name.split("!")
                functions[(dll.lower(), function)] = version
            else:
                dlls[name.lower()] = version
    for dll, _ in functions:
        if dll not in dlls:
            sys.exit("%s lists functions of %s, which it does not list" % (path, dll))
    if minimum is None:
        sys.exit("%s states no minimum" % path)
    return dlls, functions, minimum


def package_files(source):
    """{path in the program's folder: bytes} of a zip (its one top folder) or a folder."""
    files = {}
    if os.path.isdir(source):
        for folder, _, names in os.walk(source):
            for name in names:
                path = os.path.join(folder, name)
                with open(path, "rb") as f:
                    files[os.path.relpath(path, source).replace(os.sep, "/")] = f.read()
        return files
    with zipfile.ZipFile(source) as archive:
        for entry in archive.infolist():
            if not entry.is_dir():
                files[entry.filename.split("/", 1)[1]] = archive.read(entry)
    return files


def newest(items):
    return max(items, key=lambda item: ORDER.index(item[0]))


def check(files, dlls, listed_functions, minimum, arch):
    machine, machine_name = MACHINES[arch]
    beside_exe = {path.lower() for path in files if "/" not in path}
    faults, raised_by, imported = [], [], set()
    for path in sorted(files):
        try:
            file_machine, imports = pe_imports(files[path])
        except NotPE as why:
            if path.lower().endswith((".exe", ".dll")):
                faults.append("%s: not a PE file (%s)" % (path, why))
            continue
        if file_machine != machine:
            faults.append("%s is for machine 0x%x, not %s" % (path, file_machine, machine_name))
        for dll, functions, delayed in imports:
            kind = "delay-loads" if delayed else "imports"
            key = dll.lower()
            if key in beside_exe:
                continue
            if key not in dlls:
                faults.append("%s %s %s, which is neither shipped beside the exe nor a Windows DLL "
                              "of the list: ship it, or if Windows has it, list it with the first "
                              "version that does" % (path, kind, dll))
                continue
            imported.add(key)
            how = " (delay-loaded)" if delayed else ""
            raised_by.append((dlls[key], path, dll + how))
            for function in functions:
                version = listed_functions.get((key, function))
                if version:
                    imported.add((key, function))
                    raised_by.append((version, path, "%s!%s%s" % (dll, function, how)))
                elif "Dpi" in function or "DPI" in function:
                    faults.append("%s %s %s!%s, a DPI function not in the list: add it with the "
                                  "first Windows that has it" % (path, kind, dll, function))
    for dll in sorted(set(dlls) - imported):
        faults.append("the list names %s, which no shipped file imports any more: remove it" % dll)
    for dll, function in sorted(set(listed_functions) - imported):
        faults.append("the list names %s!%s, which no shipped file imports any more: remove it "
                      "(the minimum may be lower now)" % (dll, function))
    if raised_by:
        print("The oldest Windows each file loads on, as far as the list tells (it names no "
              "function older than Windows 8), and what sets it:")
        for path in sorted({path for _, path, _ in raised_by}):
            own = [item for item in raised_by if item[1] == path]
            version = newest(own)[0]
            print("  %s: %s: %s" % (path, WINDOWS[version],
                                    ", ".join(what for v, _, what in own if v == version)))
        version = newest(raised_by)[0]
        print("All of them: %s" % WINDOWS[version])
        if version != minimum:
            faults.append("the shipped files need %s, the list states %s: make the list's minimum, "
                          "README.md, app/README-windows.txt and docs/windows.md say %s"
                          % (WINDOWS[version], WINDOWS[minimum], WINDOWS[version]))
    return faults


def main(argv):
    if len(argv) == 5 and argv[2] == "--cpack":
        list_path, arch, _, cpack, config = argv
    elif len(argv) == 3:
        list_path, arch, source = argv
        cpack = None
    else:
        sys.exit(__doc__)
    dlls, functions, minimum = read_list(list_path)
    with tempfile.TemporaryDirectory() as work:
        if cpack:
            run = subprocess.run([cpack, "--config", config, "-G", "ZIP", "-B", work],
                                 stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
            zips = [name for name in os.listdir(work) if name.endswith(".zip")]
            if run.returncode or len(zips) != 1:
                sys.exit(run.stdout + "\ncpack made no zip")
            source = os.path.join(work, zips[0])
        files = package_files(source)
    print("%d files in %s" % (len(files), os.path.basename(source)))
    faults = check(files, dlls, functions, minimum, arch)
    for fault in faults:
        print("FAIL: " + fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
