// How many sockets this process opened and how many netlink requests it
// sent: socket() and sendto() are defined in the test program, which the
// dynamic loader binds before the C library's for every library the program
// loads (the provider among them); each counts, then calls the C library's.
#pragma once

namespace vornix::test {

struct SocketCalls {
  long opened = 0;  // socket()
  long sent = 0;    // sendto()
};

// The calls made since the program started.
SocketCalls CountedSocketCalls();

}  // namespace vornix::test
