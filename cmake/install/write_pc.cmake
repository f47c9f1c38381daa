# Writes and installs vornixdllfun.pc for the prefix given at install time
# (cmake --install --prefix overrides the configured one). Under a system
# prefix (/usr, /usr/local) the paths are plain absolute ones, which
# pkg-config drops where they are the compiler's own, so hosts get no
# -I or run path into the prefix; elsewhere they are relative to the .pc
# file's folder, so a copied or DESTDIR-staged prefix still works.
# Set by the caller: VORNIX_PC_TEMPLATE, VORNIX_PC_OUTPUT, VORNIX_LIBDIR,
# VORNIX_INCLUDEDIR, VORNIX_VERSION.
string(REGEX REPLACE "(.)/+$" "\\1" prefix "${CMAKE_INSTALL_PREFIX}")
if(prefix MATCHES "^/usr(/local)?$")
  set(VORNIX_PC_PREFIX "${prefix}")
else()
  file(RELATIVE_PATH to_prefix "${prefix}/${VORNIX_LIBDIR}/pkgconfig" "${prefix}")
  string(REGEX REPLACE "/$" "" to_prefix "${to_prefix}")
  set(VORNIX_PC_PREFIX "\${pcfiledir}/${to_prefix}")
endif()
configure_file("${VORNIX_PC_TEMPLATE}" "${VORNIX_PC_OUTPUT}" @ONLY)
file(INSTALL DESTINATION "${prefix}/${VORNIX_LIBDIR}/pkgconfig" TYPE FILE
     FILES "${VORNIX_PC_OUTPUT}")
