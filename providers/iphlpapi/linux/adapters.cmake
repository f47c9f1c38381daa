# vornix_adapters: GetAdaptersInfo, from rtnetlink dumps (libmnl), with
# adapter descriptions from the hardware database and drivers (libudev, ethtool).
pkg_check_modules(UDEV REQUIRED IMPORTED_TARGET libudev)

add_library(vornix_adapters OBJECT
  adapters_info.cc
  network_snapshot.cc
  adapter_records.cc
  adapter_description.cc
  sysfs_link.cc
  utf8_field.cc)
target_include_directories(vornix_adapters PUBLIC ${PROJECT_SOURCE_DIR}/include ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(vornix_adapters PUBLIC vornix_rtnl PkgConfig::UDEV
                      PRIVATE vornix_warnings vornix_module_flags)
