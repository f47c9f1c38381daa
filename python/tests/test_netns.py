"""The package against the real library and providers, run by a Python
process inside a namespace whose links the test made."""

import ipaddress
import json
import os
import subprocess
import sys

import pytest

from netns import VethPair, can_create_namespaces

PACKAGE_DIR = os.path.join(os.path.dirname(__file__), "..")

pytestmark = pytest.mark.skipif(not can_create_namespaces(), reason="needs root and iproute2")

# What the child prints: every call's answer, as JSON.
PROBE = """
import json, sys, vornix
near, far, off_link = sys.argv[1:4]
hexed = lambda mac: None if mac is None else mac.hex("-")
print(json.dumps({
    "adapters": [{"name": a.name, "mac": hexed(a.mac), "description": a.description,
                  "addresses": [str(i) for i in a.addresses]} for a in vornix.adapters()],
    "local_first": hexed(vornix.local_mac(0)),
    "local_near": hexed(vornix.local_mac(near)),
    "local_far": hexed(vornix.local_mac(far)),
    "remote_far": hexed(vornix.remote_mac(far)),
    "remote_off_link": hexed(vornix.remote_mac(off_link)),
}))
"""


@pytest.fixture(scope="module")
def answers():
    pair = VethPair("py", "02:00:5e:70:00:01", "10.71.0.1/24", "02:00:5e:70:00:02", "10.71.0.2/24")
    try:
        env = dict(os.environ)
        if not os.environ.get("VORNIX_TEST_INSTALLED"):  # else the installed package
            env["PYTHONPATH"] = PACKAGE_DIR
        shown = subprocess.run(
            ["ip", "netns", "exec", pair.near, sys.executable, "-c", PROBE,
             "10.71.0.1", "10.71.0.2", "10.72.0.9"],
            env=env, check=True, capture_output=True, text=True, timeout=60)
        yield json.loads(shown.stdout)
    finally:
        pair.remove()


def test_adapters_show_the_namespaces_link(answers):
    assert [a["name"] for a in answers["adapters"]] == ["pv0"]
    adapter = answers["adapters"][0]
    assert adapter["mac"] == "02-00-5e-70-00-01"
    assert adapter["addresses"] == [str(ipaddress.IPv4Interface("10.71.0.1/24"))]
    assert adapter["description"] == "veth"


def test_local_mac_answers_only_for_local_addresses(answers):
    assert answers["local_first"] == "02-00-5e-70-00-01"
    assert answers["local_near"] == "02-00-5e-70-00-01"
    assert answers["local_far"] is None


def test_remote_mac_resolves_the_peer_and_not_off_link(answers):
    assert answers["remote_far"] == "02-00-5e-70-00-02"
    assert answers["remote_off_link"] is None
