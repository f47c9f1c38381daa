"""python3 -m vornix prints what vornix-info prints for the overview, for
the library that the package loads."""

import json
import os
import subprocess
import sys

import pytest

import vornix
from vornix.__main__ import overview_tool

pytestmark = pytest.mark.skipif(overview_tool() is None, reason="no vornix-info")

# A vornix-info built from this source tree to compare with (the test
# command gives its build's), else the one the package itself runs.
REFERENCE = os.environ.get("VORNIX_INFO") or overview_tool()


def run(command):
    # The package the tests import, also for the child (a source checkout
    # is on sys.path only through conftest).
    env = dict(os.environ, PYTHONPATH=os.pathsep.join(sys.path))
    return subprocess.run(command, capture_output=True, text=True, check=False, cwd="/", env=env)


@pytest.mark.parametrize("extra", [[], ["--json"]])
def test_the_overview_is_vornix_infos(extra):
    shown = run([sys.executable, "-m", "vornix", *extra])
    expected = run([REFERENCE, f"--module={vornix.library_path()}", *extra])
    assert (shown.stdout, shown.returncode) == (expected.stdout, expected.returncode)
    assert "== id ==" in shown.stdout or extra


def test_the_json_overview_holds_every_section():
    shown = json.loads(run([sys.executable, "-m", "vornix", "--json"]).stdout)
    assert set(shown) == {"id", "list", "adapters", "mac", "average-mac", "serial"}


def test_other_arguments_are_a_usage_error():
    assert run([sys.executable, "-m", "vornix", "list"]).returncode == 2
