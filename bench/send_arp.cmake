# A fresh SendARP resolution from libiphlpapi.so by each of its two
# triggers, beside the answer from a known entry, in network namespaces.
# Needs root (it makes the namespaces).
add_executable(send_arp_bench ${CMAKE_CURRENT_LIST_DIR}/send_arp_bench.cc)
target_include_directories(send_arp_bench PRIVATE ${PROJECT_SOURCE_DIR}/include)
target_link_libraries(send_arp_bench PRIVATE benchmark::benchmark vornix_rtnl
                                             vornix_test_support vornix_warnings ${CMAKE_DL_LIBS})
# The provider is loaded by name, from the build's lib folder.
set_target_properties(send_arp_bench PROPERTIES BUILD_RPATH ${VORNIX_OUTPUT_DIR})
add_dependencies(send_arp_bench iphlpapi)
