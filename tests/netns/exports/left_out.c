/* A library that the unloadable provider needs and the test leaves out. */
int VornixLeftOut(void) {
  return 0;
}
