# The header check before a provider is loaded, beside a load and unload of
# a small library.
add_executable(provider_check_bench ${CMAKE_CURRENT_LIST_DIR}/provider_check_bench.cc)
target_link_libraries(provider_check_bench PRIVATE vornix_platform benchmark::benchmark
                                                   vornix_warnings ${CMAKE_DL_LIBS})
# The check searches as the loader does for this program: through its
# RUNPATH, the build's lib folder.
set_target_properties(provider_check_bench PROPERTIES BUILD_RPATH ${VORNIX_OUTPUT_DIR})
add_dependencies(provider_check_bench iphlpapi)
