/* The 64-bit form of no_static_constructors.ld: C symbols carry no leading
   underscore and each marker of the empty list (-1 and 0) is 8 bytes. */
ASSERT(__DTOR_LIST__ - __CTOR_LIST__ == 16,
       "static constructors would never run: this DLL has no start-up code")
