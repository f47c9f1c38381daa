# The hardening that Debian's packages get (dpkg-buildflags with
# hardening=+all), for the optimised builds of this project on Linux:
# checked string and memory calls, stack canaries on functions with arrays
# or address-taken locals, stack-clash probes and control-flow protection
# where the compiler has them, and a relocation table made read-only after
# all symbols were bound at load time. Not for Debug (the fortified calls
# need optimisation), not for the sanitizer builds (they check memory
# themselves), and not when the build type is empty or None, as in the
# Debian build, whose flags come from dpkg-buildflags already. Windows DLLs
# link without the C runtime that these need.
include(CheckCXXCompilerFlag)

option(VORNIX_HARDENING "Build optimised Linux builds with the hardening flags" ON)

if(VORNIX_HARDENING AND NOT WIN32 AND NOT CMAKE_CXX_FLAGS MATCHES "-fsanitize")
  set(vornix_hardening_flags -U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2 -fstack-protector-strong)
  foreach(flag -fstack-clash-protection -fcf-protection)
    string(MAKE_C_IDENTIFIER "VORNIX_HAS${flag}" known)
    check_cxx_compiler_flag(${flag} ${known})
    if(${known})
      list(APPEND vornix_hardening_flags ${flag})
    endif()
  endforeach()
  set(vornix_optimised $<CONFIG:Release,RelWithDebInfo,MinSizeRel>)
  add_compile_options("$<${vornix_optimised}:${vornix_hardening_flags}>")
  add_link_options("$<${vornix_optimised}:LINKER:-z,relro;LINKER:-z,now>")
endif()
