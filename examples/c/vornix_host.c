/* A plain C host of VornixDllFun, built with pkg-config: the identity and
 * the Ethernet adapters, through the two-call protocol. */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <VornixDllFun.h>

/* Adapters may appear between the counting and the filling call, and the
 * filling call writes one record per adapter it finds, whatever the array
 * holds: room for a few more keeps it inside the array. A count past the
 * room means records were written beyond the array, into memory this
 * program uses for something else; that cannot be undone, so stop. */
enum { kSpareRecords = 4 };

static NameAndMACRecord* ListAdapters(int32_t* count) {
  int32_t wanted = 0;
  *count = 0;
  GetNameAndMAC(NULL, &wanted);
  if (wanted <= 0) return NULL;
  int32_t room = wanted + kSpareRecords;
  NameAndMACRecord* records = calloc((size_t)room, sizeof *records);
  if (records == NULL) return NULL;
  int32_t filled = 0;
  GetNameAndMAC(records, &filled);
  if (filled > room) {
    fprintf(stderr, "vornix_host: %d adapters written into room for %d\n", (int)filled, (int)room);
    abort();
  }
  *count = filled;
  return records;
}

int main(void) {
  ComputerIDRecord id;
  memset(&id, 0, sizeof id);
  int answered = GetComputerID(&id, 7);
  const unsigned char* bytes = (const unsigned char*)&id;
  printf("computer id:");
  for (size_t i = 0; i < sizeof id; ++i) printf(" %02X", bytes[i]);
  printf(" (result %d)\n", answered);

  int32_t count = 0;
  NameAndMACRecord* records = ListAdapters(&count);
  printf("Ethernet adapters: %d\n", (int)count);
  for (int32_t i = 0; i < count; ++i) {
    const unsigned char* mac = records[i].mac;
    printf("  %.132s %02x-%02x-%02x-%02x-%02x-%02x\n", records[i].name, mac[0], mac[1], mac[2],
           mac[3], mac[4], mac[5]);
  }
  free(records);
  /* The tag is copied into byte 4 whatever the sources answer. */
  return id.tag == 7 ? 0 : 1;
}
