"""The build of the vornix package (metadata in pyproject.toml).

A wheel (bdist_wheel) carries the library: the CMake project one folder up
is built for release, without tests, and its module, providers and
vornix-info go into vornix/_native/, so the wheel is a platform wheel
(py3-none-<platform>) that needs no system install. Set VORNIX_BUILD_DIR to
a CMake build folder of the project to take its lib/ instead of building.
Any other build (setup.py build, as Debian's pybuild runs it) is the plain
package, which loads the system's library.

Build outputs go to the project's build/python/, not into this folder.
"""

import os
import shutil
import subprocess
from pathlib import Path

from setuptools import Distribution, setup
from setuptools.command.build_py import build_py
from wheel.bdist_wheel import bdist_wheel

HERE = Path(__file__).resolve().parent
PROJECT = HERE.parent
OUTPUT = PROJECT / "build" / "python"
# What the wheel carries: the module under its SONAME (a wheel holds no
# links), its providers beside it ($ORIGIN in its run path), and the tool.
NATIVE_FILES = {
    "libVornixDllFun.so.0": "libVornixDllFun.so.0",
    "libiphlpapi.so": "libiphlpapi.so",
    "libdiskserial.so": "libdiskserial.so",
    "vornix-info": "vornix-info",
}


def native_build() -> Path:
    """The lib/ folder of a release build of the project."""
    given = os.environ.get("VORNIX_BUILD_DIR")
    if given:
        return Path(given).resolve() / "lib"
    build = OUTPUT / "native"
    subprocess.run(
        ["cmake", "-S", str(PROJECT), "-B", str(build), "-DCMAKE_BUILD_TYPE=Release",
         "-DVORNIX_BUILD_TESTS=OFF", "-DVORNIX_BUILD_BENCH=OFF"]
        + (["-G", "Ninja"] if shutil.which("ninja") else []),
        check=True)
    subprocess.run(["cmake", "--build", str(build), "-j", str(os.cpu_count() or 1)], check=True)
    return build / "lib"


class build_py_with_native(build_py):
    def run(self) -> None:
        super().run()
        if not getattr(self.distribution, "vornix_bundle_native", False):
            return
        source = native_build()
        target = Path(self.build_lib) / "vornix" / "_native"
        target.mkdir(parents=True, exist_ok=True)
        for name, built in NATIVE_FILES.items():
            shutil.copy2((source / built).resolve(), target / name)


class native_distribution(Distribution):
    """A wheel with the library is a platform one, installed as such."""

    vornix_bundle_native = False

    def has_ext_modules(self) -> bool:
        return self.vornix_bundle_native or super().has_ext_modules()


class platform_wheel(bdist_wheel):
    def finalize_options(self) -> None:
        self.distribution.vornix_bundle_native = True
        super().finalize_options()

    def get_tag(self) -> "tuple[str, str, str]":
        # ctypes only: any Python 3, no ABI, but this platform's library.
        return "py3", "none", super().get_tag()[2]


OUTPUT.mkdir(parents=True, exist_ok=True)
setup(
    distclass=native_distribution,
    cmdclass={"build_py": build_py_with_native, "bdist_wheel": platform_wheel},
    options={
        "build": {"build_base": str(OUTPUT / "build")},
        "egg_info": {"egg_base": str(OUTPUT)},
    },
)
