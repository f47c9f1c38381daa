# GetComputerID through the real module, interleaved with its anchor.
add_executable(computer_id_bench ${CMAKE_CURRENT_LIST_DIR}/computer_id_bench.cc)
target_include_directories(computer_id_bench PRIVATE ${PROJECT_SOURCE_DIR}/include)
target_link_libraries(computer_id_bench PRIVATE vornix_bench_root_disk benchmark::benchmark vornix_warnings
                                                ${CMAKE_DL_LIBS})
# The module is loaded by name, from the build's lib folder.
set_target_properties(computer_id_bench PROPERTIES BUILD_RPATH ${VORNIX_OUTPUT_DIR})
add_dependencies(computer_id_bench VornixDllFun diskserial)
