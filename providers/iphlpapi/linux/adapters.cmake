add_library(vornix_adapters OBJECT adapters_info.cc)
target_include_directories(vornix_adapters PUBLIC ${PROJECT_SOURCE_DIR}/include ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(vornix_adapters PUBLIC PkgConfig::MNL PRIVATE vornix_warnings vornix_module_flags)
