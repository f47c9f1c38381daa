# The exports through the real module, beside their anchors.
add_executable(exports_bench ${CMAKE_CURRENT_LIST_DIR}/exports_bench.cc)
target_include_directories(exports_bench PRIVATE ${PROJECT_SOURCE_DIR}/include)
target_link_libraries(exports_bench PRIVATE vornix_bench_root_disk benchmark::benchmark vornix_warnings ${CMAKE_DL_LIBS})
# The module is loaded by name, from the build's lib folder.
set_target_properties(exports_bench PROPERTIES BUILD_RPATH ${VORNIX_OUTPUT_DIR})
add_dependencies(exports_bench VornixDllFun iphlpapi diskserial)
