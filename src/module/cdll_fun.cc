// CDllFun carries no data and does nothing; hosts may construct and assign it.
#include "VornixDllFun.h"

CDllFun::CDllFun() {}

CDllFun& CDllFun::operator=(const CDllFun&) {
  return *this;
}
