"""Network namespaces joined by a veth pair, made and removed by the tests
(root and iproute2 needed), as the C++ tests make them."""

import os
import shutil
import subprocess


def can_create_namespaces():
    return os.geteuid() == 0 and shutil.which("ip") is not None


def _ip(*args, netns=None):
    prefix = ["ip", "netns", "exec", netns] if netns else []
    subprocess.run(prefix + ["ip", *args], check=True, capture_output=True)


class VethPair:
    """Namespaces near and far, with near_if in near and far_if in far."""

    def __init__(self, stem, near_mac, near_cidr, far_mac, far_cidr):
        tag = f"{stem}{os.getpid() % 100000}"
        self.near, self.far = f"{tag}n", f"{tag}f"
        self.near_if, self.far_if = "pv0", "pv1"
        for netns in (self.near, self.far):
            _ip("netns", "add", netns)
            _ip("link", "set", "lo", "up", netns=netns)
        a, b = f"{tag}a", f"{tag}b"
        _ip("link", "add", a, "type", "veth", "peer", "name", b)
        for link, netns, name, mac, cidr in ((a, self.near, self.near_if, near_mac, near_cidr),
                                              (b, self.far, self.far_if, far_mac, far_cidr)):
            _ip("link", "set", link, "netns", netns)
            _ip("link", "set", link, "name", name, "address", mac, netns=netns)
            _ip("addr", "add", cidr, "dev", name, netns=netns)
            _ip("link", "set", name, "up", netns=netns)

    def remove(self):
        for netns in (self.near, self.far):
            subprocess.run(["ip", "netns", "del", netns], capture_output=True)
