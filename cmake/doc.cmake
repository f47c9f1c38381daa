# The reference pages in doc/ (mdoc). cmake --install puts them into
# share/man/man3 and man7 on Linux; the Windows build renders them to HTML
# with mandoc and installs the HTML beside the header, so the zip carries
# the same reference.
set(VORNIX_MAN3_PAGES
    doc/VornixDllFun.3 doc/GetComputerID.3 doc/GetIPMAC.3 doc/GetNameAndMAC.3
    doc/GetReMoteIPMAC.3)
set(VORNIX_MAN7_PAGES doc/vornix-providers.7)

if(NOT WIN32)
  install(FILES ${VORNIX_MAN3_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man3)
  install(FILES ${VORNIX_MAN7_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man7)
  return()
endif()

find_program(VORNIX_MANDOC mandoc REQUIRED)
# vornix-info(1) too: the pages link to it, and the zip holds the tool.
set(vornix_html_sources ${VORNIX_MAN3_PAGES} ${VORNIX_MAN7_PAGES} tools/vornix-info/vornix-info.1)
set(vornix_html_names)
foreach(page IN LISTS vornix_html_sources)
  get_filename_component(name ${page} NAME)
  list(APPEND vornix_html_names ${name}.html)
endforeach()
set(vornix_html_files)
foreach(page IN LISTS vornix_html_sources)
  get_filename_component(name ${page} NAME)
  set(html ${CMAKE_BINARY_DIR}/doc/${name}.html)
  add_custom_command(
    OUTPUT ${html}
    COMMAND ${CMAKE_COMMAND} -DMANDOC=${VORNIX_MANDOC} -DPAGE=${PROJECT_SOURCE_DIR}/${page}
            -DHTML=${html} "-DOS=VornixDllFun ${PROJECT_VERSION}" "-DLOCAL=${vornix_html_names}"
            -P ${PROJECT_SOURCE_DIR}/cmake/render_man_html.cmake
    DEPENDS ${page} ${PROJECT_SOURCE_DIR}/cmake/render_man_html.cmake
    COMMENT "Rendering ${name} as HTML"
    VERBATIM)
  list(APPEND vornix_html_files ${html})
endforeach()
add_custom_target(vornix-reference-html ALL DEPENDS ${vornix_html_files})
install(FILES ${vornix_html_files} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
