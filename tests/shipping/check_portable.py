#!/usr/bin/python3
"""The policy check of the portable Linux files (the wheel, the tarball,
an installed tree): every ELF file must load on any glibc from 2.17 on,
with nothing of the system but the C library and the unwinder.

Usage: check_portable.py DIR-OR-FILE...

A folder is searched for ELF files (symbolic links are not followed: the
file they name is checked where it lies); a .whl or .zip, .tar, .tar.gz
or .tgz is unpacked first. Each ELF file is held to these rules, read with
binutils' readelf:
- NEEDED only the C library's files (libc.so.6, libdl.so.2,
  libpthread.so.0, librt.so.1, libm.so.6; on aarch64 also its loader,
  ld-linux-aarch64.so.1, which holds the stack guard) and the unwinder
  (libgcc_s.so.1);
- no symbol version past GLIBC_2.17 or GCC_4.8.0, and none of the C++
  library (GLIBCXX_, CXXABI_);
- every function that moved into libc.so.6 (glibc_moved_symbols.h) with
  its old home NEEDED, where an older glibc has it;
- run paths (RUNPATH, RPATH) of entries relative to $ORIGIN only, none
  empty (an empty entry means the current directory).
Prints one line per file, and for a file that breaks a rule one line per
fault; exits 1 when any file breaks one (or no ELF file was found), 2 on
wrong use.
"""

import os
import re
import subprocess
import sys
import tarfile
import tempfile
import zipfile
from pathlib import Path

GLIBC_FLOOR = (2, 17)
GCC_FLOOR = (4, 8, 0)
ALLOWED_NEEDED = {"libc.so.6", "libdl.so.2", "libpthread.so.0", "librt.so.1", "libm.so.6", "libgcc_s.so.1"}
# The C library's own dynamic loader, which is wherever the C library is,
# for the processors whose files need it: on aarch64 glibc keeps the stack
# guard there (__stack_chk_guard@GLIBC_2.17), not in the thread's block as
# on x86-64, so every file built with stack protection names it.
LOADER_NEEDED = {"AArch64": "ld-linux-aarch64.so.1"}
CXX_RUNTIME_VERSIONS = ("GLIBCXX_", "CXXABI_")
MOVED_SYMBOLS = (Path(__file__).resolve().parents[2] / "common" / "linux" / "portable" /
                 "glibc_moved_symbols.h")
OLD_HOME_SONAMES = {"libdl": "libdl.so.2", "libpthread": "libpthread.so.0", "librt": "librt.so.1"}


def moved_symbols() -> "dict[str, str]":
    """Each moved function's name and the SONAME of its old home."""
    moved = {}
    for home, name in re.findall(r"^VORNIX_MOVED\((\w+), (\w+),", MOVED_SYMBOLS.read_text(), re.M):
        moved[name] = OLD_HOME_SONAMES[home]
    return moved


def readelf(*args: str) -> str:
    return subprocess.run(["readelf", "-W", *args], capture_output=True, text=True, check=True,
                          env={**os.environ, "LC_ALL": "C"}).stdout


def version_tuple(text: str) -> "tuple[int, ...]":
    return tuple(int(part) for part in text.split("."))


def is_elf(path: Path) -> bool:
    with path.open("rb") as file:
        return file.read(4) == b"\x7fELF"


def dynamic_entries(path: Path) -> "tuple[list[str], list[tuple[str, str]]]":
    """NEEDED names, and (RUNPATH or RPATH, value) pairs."""
    needed, paths = [], []
    for line in readelf("-d", str(path)).splitlines():
        found = re.search(r"\((NEEDED|RUNPATH|RPATH)\)\s+[^[]*\[(.*)\]$", line)
        if found:
            (needed.append(found[2]) if found[1] == "NEEDED" else paths.append((found[1], found[2])))
    return needed, paths


def imported_symbols(path: Path) -> "list[tuple[str, str]]":
    """(name, version) of every undefined dynamic symbol ("" when unversioned)."""
    imports = []
    for line in readelf("--dyn-syms", str(path)).splitlines():
        fields = line.split()
        if len(fields) >= 8 and fields[6] == "UND" and fields[7]:
            name, _, version = fields[7].partition("@")
            imports.append((name, version.lstrip("@")))
    return imports


def needed_versions(path: Path) -> "set[str]":
    """Every version the file asks of another (its version needs)."""
    return set(re.findall(r"Name: (\S+)\s+Flags", readelf("-V", str(path))))


def version_fault(version: str) -> "str | None":
    if version.startswith(CXX_RUNTIME_VERSIONS):
        return "the C++ library"
    for prefix, floor in (("GLIBC_", GLIBC_FLOOR), ("GCC_", GCC_FLOOR)):
        if version.startswith(prefix) and re.fullmatch(r"[0-9]+(\.[0-9]+)*", version[len(prefix):]):
            if version_tuple(version[len(prefix):]) > floor:
                return "past " + prefix + ".".join(map(str, floor))
    return None


def run_path_faults(kind: str, value: str) -> "list[str]":
    entries = value.split(":")
    faults = [f"{kind} entry {entry!r} is not relative to $ORIGIN" for entry in entries
              if entry and not re.fullmatch(r"(\$ORIGIN|\$\{ORIGIN\})(/.*)?", entry)]
    if "" in entries:
        faults.append(f"{kind} {value!r} has an empty entry, which means the current directory")
    return faults


def machine_of(path: Path) -> str:
    """The processor readelf names in the file's header ("AArch64", ...)."""
    found = re.search(r"^\s*Machine:\s*(.*?)\s*$", readelf("-h", str(path)), re.M)
    return found[1] if found else ""


def faults_of(path: Path, moved: "dict[str, str]") -> "list[str]":
    faults = []
    needed, paths = dynamic_entries(path)
    loader = LOADER_NEEDED.get(machine_of(path))
    for name in needed:
        if name not in ALLOWED_NEEDED and name != loader:
            faults.append(f"NEEDED {name}: only the C library's files and libgcc_s.so.1 may be")
    imports = imported_symbols(path)
    named = set()
    for name, version in imports:
        fault = version_fault(version)
        home = moved.get(name)
        if fault:
            faults.append(f"{name}@{version}: {fault}" +
                          (" (glibc_floor.h binds it to its old version: is it included?)" if home else ""))
            named.add(version)
        elif home and home not in needed:
            faults.append(f"{name}@{version}: its home before glibc 2.34, {home}, is not NEEDED")
    for version in sorted(needed_versions(path) - named):
        fault = version_fault(version)
        if fault:
            faults.append(f"version {version}: {fault}")
    for kind, value in paths:
        faults.extend(run_path_faults(kind, value))
    return faults


def elf_files(root: Path) -> "list[Path]":
    if root.is_file() and not root.is_symlink():
        return [root] if is_elf(root) else []
    found = []
    for folder, _, names in os.walk(root):
        for name in sorted(names):
            path = Path(folder) / name
            if path.is_file() and not path.is_symlink() and is_elf(path):
                found.append(path)
    return sorted(found)


def unpacked(archive: Path, into: Path) -> Path:
    target = into / archive.name
    if archive.suffix in (".whl", ".zip"):
        with zipfile.ZipFile(archive) as zipped:
            zipped.extractall(target)
    else:
        # Only files and folders inside the target, where Python has the filter.
        safely = {"filter": "data"} if hasattr(tarfile, "data_filter") else {}
        with tarfile.open(archive) as tarred:
            tarred.extractall(target, **safely)
    return target


def is_archive(path: Path) -> bool:
    return path.is_file() and path.name.endswith((".whl", ".zip", ".tar", ".tar.gz", ".tgz"))


def main(arguments: "list[str]") -> int:
    if not arguments:
        print("Usage: check_portable.py DIR-OR-FILE...", file=sys.stderr)
        return 2
    moved = moved_symbols()
    broken = 0
    with tempfile.TemporaryDirectory() as scratch:
        for argument in arguments:
            given = Path(argument)
            if not given.exists():
                print(f"FAIL {argument}: no such file or folder")
                broken += 1
                continue
            root = unpacked(given, Path(scratch)) if is_archive(given) else given
            files = elf_files(root)
            if not files:
                print(f"FAIL {argument}: holds no ELF file")
                broken += 1
            for path in files:
                shown = argument if root == given and given.is_file() else \
                    f"{argument}:{path.relative_to(root)}"
                faults = faults_of(path, moved)
                print(("FAIL " if faults else "ok: ") + shown)
                for fault in faults:
                    print(f"  {fault}")
                broken += bool(faults)
    return 1 if broken else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
