"""The vornix-info command that a wheel installs: the vornix-info that the
wheel carries beside its library, run with the arguments as given (it loads
the library beside it unless told --module)."""

import os
import sys
from typing import List, Optional

from vornix.library import BUNDLED_FOLDER


def main(argv: Optional[List[str]] = None) -> int:
    """Replaces this process with the carried vornix-info; gives 1 with a
    message when there is none (a package without the library)."""
    tool = BUNDLED_FOLDER / "vornix-info"
    arguments = sys.argv[1:] if argv is None else argv
    try:
        os.execv(tool, [str(tool), *arguments])
    except OSError as error:
        print(f"vornix-info: cannot run {str(tool)!r}: {error.strerror}", file=sys.stderr)
    return 1
