/*
 * The disk-serial provider interface: what a library named "diskserial.dll"
 * on Windows, or libdiskserial.so on Linux, offers to VornixDllFun.
 */
#ifndef VORNIX_DISKSERIAL_H_
#define VORNIX_DISKSERIAL_H_

#include <stdint.h>

#if defined(_WIN32)
#define VORNIX_DISKSERIAL_CALL __cdecl
#define VORNIX_DISKSERIAL_EXPORT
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
 * (0 is the first) into buffer, NUL-terminated, never more than 50 bytes.
 * Answers a value above 0 when the text was written, 0 or less on failure.
 */
typedef int32_t(VORNIX_DISKSERIAL_CALL* GetSerialNumberFn)(int32_t drive, char* buffer);

VORNIX_DISKSERIAL_EXPORT int32_t VORNIX_DISKSERIAL_CALL GetSerialNumber(int32_t drive,
                                                                        char* buffer);

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* VORNIX_DISKSERIAL_H_ */
