// The namespace the recorded netlink fixture was taken from; the recorder
// builds it and the replay tests check against it.
#pragma once

namespace vornix::test {

// Shell commands, run inside a fresh namespace (lo already up).
inline constexpr const char* kFixtureSetup[] = {
    // vfive (index 30) and its peer vnone (index 20): both up, with carrier.
    "ip link add vfive index 30 address 02:00:00:00:05:01 type veth"
    " peer name vnone index 20 address 02:00:00:00:05:02",
    "ip addr add 10.5.0.1/24 dev vfive",
    "ip addr add 10.5.0.2/24 dev vfive label vfive:1",
    "ip addr add 172.16.5.1/16 dev vfive",
    "ip addr add 10.6.0.1/30 dev vfive",
    "ip addr add 10.7.7.7/32 dev vfive",
    "ip link set vfive up",
    "ip link set vnone up",
    // vdown (index 40) stays down; its peer vlonely (35) is up without carrier.
    "ip link add vdown index 40 address 02:00:00:00:05:03 type veth"
    " peer name vlonely index 35 address 02:00:00:00:05:04",
    "ip addr add 10.9.0.1/24 dev vdown",
    "ip addr add 10.9.0.2/8 dev vlonely",
    "ip link set vlonely up",
    // tun0: no hardware address, a point-to-point peer.
    "ip tuntap add tun0 mode tun",
    "ip addr add 10.10.0.1 peer 10.10.0.2 dev tun0",
    "ip link set tun0 up",
};

}  // namespace vornix::test
