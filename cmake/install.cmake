# The installed layout. Only what ships is installed: the module, its
# providers, the tool and its man page, the headers, and what a host's build
# needs to find them. Tests, stand-ins and benchmarks have no install rules.
include(CMakePackageConfigHelpers)

set(VORNIX_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/VornixDllFun)

install(FILES include/VornixDllFun.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(DIRECTORY include/vornix DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
        FILES_MATCHING PATTERN "*.h")

if(WIN32)
  # The DLLs and the tool share bin/: the module loads diskserial.dll from
  # its own folder, and the tool loads the module beside itself.
  install(TARGETS VornixDllFun EXPORT VornixDllFunTargets
          RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
          ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
  install(FILES ${VORNIX_OUTPUT_DIR}/VornixDllFun.lib DESTINATION ${CMAKE_INSTALL_LIBDIR})
  if(VORNIX_WINDOWS_ARCH STREQUAL x64)
    install(FILES src/module/VornixDllFun_x64.def DESTINATION ${CMAKE_INSTALL_LIBDIR}
            RENAME VornixDllFun.def)
  else()
    install(FILES src/module/VornixDllFun.def DESTINATION ${CMAKE_INSTALL_LIBDIR})
  endif()
  install(FILES $<TARGET_FILE:diskserial> DESTINATION ${CMAKE_INSTALL_BINDIR})
  # Their debug information (DWARF), split off at the link, beside them,
  # where gdb finds it through each DLL's debug link. Not for shipping.
  install(FILES $<TARGET_FILE:VornixDllFun>.debug $<TARGET_FILE:diskserial>.debug
          DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(TARGETS vornix-info RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  # Once at the top of the zip, beside the x86/ and x64/ folders
  # (cmake/packaging.cmake): the zip's own README for Windows users, the
  # LICENSE and the C# declarations.
  install(FILES doc/zip/README.md LICENSE DESTINATION . COMPONENT vornix_top)
  install(FILES examples/csharp/VornixDllFun.cs DESTINATION csharp COMPONENT vornix_top)
else()
  install(TARGETS VornixDllFun EXPORT VornixDllFunTargets
          LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
  # The providers carry generic names (libiphlpapi.so), so they stay in a
  # private folder that only the module's RUNPATH names.
  install(TARGETS iphlpapi diskserial LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/vornix)
  install(TARGETS vornix-info RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES tools/vornix-info/vornix-info.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES README.md LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})

  # pkg-config: the file is written at install time, for the prefix
  # cmake --install is given (absolute under /usr, relative elsewhere).
  install(CODE "
    set(VORNIX_PC_TEMPLATE \"${PROJECT_SOURCE_DIR}/cmake/install/vornixdllfun.pc.in\")
    set(VORNIX_PC_OUTPUT \"${CMAKE_BINARY_DIR}/vornixdllfun.pc\")
    set(VORNIX_LIBDIR \"${CMAKE_INSTALL_LIBDIR}\")
    set(VORNIX_INCLUDEDIR \"${CMAKE_INSTALL_INCLUDEDIR}\")
    set(VORNIX_VERSION \"${PROJECT_VERSION}\")")
  install(SCRIPT cmake/install/write_pc.cmake)
endif()

# find_package(VornixDllFun CONFIG): the imported target
# VornixDllFun::VornixDllFun, with its include directory.
install(EXPORT VornixDllFunTargets NAMESPACE VornixDllFun:: DESTINATION ${VORNIX_CMAKE_DIR})
configure_package_config_file(cmake/install/VornixDllFunConfig.cmake.in
  ${CMAKE_BINARY_DIR}/VornixDllFunConfig.cmake INSTALL_DESTINATION ${VORNIX_CMAKE_DIR})
# Before 1.0 a minor release may change the interface.
write_basic_package_version_file(${CMAKE_BINARY_DIR}/VornixDllFunConfigVersion.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES ${CMAKE_BINARY_DIR}/VornixDllFunConfig.cmake
              ${CMAKE_BINARY_DIR}/VornixDllFunConfigVersion.cmake
        DESTINATION ${VORNIX_CMAKE_DIR})
if(WIN32)
  install(FILES cmake/install/VornixDllFunMsvcAbi.cmake DESTINATION ${VORNIX_CMAKE_DIR})
endif()
