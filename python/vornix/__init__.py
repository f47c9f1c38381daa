"""The VornixDllFun library from Python: machine identity and network adapters."""

from vornix.calls import Adapter, adapters, computer_id, local_mac, remote_mac
from vornix.library import load_library

__all__ = ["Adapter", "adapters", "computer_id", "local_mac", "remote_mac", "load_library"]
__version__ = "0.1.0"
