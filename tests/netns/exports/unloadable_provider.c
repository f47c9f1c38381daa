/* A provider file that is there but cannot be loaded: it needs a library
 * (left_out.c) that the test does not put beside it. */
int VornixLeftOut(void);

unsigned long GetAdaptersInfo(void* adapters, unsigned long* size) {
  (void)adapters;
  (void)size;
  return (unsigned long)VornixLeftOut();
}
