/*
 * VornixDllFun: who the machine is and what its network adapters are.
 *
 * The reference is the man pages VornixDllFun(3), GetComputerID(3),
 * GetIPMAC(3), GetNameAndMAC(3), GetReMoteIPMAC(3) and vornix-providers(7);
 * the Windows zip carries them as HTML beside this header. The comments here
 * summarise them.
 *
 * Every function fills memory that the caller owns and sizes, and returns 1
 * for success or 0 for failure (GetNameAndMAC always returns 1 and reports
 * through the count). No function checks its pointers. Bytes that a call
 * does not write keep the caller's content.
 *
 * Calling convention: C functions with plain, undecorated names. On 32-bit
 * Windows they are cdecl: a stdcall declaration (VB6's Declare, a C#
 * DllImport without CallingConvention.Cdecl) unbalances the stack.
 *
 * Byte orders differ: GetIPMAC and NameAndMACRecord's ip and mask hold the
 * first octet in the most significant byte (192.168.0.1 is 0xC0A80001);
 * GetReMoteIPMAC takes network order (the bytes C0 A8 00 01, as inet_addr
 * gives them).
 *
 * Threads: every function may be called from several threads at once. A
 * failure may show a modal message (a dialog, or on Linux without DISPLAY or
 * WAYLAND_DISPLAY a line on stderr) and blocks the calling thread until it
 * is dismissed. On Linux a call needs at most about 15 KiB of stack (x86-64;
 * held under 32 KiB by the tests, a fresh ARP resolution included).
 */
#ifndef VORNIX_DLL_FUN_H_
#define VORNIX_DLL_FUN_H_

#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32)
/* The Windows build exports through its .def file, so nothing is marked. */
#define VORNIX_EXPORT
#define VORNIX_CDECL __cdecl
#else
#define VORNIX_EXPORT __attribute__((visibility("default")))
#define VORNIX_CDECL
#endif

#pragma pack(push, 1)

/* The 11-byte identity of the computer, packed. Clear it before the call:
   bytes that no source writes keep their content. */
typedef struct ComputerIDRecord {
  /* The identity number: the folded disk serial, least significant byte
     first, or the volume serial number, most significant byte first. */
  unsigned char number[4];
  /* The caller's tag byte, copied unchanged by the source that writes
     bytes 0-3: when only the Ethernet average answers, bytes 0-4 keep
     their content. */
  unsigned char tag;
  /* The average Ethernet hardware address (or the PPP fallback); written
     only when the disk serial could not be read. */
  unsigned char mac[6];
} ComputerIDRecord;

/* One Ethernet adapter, 560 bytes, packed; arrays have a stride of 560
   bytes. Slots and bytes not written keep the caller's content. */
typedef struct NameAndMACRecord {
  unsigned char mac[8];  /* the first AddressLength bytes (6 for Ethernet) */
  uint32_t ip[4];        /* the first four addresses, first octet most
                            significant; unused slots are not written */
  uint32_t mask[4];      /* their masks, same form as ip */
  char description[260]; /* bytes 0 to 131 are written */
  char name[260];        /* bytes 0 to 131 are written */
} NameAndMACRecord;

#pragma pack(pop)

/* The layout checks, in whatever form the language has: static_assert
   (C++11; MSVC keeps __cplusplus at 199711L and says it in _MSVC_LANG),
   _Static_assert (C11), else a typedef of an array whose size is negative
   when the check fails (C89, C99, C++98). */
#if defined(__cplusplus) && \
    (__cplusplus >= 201103L || (defined(_MSVC_LANG) && _MSVC_LANG >= 201103L))
#define VORNIX_LAYOUT_CHECK(name, check) static_assert(check, #name)
#elif !defined(__cplusplus) && defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L
#define VORNIX_LAYOUT_CHECK(name, check) _Static_assert(check, #name)
#else
#define VORNIX_LAYOUT_CHECK(name, check) typedef char vornix_layout_check_##name[(check) ? 1 : -1]
#endif
VORNIX_LAYOUT_CHECK(ComputerIDRecord_is_11_bytes, sizeof(ComputerIDRecord) == 11);
VORNIX_LAYOUT_CHECK(tag_at_byte_4, offsetof(ComputerIDRecord, tag) == 4);
VORNIX_LAYOUT_CHECK(mac_at_byte_5, offsetof(ComputerIDRecord, mac) == 5);
VORNIX_LAYOUT_CHECK(NameAndMACRecord_is_560_bytes, sizeof(NameAndMACRecord) == 560);
VORNIX_LAYOUT_CHECK(ip_at_byte_8, offsetof(NameAndMACRecord, ip) == 8);
VORNIX_LAYOUT_CHECK(mask_at_byte_24, offsetof(NameAndMACRecord, mask) == 24);
VORNIX_LAYOUT_CHECK(description_at_byte_40, offsetof(NameAndMACRecord, description) == 40);
VORNIX_LAYOUT_CHECK(name_at_byte_300, offsetof(NameAndMACRecord, name) == 300);
#undef VORNIX_LAYOUT_CHECK

#ifdef __cplusplus
extern "C" {
#endif

/* GetComputerID(3). Fills the 11 bytes at id: from the disk serial (bytes
   0-3 least significant byte first, byte 4 tag; bytes 5-10 untouched), else
   from the volume serial (bytes 0-3 most significant byte first, byte 4 tag)
   and the Ethernet average (bytes 5-10). Returns 1 when the disk serial was
   read, or when the volume serial or the average was; 0 when all failed. A
   failing source leaves its bytes untouched: with only the average, 1 and
   bytes 0-4 (the tag too) as they were. A provider that cannot be loaded
   (no free descriptor, say) counts as missing: the fallback's record, 1.
   A disk-serial provider that answers no serial shows the message
   "GetProcAddress HMODULE hmodle GetSerialNumber Error" (caption "ERROR")
   and blocks until dismissed. */
VORNIX_EXPORT int VORNIX_CDECL GetComputerID(ComputerIDRecord* id, unsigned char tag);

/* GetIPMAC(3). Copies into mac the hardware address of the first adapter
   that has one and carries address, or, for 0, is plain Ethernet (type 6,
   not described "PPP Adaptor") or has an unnumbered entry ("0.0.0.0"):
   AddressLength bytes (6 for Ethernet, at most 8), so give mac 8 bytes. address has the first
   octet most significant, not inet_addr's network order. Returns 1 when
   found; 0 otherwise, with mac untouched. Failing to get the adapter list
   shows a message in Chinese and blocks until it is dismissed. */
VORNIX_EXPORT int VORNIX_CDECL GetIPMAC(uint32_t address, unsigned char* mac);

/* GetNameAndMAC(3). With records NULL, *count receives the number of
   Ethernet adapters. With an array, one record is written per Ethernet
   adapter found at that moment and *count receives how many: *count is not
   a capacity, and adapters that appear between the two calls are written
   past the counted records. Give spare records and treat a count above the
   room as memory already overwritten. Each record gets mac, ip and mask for
   up to four addresses, and bytes 0-131 of description and name; the rest
   keeps the caller's content. Always returns 1; *count is 0 after a failure,
   which can pass (the list changed under the call): after a count of 0,
   skip the fill.
   Failing to get the adapter list shows a message in Chinese and blocks
   until it is dismissed. */
VORNIX_EXPORT int VORNIX_CDECL GetNameAndMAC(NameAndMACRecord* records, int32_t* count);

/* GetReMoteIPMAC(3). Resolves a neighbour's hardware address by ARP.
   address is in network order (first octet in the lowest-addressed byte, as
   inet_addr gives it), unlike GetIPMAC. Writes 6 bytes to mac and returns 1
   on success; otherwise leaves mac untouched and returns 0, silently for an
   unanswered or failed request. A fresh
   resolution sends one packet to the target (an ICMP echo request or a UDP
   datagram on Linux) and blocks for the interface's retry budget, 3.5 s by
   default, when nobody answers. A missing provider or entry point shows a
   message in Chinese and blocks until it is dismissed. */
VORNIX_EXPORT int VORNIX_CDECL GetReMoteIPMAC(uint32_t address, unsigned char* mac);

/* The four functions as pointers, for hosts that load the module at run
   time (LoadLibrary and GetProcAddress, dlopen and dlsym), with the calling
   convention in the type:
     GetComputerIDFn get_id = (GetComputerIDFn)(void (*)(void))GetProcAddress(
         module, "GetComputerID");
   (the cast through void (*)(void) keeps GCC's -Wcast-function-type quiet
   about FARPROC; C++: reinterpret_cast). */
typedef int(VORNIX_CDECL* GetComputerIDFn)(ComputerIDRecord* id, unsigned char tag);
typedef int(VORNIX_CDECL* GetIPMACFn)(uint32_t address, unsigned char* mac);
typedef int(VORNIX_CDECL* GetNameAndMACFn)(NameAndMACRecord* records, int32_t* count);
typedef int(VORNIX_CDECL* GetReMoteIPMACFn)(uint32_t address, unsigned char* mac);

#ifdef __cplusplus
} /* extern "C" */

/* An empty class that hosts may construct and assign; it does nothing. On
   Windows it is exported under MSVC's decorated names only, so a MinGW C++
   host cannot link it; the C functions link from any compiler. */
class VORNIX_EXPORT CDllFun {
 public:
  CDllFun();
#if __cplusplus >= 201103L || (defined(_MSVC_LANG) && _MSVC_LANG >= 201103L)
  CDllFun(const CDllFun&) = default;
#endif
  CDllFun& operator=(const CDllFun&);
};
#endif

#endif /* VORNIX_DLL_FUN_H_ */
