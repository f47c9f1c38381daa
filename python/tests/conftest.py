import os
import sys

# The package from this source tree, against the library of a build tree
# (VORNIX_LIBRARY, set by the test command).
sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
