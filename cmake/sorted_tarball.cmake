# Run by cpack after it made the Linux tarball: makes it again from the same
# staged files with sorted_tarball.py, members sorted, dated at
# SOURCE_DATE_EPOCH (else the last commit's time), owned by 0:0 with no
# names, so that the same commit gives the same bytes in any folder.
include(${CPACK_VORNIX_SOURCE_DIR}/cmake/source_date_epoch.cmake)
find_program(VORNIX_PYTHON3 NAMES python3 REQUIRED)
get_filename_component(vornix_stage_parent ${CPACK_TEMPORARY_DIRECTORY} DIRECTORY)
get_filename_component(vornix_top ${CPACK_TEMPORARY_DIRECTORY} NAME)
foreach(vornix_tarball IN LISTS CPACK_PACKAGE_FILES)
  execute_process(
    COMMAND ${VORNIX_PYTHON3} ${CPACK_VORNIX_SOURCE_DIR}/cmake/sorted_tarball.py ${vornix_tarball}
            ${vornix_stage_parent} ${vornix_top} ${vornix_epoch}
    RESULT_VARIABLE vornix_result)
  if(NOT vornix_result EQUAL 0)
    message(FATAL_ERROR "could not make ${vornix_tarball} again in sorted order")
  endif()
endforeach()
