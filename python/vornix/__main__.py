"""python3 -m vornix [--json]: the overview that vornix-info prints.

It runs vornix-info on the library that this package loads, so the two
always print the same: the copy of vornix-info that a wheel carries beside
its library, else the one on PATH (the vornix-info Debian package).
"""

import argparse
import os
import shutil
import subprocess
import sys
from typing import List, Optional

from vornix.library import BUNDLED_FOLDER, library_path


def overview_tool() -> Optional[str]:
    """The vornix-info that prints the overview, or None when there is none."""
    bundled = BUNDLED_FOLDER / "vornix-info"
    if bundled.is_file() and os.access(bundled, os.X_OK):
        return str(bundled)
    return shutil.which("vornix-info")


def main(argv: Optional[List[str]] = None) -> int:
    """Prints the overview; gives vornix-info's exit status (0 every section
    answered, 1 one had none, 2 bad arguments)."""
    parser = argparse.ArgumentParser(
        prog="python3 -m vornix",
        description="Shows what the VornixDllFun library sees, as vornix-info does.")
    parser.add_argument("--json", action="store_true", help="print JSON")
    options = parser.parse_args(argv)
    tool = overview_tool()
    if tool is None:
        print("python3 -m vornix: no vornix-info to print the overview with "
              "(install the vornix-info package)", file=sys.stderr)
        return 1
    command = [tool, f"--module={library_path()}"] + (["--json"] if options.json else [])
    return subprocess.run(command, check=False).returncode


if __name__ == "__main__":
    sys.exit(main())
