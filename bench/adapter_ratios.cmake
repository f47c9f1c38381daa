# The adapter exports and the provider as ratios to getifaddrs, in
# namespaces of 1, 8 and 64 veth links, and the threads' scaling. Needs root.
add_executable(adapter_ratios_bench ${CMAKE_CURRENT_LIST_DIR}/adapter_ratios_bench.cc)
target_include_directories(adapter_ratios_bench PRIVATE ${PROJECT_SOURCE_DIR}/include)
target_link_libraries(adapter_ratios_bench PRIVATE benchmark::benchmark vornix_bench_namespaces
                                                   vornix_warnings ${CMAKE_DL_LIBS})
# The module and provider are loaded by name, from the build's lib folder.
set_target_properties(adapter_ratios_bench PROPERTIES BUILD_RPATH ${VORNIX_OUTPUT_DIR})
add_dependencies(adapter_ratios_bench VornixDllFun iphlpapi)
