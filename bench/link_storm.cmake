# The adapter list at 10,000 up links under an address storm: the worst
# host round, the misses and the table's memory, beside getifaddrs. Needs
# root (it makes the namespace).
add_executable(link_storm_bench ${CMAKE_CURRENT_LIST_DIR}/link_storm_bench.cc
                                ${PROJECT_SOURCE_DIR}/tests/netns/adapters/address_editor.cc)
target_include_directories(link_storm_bench PRIVATE ${PROJECT_SOURCE_DIR}/include
                                                    ${PROJECT_SOURCE_DIR}/tests/netns/adapters)
target_link_libraries(link_storm_bench PRIVATE benchmark::benchmark vornix_test_support vornix_rtnl
                                               vornix_warnings ${CMAKE_DL_LIBS})
# The module and provider are loaded by name, from the build's lib folder.
set_target_properties(link_storm_bench PROPERTIES BUILD_RPATH ${VORNIX_OUTPUT_DIR})
add_dependencies(link_storm_bench VornixDllFun iphlpapi)
