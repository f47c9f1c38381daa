/* One short-lived process of the cold-start benchmark (bench/cold_start.sh),
   doing one job and exiting. The jobs share this one program, so that each
   process starts from the same image and only the job differs:
     module      load libVornixDllFun.so.0 by name, GetNameAndMAC count + fill
     load        load libVornixDllFun.so.0 by name, nothing more
     getifaddrs  getifaddrs + freeifaddrs, the anchor
     nothing     return at once
   The module is found through this program's RUNPATH ($ORIGIN: it sits in
   the build's lib/, beside the module). Exits 1 when the job fails. */
#include <dlfcn.h>
#include <ifaddrs.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "VornixDllFun.h"

enum { kRoom = 64 };

typedef int (*NameAndMacCall)(NameAndMACRecord* records, int32_t* count);

static int LoadModule(void** module) {
  *module = dlopen("libVornixDllFun.so.0", RTLD_NOW | RTLD_LOCAL);
  if (*module == NULL) fprintf(stderr, "cold_start_host: %s\n", dlerror());
  return *module != NULL;
}

static int CountAndFill(void) {
  void* module;
  if (!LoadModule(&module)) return 0;
  void* entry = dlsym(module, "GetNameAndMAC");
  if (entry == NULL) return 0;
  NameAndMacCall call;
  memcpy(&call, &entry, sizeof call); /* POSIX: a data pointer that holds a function */
  static NameAndMACRecord records[kRoom];
  int32_t count = 0;
  call(NULL, &count);
  int32_t filled = 0;
  call(records, &filled);
  return count >= 0 && filled <= kRoom;
}

static int ListInterfaces(void) {
  struct ifaddrs* list;
  if (getifaddrs(&list) != 0) return 0;
  freeifaddrs(list);
  return 1;
}

int main(int argc, char** argv) {
  const char* job = argc > 1 ? argv[1] : "";
  void* module;
  if (strcmp(job, "module") == 0) return !CountAndFill();
  if (strcmp(job, "load") == 0) return !LoadModule(&module);
  if (strcmp(job, "getifaddrs") == 0) return !ListInterfaces();
  if (strcmp(job, "nothing") == 0) return 0;
  fprintf(stderr, "usage: cold_start_host module|load|getifaddrs|nothing\n");
  return 2;
}
