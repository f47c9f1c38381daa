"""The build of the vornix package (metadata in pyproject.toml).

A wheel (bdist_wheel) carries the library: the CMake project is built with
its release preset (as the Linux tarball is: release, no tests), and its module, providers and vornix-info go into
vornix/_native/, so the wheel is a platform wheel (py3-none-manylinux...)
that needs no system install, with a vornix-info command that runs the
carried tool. The CMake project is the folder above this one in a checkout,
or the copy an sdist carries in vornixdllfun/ (the sdist command puts it
there). Set VORNIX_BUILD_DIR to a CMake build folder of the project to take
its lib/ instead of building, or VORNIX_PRESET to a configure preset other
than release (linux-aarch64-release: a wheel for 64-bit Arm, cross-built).
The wheel's platform tag names the processor that the carried module is
built for.
Any other build (setup.py build, as Debian's pybuild runs it) is the plain
package, which loads the system's library; it needs nothing of wheel.

Build outputs go to the project's build/python/, not into this folder.
"""

import os
import shutil
import subprocess
import sys
import sysconfig
from pathlib import Path

from setuptools import Distribution, setup
from setuptools.command.build_py import build_py
from setuptools.command.sdist import sdist

HERE = Path(__file__).resolve().parent
# The copy of the CMake project that an sdist carries, else the checkout's.
CARRIED_PROJECT = "vornixdllfun"
PROJECT = HERE / CARRIED_PROJECT if (HERE / CARRIED_PROJECT / "CMakeLists.txt").is_file() \
    else HERE.parent
OUTPUT = PROJECT / "build" / "python"
# What of the CMake project a release build without tests reads.
PROJECT_SOURCES = ["CMakeLists.txt", "CMakePresets.json", "LICENSE", "README.md", "cmake", "common", "doc", "include",
                   "providers", "src", "tools"]
# What the wheel carries: the module under its SONAME (a wheel holds no
# links), its providers beside it ($ORIGIN in its run path), and the tool.
NATIVE_FILES = ["libVornixDllFun.so.0", "libiphlpapi.so", "libdiskserial.so", "vornix-info"]
# The oldest C library the carried files are built for (the policy check
# in the test command holds them to it): manylinux2014.
GLIBC_FLOOR = (2, 17)
# Only a wheel's build uses wheel's command (and the setuptools that
# Debian's packages build with has none of its own).
BUILDING_WHEEL = "bdist_wheel" in sys.argv[1:]


# ELF's e_machine numbers of the processors a wheel may carry, as the
# platform tags name them.
ELF_MACHINES = {0x3E: "x86_64", 0xB7: "aarch64"}
# The processor of the module that the wheel carries, once copied.
carried_machine: "list[str]" = []


def elf_machine(path: Path) -> str:
    """The processor an ELF file (little-endian) is built for."""
    header = path.read_bytes()[:20]
    if header[:4] != b"\x7fELF" or header[5] != 1:
        raise SystemExit(f"{path} is not a little-endian ELF file")
    number = int.from_bytes(header[18:20], "little")
    if number not in ELF_MACHINES:
        raise SystemExit(f"{path} is built for ELF machine {number:#x}, which no tag here names")
    return ELF_MACHINES[number]


def platform_tag() -> str:
    """manylinux_2_17_<machine>.manylinux2014_<machine> for the carried
    module's processor (this machine's before it is known)."""
    machine = carried_machine[0] if carried_machine else \
        sysconfig.get_platform().split("-", 1)[1].replace("-", "_").replace(".", "_")
    major, minor = GLIBC_FLOOR
    return f"manylinux_{major}_{minor}_{machine}.manylinux2014_{machine}"


def preset_name() -> str:
    """The configure preset of the wheel's own build: VORNIX_PRESET, else
    release."""
    return os.environ.get("VORNIX_PRESET") or "release"


def native_build_dir() -> Path:
    """The CMake build whose files the wheel carries."""
    given = os.environ.get("VORNIX_BUILD_DIR")
    if given:
        return Path(given).resolve()
    preset = preset_name()
    return OUTPUT / ("native" if preset == "release" else f"native-{preset}")


def native_build() -> Path:
    """The lib/ folder of a release build of the project."""
    build = native_build_dir()
    if os.environ.get("VORNIX_BUILD_DIR"):
        return build / "lib"
    # The release preset, as the Linux tarball is built (or the one named).
    subprocess.run(["cmake", "--preset", preset_name(), "-B", str(build)], cwd=PROJECT, check=True)
    subprocess.run(["cmake", "--build", str(build), "-j", str(os.cpu_count() or 1)], check=True)
    return build / "lib"


class build_py_with_native(build_py):
    def run(self) -> None:
        super().run()
        if not BUILDING_WHEEL:
            return
        source = native_build()
        target = Path(self.build_lib) / "vornix" / "_native"
        target.mkdir(parents=True, exist_ok=True)
        for name in NATIVE_FILES:
            shutil.copy2((source / name).resolve(), target / name)
        carried_machine[:] = [elf_machine(target / NATIVE_FILES[0])]


class sdist_with_project(sdist):
    """The sdist carries the CMake project, so a wheel builds from it."""

    def make_release_tree(self, base_dir: str, files: "list[str]") -> None:
        super().make_release_tree(base_dir, files)
        carried = Path(base_dir) / CARRIED_PROJECT
        for name in PROJECT_SOURCES:
            source = PROJECT / name
            if source.is_dir():
                shutil.copytree(source, carried / name,
                                ignore=shutil.ignore_patterns("__pycache__", "*.pyc"))
            else:
                carried.mkdir(parents=True, exist_ok=True)
                shutil.copy2(source, carried / name)
        # LICENSE here is a link to the project's; the sdist holds the file.
        licence = Path(base_dir) / "LICENSE"
        if licence.is_symlink() or licence.exists():
            licence.unlink()
        shutil.copy2(HERE / "LICENSE", licence)


class native_distribution(Distribution):
    """A wheel with the library is a platform one, installed as such."""

    def has_ext_modules(self) -> bool:
        return BUILDING_WHEEL or super().has_ext_modules()


commands = {"build_py": build_py_with_native, "sdist": sdist_with_project}
# The vornix-info command is the wheel's alone: the Debian packages have theirs.
scripts: "list[str]" = []
if BUILDING_WHEEL:
    try:
        from setuptools.command.bdist_wheel import bdist_wheel
    except ImportError:  # a setuptools before 70
        from wheel.bdist_wheel import bdist_wheel

    class platform_wheel(bdist_wheel):
        def get_tag(self) -> "tuple[str, str, str]":
            # ctypes only: any Python 3, no ABI, but this platform's library.
            return "py3", "none", platform_tag()

    commands["bdist_wheel"] = platform_wheel
    scripts.append("vornix-info = vornix.command:main")

OUTPUT.mkdir(parents=True, exist_ok=True)
setup(
    distclass=native_distribution,
    cmdclass=commands,
    options={
        "build": {"build_base": str(OUTPUT / "build")},
        "egg_info": {"egg_base": str(OUTPUT)},
    },
    entry_points={"console_scripts": scripts},
)
