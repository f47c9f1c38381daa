"""The VornixDllFun library from Python: machine identity and network adapters."""

from vornix.calls import Adapter, NotAnsweredError, adapters, computer_id, local_mac, remote_mac
from vornix.library import Library, LibraryNotFoundError, library_path, load_library

__all__ = [
    "Adapter",
    "Library",
    "LibraryNotFoundError",
    "NotAnsweredError",
    "adapters",
    "computer_id",
    "library_path",
    "load_library",
    "local_mac",
    "remote_mac",
]
__version__ = "0.1.0"
