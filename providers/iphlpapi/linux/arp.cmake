# vornix_arp: SendARP, resolved through the kernel's neighbour table.
add_library(vornix_arp OBJECT
  ${CMAKE_CURRENT_LIST_DIR}/send_arp.cc
  ${CMAKE_CURRENT_LIST_DIR}/neighbour_resolver.cc
  ${CMAKE_CURRENT_LIST_DIR}/arp_trigger.cc
  ${CMAKE_CURRENT_LIST_DIR}/arp_requests.cc
  ${CMAKE_CURRENT_LIST_DIR}/arp_attributes.cc
  ${CMAKE_CURRENT_LIST_DIR}/route_messages.cc
  ${CMAKE_CURRENT_LIST_DIR}/arp_interface_messages.cc
  ${CMAKE_CURRENT_LIST_DIR}/neighbour_messages.cc
  ${CMAKE_CURRENT_LIST_DIR}/neighbour_settings.cc)
target_include_directories(vornix_arp PUBLIC ${PROJECT_SOURCE_DIR}/include ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(vornix_arp PUBLIC vornix_rtnl PRIVATE vornix_warnings vornix_module_flags)
