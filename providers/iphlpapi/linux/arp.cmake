add_library(vornix_arp OBJECT send_arp.cc)
target_include_directories(vornix_arp PUBLIC ${PROJECT_SOURCE_DIR}/include ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(vornix_arp PUBLIC PkgConfig::MNL PRIVATE vornix_warnings vornix_module_flags)
