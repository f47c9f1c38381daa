"""Which library the package loads: VORNIX_LIBRARY, then the copy that a
wheel carries, then the system's libVornixDllFun.so.0; and what it says
when there is none. Each case runs in a fresh interpreter."""

import os
import subprocess
import sys

import pytest

import vornix
from vornix.library import BUNDLED_FOLDER

SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
BUNDLED = str(BUNDLED_FOLDER / "libVornixDllFun.so.0")

PROBE = """
import sys, vornix
try:
    vornix.load_library()
    print("loaded", vornix.library_path())
except vornix.LibraryNotFoundError as error:
    print("error", error)
"""


# The package under test: the installed one, or this source tree's.
UNDER_TEST = None if os.environ.get("VORNIX_TEST_INSTALLED") else SOURCE


def probe(library=None, pythonpath=UNDER_TEST):
    env = {k: v for k, v in os.environ.items() if k not in ("VORNIX_LIBRARY", "PYTHONPATH")}
    if library is not None:
        env["VORNIX_LIBRARY"] = library
    if pythonpath is not None:
        env["PYTHONPATH"] = pythonpath
    shown = subprocess.run([sys.executable, "-c", PROBE], env=env, capture_output=True,
                           text=True, check=True, cwd="/")
    return shown.stdout.strip()


def test_vornix_library_comes_first(tmp_path):
    missing = str(tmp_path / "nothing.so")
    said = probe(library=missing)
    assert said.startswith("error ") and repr(missing) in said and "VORNIX_LIBRARY" in said


@pytest.mark.skipif(not os.path.isfile(BUNDLED), reason="not installed from a wheel")
def test_a_wheel_loads_its_own_copy():
    assert probe() == f"loaded {BUNDLED}"


def test_without_a_copy_the_system_library_is_looked_for():
    # The source tree's package carries no copy.
    said = probe(pythonpath=SOURCE)
    if said.startswith("loaded "):
        assert said == "loaded libVornixDllFun.so.0"
    else:
        assert "'libVornixDllFun.so.0'" in said and "VORNIX_LIBRARY" in said, said


def test_the_tests_run_against_the_installed_package_when_asked():
    if os.environ.get("VORNIX_TEST_INSTALLED"):
        assert not os.path.abspath(vornix.__file__).startswith(os.path.abspath(SOURCE) + os.sep)
