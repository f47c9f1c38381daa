/*
 * VornixDllFun: who the machine is and what its network adapters are.
 *
 * Every function fills memory that the caller owns and sizes, and returns 1
 * for success or 0 for failure (GetNameAndMAC always returns 1 and reports
 * through the count). No function checks its pointers.
 *
 * Usable from C and C++. On 32-bit Windows the functions are cdecl and
 * exported under their plain, undecorated names.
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

/* The 11-byte identity of the computer. */
typedef struct ComputerIDRecord {
  /* The identity number: the folded disk serial, least significant byte
     first, or the volume serial number, most significant byte first. */
  unsigned char number[4];
  /* The caller's tag byte, copied unchanged. */
  unsigned char tag;
  /* The average Ethernet hardware address (or the PPP fallback); written
     only when the disk serial could not be read. */
  unsigned char mac[6];
} ComputerIDRecord;

/* One Ethernet adapter, 560 bytes; arrays have a stride of 560 bytes. */
typedef struct NameAndMACRecord {
  unsigned char mac[8];  /* the first AddressLength bytes are written */
  uint32_t ip[4];        /* first octet in the most significant byte */
  uint32_t mask[4];      /* same form as ip */
  char description[260]; /* bytes 0 to 131 are written */
  char name[260];        /* bytes 0 to 131 are written */
} NameAndMACRecord;

#pragma pack(pop)

/* One list of layout checks for C (C11) and C++. */
#ifdef __cplusplus
#define VORNIX_LAYOUT_CHECK static_assert
#else
#define VORNIX_LAYOUT_CHECK _Static_assert
#endif
VORNIX_LAYOUT_CHECK(sizeof(ComputerIDRecord) == 11, "ComputerIDRecord is 11 bytes");
VORNIX_LAYOUT_CHECK(offsetof(ComputerIDRecord, tag) == 4, "tag at byte 4");
VORNIX_LAYOUT_CHECK(offsetof(ComputerIDRecord, mac) == 5, "mac at byte 5");
VORNIX_LAYOUT_CHECK(sizeof(NameAndMACRecord) == 560, "NameAndMACRecord is 560 bytes");
VORNIX_LAYOUT_CHECK(offsetof(NameAndMACRecord, ip) == 8, "ip at 8");
VORNIX_LAYOUT_CHECK(offsetof(NameAndMACRecord, mask) == 24, "mask at 24");
VORNIX_LAYOUT_CHECK(offsetof(NameAndMACRecord, description) == 40, "description at 40");
VORNIX_LAYOUT_CHECK(offsetof(NameAndMACRecord, name) == 300, "name at 300");
#undef VORNIX_LAYOUT_CHECK

#ifdef __cplusplus
extern "C" {
#endif

/* Fills the 11 bytes at id. Returns 1 when the disk serial was read, or when
   the volume serial or the Ethernet average was; 0 when all failed. Bytes a
   failing source owns keep the caller's content. */
VORNIX_EXPORT int VORNIX_CDECL GetComputerID(ComputerIDRecord* id, unsigned char tag);

/* Copies the hardware address of the local adapter that carries address
   (first octet most significant; 0 picks the first plain Ethernet adapter)
   into mac, which needs 8 bytes of room. Returns 1 when found. */
VORNIX_EXPORT int VORNIX_CDECL GetIPMAC(uint32_t address, unsigned char* mac);

/* Two-call protocol: with records NULL, *count receives the number of
   Ethernet adapters; with an array of that many records, they are filled and
   *count receives how many. Always returns 1; *count is 0 after a failure. */
VORNIX_EXPORT int VORNIX_CDECL GetNameAndMAC(NameAndMACRecord* records, int32_t* count);

/* Resolves a neighbour's hardware address by ARP. address is in network
   order (first octet in the lowest-addressed byte). Writes 6 bytes to mac
   and returns 1 on success; leaves mac untouched and returns 0 otherwise. */
VORNIX_EXPORT int VORNIX_CDECL GetReMoteIPMAC(uint32_t address, unsigned char* mac);

#ifdef __cplusplus
} /* extern "C" */

/* An empty class that hosts may construct and assign; it does nothing. */
class VORNIX_EXPORT CDllFun {
 public:
  CDllFun();
  CDllFun(const CDllFun&) = default;
  CDllFun& operator=(const CDllFun&);
};
#endif

#endif /* VORNIX_DLL_FUN_H_ */
