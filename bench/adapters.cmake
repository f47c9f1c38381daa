# GetAdaptersInfo from libiphlpapi.so beside glibc's getifaddrs, in network
# namespaces of 1, 8 and 64 links, with the bare kernel dumps as the
# floor. Needs root (it makes the namespaces).
add_executable(adapters_info_bench ${CMAKE_CURRENT_LIST_DIR}/adapters_info_bench.cc)
target_include_directories(adapters_info_bench PRIVATE ${PROJECT_SOURCE_DIR}/include)
target_link_libraries(adapters_info_bench PRIVATE benchmark::benchmark vornix_rtnl
                                                  vornix_bench_namespaces
                                                  vornix_warnings ${CMAKE_DL_LIBS})
# The provider is loaded by name, from the build's lib folder.
set_target_properties(adapters_info_bench PROPERTIES BUILD_RPATH ${VORNIX_OUTPUT_DIR})
add_dependencies(adapters_info_bench iphlpapi)
