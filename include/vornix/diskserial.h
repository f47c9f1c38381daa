/*
 * The disk-serial provider interface: what a library named "diskserial.dll"
 * on Windows, or libdiskserial.so on Linux, offers to VornixDllFun. The
 * reference is vornix-providers(7); these comments summarise it.
 *
 * The module loads the provider at the start of each GetComputerID call and
 * releases it before returning; the entry points are called from any
 * thread, several at once. On Windows the module takes diskserial.dll from
 * its own folder only.
 */
#ifndef VORNIX_DISKSERIAL_H_
#define VORNIX_DISKSERIAL_H_

#include <stdint.h>

/* A provider's own sources define VORNIX_BUILDING_PROVIDER before
   including this header: on Windows the entry points are then exported
   from its DLL (__declspec(dllexport), by their plain names, with no .def
   file needed); everyone else, and a provider that exports through a .def
   file, gets plain declarations. */
#if defined(_WIN32)
#define VORNIX_DISKSERIAL_CALL __cdecl
#if defined(VORNIX_BUILDING_PROVIDER)
#define VORNIX_DISKSERIAL_EXPORT __declspec(dllexport)
#else
#define VORNIX_DISKSERIAL_EXPORT
#endif
#else
#define VORNIX_DISKSERIAL_CALL
#define VORNIX_DISKSERIAL_EXPORT __attribute__((visibility("default")))
#endif

/* The caller's serial buffer: at most 49 characters and the NUL. */
#define VORNIX_SERIAL_BUFFER_SIZE 50

#ifdef __cplusplus
extern "C" {
#endif

/*
 * "GetSerialNumber": writes the serial number text of hard disk drive
 * (0 is the first; the module asks only for 0) into buffer, which the module
 * zero-fills: NUL-terminated, never more than 50 bytes. Answers a value
 * above 0 when the text was written (ours: its length), 0 or less on
 * failure, leaving the buffer untouched. On 0 or less GetComputerID shows a
 * message and falls back to the volume serial. Cdecl on 32-bit Windows (the
 * module also copes with a stdcall one).
 */
typedef int32_t(VORNIX_DISKSERIAL_CALL* GetSerialNumberFn)(int32_t drive, char* buffer);

VORNIX_DISKSERIAL_EXPORT int32_t VORNIX_DISKSERIAL_CALL GetSerialNumber(int32_t drive,
                                                                        char* buffer);

/*
 * Where GetSerialNumber(drive) reads, for diagnostic tools; 320 bytes, all
 * char. Every text is NUL-terminated and cut to fit.
 */
typedef struct VornixSerialOrigin {
  char disk[32];    /* the disk's kernel name ("nvme0n1"); "" when there is none */
  char choice[32];  /* why it is that drive: "holds /", "first fixed disk",
                       "further fixed disk" */
  char source[256]; /* the file the serial text was read from; "" when none gave one */
} VornixSerialOrigin;

/*
 * "DescribeSerialNumber" (optional; the Linux provider has it): fills origin
 * for drive, as GetSerialNumber would read it now. Answers 1 when the drive
 * has a serial (every field filled), 0 when it has none (disk and choice
 * filled when the disk was found, the rest ""). Callers resolve it by name
 * and do without it when it is missing.
 */
typedef int32_t(VORNIX_DISKSERIAL_CALL* DescribeSerialNumberFn)(int32_t drive,
                                                                VornixSerialOrigin* origin);

VORNIX_DISKSERIAL_EXPORT int32_t VORNIX_DISKSERIAL_CALL
DescribeSerialNumber(int32_t drive, VornixSerialOrigin* origin);

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* VORNIX_DISKSERIAL_H_ */
