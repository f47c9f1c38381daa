/* The init routine that the portable start routine (start_<arch>.S) hands
   to __libc_start_main: it runs the program's init array (its static
   constructors, and those of the static libraries linked into it, such as
   the C++ runtime's emergency exception pool).

   Why the program brings its own: who runs a program's init array changed
   in glibc 2.34. Before, the dynamic linker ran the initialisers of every
   loaded library but not of the program itself; the program's start code
   passed __libc_csu_init (from libc_nonshared.a) as init, and
   __libc_start_main called it. Since 2.34, __libc_start_main runs the init
   array itself when init is NULL (the new GLIBC_2.34 version marks that
   NULL), and still calls init when one is given, as old programs do. So a
   start routine bound to the old version and passing NULL would run the
   constructors on a new glibc and skip them on an old one; passing this
   routine runs them exactly once on both. (Nothing here runs a DT_INIT
   function: the portable program is linked without crti.o, so it has none.
   The preinit array and the fini array are the dynamic linker's on every
   version.) */

typedef void (*initialiser)(int argc, char** argv, char** envp);

/* Bounds of the init array, defined by the linker for every program. */
extern const initialiser __init_array_start[] __attribute__((visibility("hidden")));
extern const initialiser __init_array_end[] __attribute__((visibility("hidden")));

void vornix_run_init_array(int argc, char** argv, char** envp)
    __attribute__((visibility("hidden")));

void vornix_run_init_array(int argc, char** argv, char** envp) {
  for (const initialiser* entry = __init_array_start; entry < __init_array_end; ++entry) {
    (*entry)(argc, argv, envp);
  }
}

/* What crtbeginS.o, also left out, gives a program: the handle by which its
   static objects' destructors are registered with __cxa_atexit, and run
   when it exits. */
void* __dso_handle __attribute__((visibility("hidden"))) = &__dso_handle;
