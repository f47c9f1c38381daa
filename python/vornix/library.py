"""Finding and binding the shared library."""

import ctypes
import functools
import os
from pathlib import Path
from typing import Any, Optional, Protocol, cast

from vornix.records import ComputerIDRecord, NameAndMACRecord

ENVIRONMENT_VARIABLE = "VORNIX_LIBRARY"

# A wheel carries the library and its providers here; the Debian package and
# a plain source checkout do not.
BUNDLED_FOLDER = Path(__file__).resolve().parent / "_native"


class Library(Protocol):
    """The library's four exports, as ctypes calls them (1 is success)."""

    def GetComputerID(self, record: Any, tag: int) -> int:
        """Fills the 11-byte identity record for tag."""

    def GetIPMAC(self, address: int, mac: Any) -> int:
        """Writes the MAC of the local adapter with that address (0: the first)."""

    def GetNameAndMAC(self, records: Any, count: Any) -> int:
        """Counts the Ethernet adapters (records None), or fills the records."""

    def GetReMoteIPMAC(self, address: int, mac: Any) -> int:
        """Writes the neighbour's MAC, resolved by ARP."""


class LibraryNotFoundError(OSError):
    """The library could not be loaded; the message names what was tried."""


def default_name() -> str:
    """The library's file name for the system loader's search."""
    return "VornixDllFun.dll" if os.name == "nt" else "libVornixDllFun.so.0"


def library_path() -> str:
    """The library that load_library() loads when given no path.

    VORNIX_LIBRARY when set, else the copy that a wheel carries, else the
    plain file name, which the system loader finds by its own search (never
    in the current directory).
    """
    chosen = os.environ.get(ENVIRONMENT_VARIABLE)
    if chosen:
        return chosen
    bundled = BUNDLED_FOLDER / default_name()
    if bundled.is_file():
        return str(bundled)
    return default_name()


def _bind(library: ctypes.CDLL) -> Library:
    """Declares the four exports (all cdecl, 1 for success)."""
    library.GetComputerID.argtypes = [ctypes.POINTER(ComputerIDRecord), ctypes.c_ubyte]
    library.GetIPMAC.argtypes = [ctypes.c_uint32, ctypes.POINTER(ctypes.c_ubyte)]
    library.GetNameAndMAC.argtypes = [
        ctypes.POINTER(NameAndMACRecord),
        ctypes.POINTER(ctypes.c_int32),
    ]
    library.GetReMoteIPMAC.argtypes = [ctypes.c_uint32, ctypes.POINTER(ctypes.c_ubyte)]
    for name in ("GetComputerID", "GetIPMAC", "GetNameAndMAC", "GetReMoteIPMAC"):
        getattr(library, name).restype = ctypes.c_int
    return cast(Library, library)


def _not_found(path: str, explicit: bool, reason: str) -> LibraryNotFoundError:
    if explicit:
        where = "given to load_library"
    elif os.environ.get(ENVIRONMENT_VARIABLE):
        where = f"named by {ENVIRONMENT_VARIABLE}"
    elif path == default_name():
        where = (f"through the system loader's search ({ENVIRONMENT_VARIABLE} is not set "
                 "and this package carries no copy)")
    else:
        where = "carried by this package"
    return LibraryNotFoundError(
        f"cannot load the VornixDllFun library {path!r} {where}: {reason}; set "
        f"{ENVIRONMENT_VARIABLE} to the library's path, or install it")


@functools.lru_cache(maxsize=None)
def load_library(path: Optional[str] = None) -> Library:
    """The library at path, else the one library_path() names, with its
    exports declared. Raises LibraryNotFoundError (an OSError) when it
    cannot be loaded.
    """
    chosen = path or library_path()
    try:
        return _bind(ctypes.CDLL(chosen))
    except OSError as error:
        raise _not_found(chosen, bool(path), str(error)) from error
