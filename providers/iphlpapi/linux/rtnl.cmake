# vornix_rtnl: what both halves share: the route netlink socket and its
# exchanges (libmnl), and the readers of link and address messages.
add_library(vornix_rtnl OBJECT
  ${CMAKE_CURRENT_LIST_DIR}/netlink_socket.cc
  ${CMAKE_CURRENT_LIST_DIR}/link_messages.cc
  ${CMAKE_CURRENT_LIST_DIR}/address_messages.cc)
target_include_directories(vornix_rtnl PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(vornix_rtnl PUBLIC PkgConfig::MNL PRIVATE vornix_warnings vornix_module_flags)
