import os
import sys

# The package from this source tree, unless the tests run against an
# installed copy (the test command sets VORNIX_TEST_INSTALLED after
# installing the wheel into a venv).
if not os.environ.get("VORNIX_TEST_INSTALLED"):
    sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
