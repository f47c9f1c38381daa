/* Added to the default linker script of a DLL linked without the compiler's
   start-up code: nothing would run its static constructors, so there must be
   none. The list is just its two markers (-1 and 0) when empty. */
ASSERT(___DTOR_LIST__ - ___CTOR_LIST__ == 8,
       "static constructors would never run: this DLL has no start-up code")
