# GetNameAndMAC's slowest call while links come and go, in a namespace of
# some 1,300 links, beside getifaddrs under the same churn. Needs root.
add_executable(adapter_churn_bench ${CMAKE_CURRENT_LIST_DIR}/adapter_churn_bench.cc
                                   ${PROJECT_SOURCE_DIR}/tests/netns/adapters/link_churn.cc)
target_include_directories(adapter_churn_bench PRIVATE ${PROJECT_SOURCE_DIR}/include
                                                       ${PROJECT_SOURCE_DIR}/tests/netns/adapters)
target_link_libraries(adapter_churn_bench PRIVATE benchmark::benchmark vornix_test_support
                                                  vornix_warnings ${CMAKE_DL_LIBS})
# The module and provider are loaded by name, from the build's lib folder.
set_target_properties(adapter_churn_bench PROPERTIES BUILD_RPATH ${VORNIX_OUTPUT_DIR})
add_dependencies(adapter_churn_bench VornixDllFun iphlpapi)
