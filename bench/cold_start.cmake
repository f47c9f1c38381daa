# The short-lived processes of bench/cold_start.sh: one plain C program whose
# first argument picks its job (load the module and count + fill, or the
# getifaddrs anchor), beside the module in lib/.
add_executable(cold_start_host ${CMAKE_CURRENT_LIST_DIR}/cold_start_host.c)
target_include_directories(cold_start_host PRIVATE ${PROJECT_SOURCE_DIR}/include)
target_link_libraries(cold_start_host PRIVATE vornix_warnings ${CMAKE_DL_LIBS})
set_target_properties(cold_start_host PROPERTIES BUILD_RPATH "$ORIGIN" C_STANDARD 11)
target_link_options(cold_start_host PRIVATE -Wl,--enable-new-dtags)
add_dependencies(cold_start_host VornixDllFun iphlpapi)
