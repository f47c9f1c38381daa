#include "vornix/diskserial.h"

extern "C" int32_t GetSerialNumber(int32_t, char*) { return 0; }
