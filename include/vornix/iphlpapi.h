/*
 * The IP Helper provider interface: what a library named "iphlpapi.dll" on
 * Windows, or libiphlpapi.so on Linux, offers to VornixDllFun. The reference
 * is vornix-providers(7); these comments summarise it.
 *
 * The module loads the provider at the start of each call and releases it
 * before returning; the entry points are called from any thread, several at
 * once, and from forked children. On Windows the module takes iphlpapi.dll
 * from the system directory only.
 *
 * The records are shaped like the Windows adapter-list records (same field
 * names and order, natural alignment), so the same walker reads the system
 * library's answer on Windows and our provider's answer on Linux. Do not
 * include this header together with the Windows SDK's <iphlpapi.h>.
 */
#ifndef VORNIX_IPHLPAPI_H_
#define VORNIX_IPHLPAPI_H_

#include <stdint.h>

#if defined(_WIN32) && !defined(_WIN64)
#define VORNIX_WINAPI __stdcall
#else
#define VORNIX_WINAPI
#endif

/* As in vornix/diskserial.h: __declspec(dllexport) on Windows in a
   provider's own sources (VORNIX_BUILDING_PROVIDER defined). On Windows the
   module takes iphlpapi.dll from the system directory only, so this header
   declares the entry points for Linux alone. */
#if defined(_WIN32) && defined(VORNIX_BUILDING_PROVIDER)
#define VORNIX_PROVIDER_EXPORT __declspec(dllexport)
#elif defined(_WIN32)
#define VORNIX_PROVIDER_EXPORT
#else
#define VORNIX_PROVIDER_EXPORT __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Result codes, with the values hosts of the Windows library rely on. */
enum {
  VORNIX_NO_ERROR = 0,
  VORNIX_ERROR_BAD_NET_NAME = 67,      /* nobody answered the ARP request */
  VORNIX_ERROR_INVALID_PARAMETER = 87, /* a null pointer */
  VORNIX_ERROR_BUFFER_OVERFLOW = 111,  /* buffer null or too small */
  VORNIX_ERROR_NO_DATA = 232,          /* no adapters */
  VORNIX_ERROR_NOT_FOUND = 1168        /* no local interface has the source */
};

/* Adapter types (IP_ADAPTER_INFO.Type). */
enum {
  VORNIX_IF_TYPE_OTHER = 1,
  VORNIX_IF_TYPE_ETHERNET = 6,
  VORNIX_IF_TYPE_PPP = 23,
  VORNIX_IF_TYPE_IEEE80211 = 71
};

#define VORNIX_MAX_ADAPTER_NAME_LENGTH 256
#define VORNIX_MAX_ADAPTER_DESCRIPTION_LENGTH 128
#define VORNIX_MAX_ADAPTER_ADDRESS_LENGTH 8

/* A dotted-quad text such as "192.168.0.1", NUL-terminated. */
typedef struct IP_ADDRESS_STRING {
  char String[16];
} IP_ADDRESS_STRING, IP_MASK_STRING;

/* One IPv4 address of an adapter; Next chains the adapter's further ones.
   40 bytes, aligned to 4, on 32-bit Windows; 48, aligned to 8, on 64-bit
   systems. The texts are NUL-terminated within their 16 bytes; an adapter
   without an IPv4 address has one entry reading "0.0.0.0" for both. */
typedef struct IP_ADDR_STRING {
  struct IP_ADDR_STRING* Next;
  IP_ADDRESS_STRING IpAddress;
  IP_MASK_STRING IpMask;
  uint32_t Context;
} IP_ADDR_STRING;

/* One adapter; the list is a chain through Next inside one buffer, every
   pointer pointing into it. 640 bytes, aligned to 4, on 32-bit Windows; 704,
   aligned to 8, on 64-bit systems. The module reads Next, the first 132
   bytes of AdapterName (copied as they are: zero-fill after the NUL), all of
   Description, AddressLength bytes of Address (0: no hardware address),
   Type (6 is Ethernet) and the texts of IpAddressList's chain. */
typedef struct IP_ADAPTER_INFO {
  struct IP_ADAPTER_INFO* Next;
  uint32_t ComboIndex;
  char AdapterName[VORNIX_MAX_ADAPTER_NAME_LENGTH + 4];
  char Description[VORNIX_MAX_ADAPTER_DESCRIPTION_LENGTH + 4];
  uint32_t AddressLength;
  uint8_t Address[VORNIX_MAX_ADAPTER_ADDRESS_LENGTH];
  uint32_t Index;
  uint32_t Type;
  uint32_t DhcpEnabled;
  IP_ADDR_STRING* CurrentIpAddress;
  IP_ADDR_STRING IpAddressList;
  IP_ADDR_STRING GatewayList;
  IP_ADDR_STRING DhcpServer;
  int32_t HaveWins;
  IP_ADDR_STRING PrimaryWinsServer;
  IP_ADDR_STRING SecondaryWinsServer;
  /* time_t of the system library: 32 bits on 32-bit Windows (the record is
     640 bytes there), 64 bits elsewhere. */
#if defined(_WIN32) && !defined(_WIN64)
  int32_t LeaseObtained;
  int32_t LeaseExpires;
#else
  int64_t LeaseObtained;
  int64_t LeaseExpires;
#endif
} IP_ADAPTER_INFO;

/*
 * "GetAdaptersInfo": with info NULL or *size too small, stores the needed
 * size and answers 111; with no adapters, 232; a null size, 87; otherwise
 * writes the chain into info and answers 0, leaving *size as it was. The
 * module asks for the size (info NULL, *size 0), then passes a heap buffer
 * of exactly that size, aligned as malloc aligns; any answer but 0 to that
 * fetch is shown to the user as a failure. Stdcall on 32-bit Windows.
 */
typedef uint32_t(VORNIX_WINAPI* GetAdaptersInfoFn)(IP_ADAPTER_INFO* info, uint32_t* size);

/*
 * "SendARP": resolves destination (network order) to its hardware address.
 * source 0 lets the system choose the interface. mac points to 8 bytes;
 * *length holds 6 or more on entry. Answers 0 with the address and the
 * length 6, or an error code with the length 0 (67: nobody answered, or the
 * target cannot be reached by ARP). It may block while the system resolves;
 * the module copies 6 bytes after a 0 whatever *length says. Stdcall on
 * 32-bit Windows.
 */
typedef uint32_t(VORNIX_WINAPI* SendARPFn)(uint32_t destination, uint32_t source, void* mac,
                                           uint32_t* length);

#ifndef _WIN32
VORNIX_PROVIDER_EXPORT uint32_t GetAdaptersInfo(IP_ADAPTER_INFO* info, uint32_t* size);
VORNIX_PROVIDER_EXPORT uint32_t SendARP(uint32_t destination, uint32_t source, void* mac,
                                        uint32_t* length);
#endif

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* VORNIX_IPHLPAPI_H_ */
