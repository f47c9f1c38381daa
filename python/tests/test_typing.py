"""The package's type hints: complete, and seen by a user's type checker
through py.typed in the package that is imported."""

import os
import shutil
import subprocess
import sys

import pytest

import vornix

HERE = os.path.dirname(os.path.abspath(__file__))
PACKAGE = os.path.dirname(os.path.abspath(vornix.__file__))

pytestmark = pytest.mark.skipif(shutil.which("mypy") is None, reason="needs mypy")


def mypy(*args: str) -> "subprocess.CompletedProcess[str]":
    # The interpreter that runs the tests is the one whose installed
    # packages mypy reads (PEP 561); no cache is written anywhere.
    return subprocess.run(
        ["mypy", "--strict", "--cache-dir=/dev/null", f"--python-executable={sys.executable}",
         *args], capture_output=True, text=True, cwd=os.path.dirname(PACKAGE), check=False)


def test_the_package_is_clean_under_strict_mypy():
    shown = mypy(PACKAGE)
    assert shown.returncode == 0, shown.stdout + shown.stderr


def test_a_typed_user_program_is_clean_under_strict_mypy():
    shown = mypy(os.path.join(HERE, "typed_user.py"))
    assert shown.returncode == 0, shown.stdout + shown.stderr


def test_the_package_is_marked_typed():
    assert os.path.isfile(os.path.join(PACKAGE, "py.typed"))


def test_every_public_name_has_a_docstring():
    missing = [name for name in vornix.__all__ if not (getattr(vornix, name).__doc__ or "").strip()]
    assert missing == []
    assert "first four" in (vornix.Adapter.__doc__ or "")
