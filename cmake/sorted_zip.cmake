# Run by cpack after it made the zip: makes it again from the same staged
# files with sorted_zip.py, in sorted order, dated at SOURCE_DATE_EPOCH (when
# unset, the time of the source tree's last commit, read now) and with
# nothing of the staging folder's own times or owners, so that the same
# commit gives the same bytes in any folder.
include(${CPACK_VORNIX_SOURCE_DIR}/cmake/source_date_epoch.cmake)
find_program(VORNIX_PYTHON3 NAMES python3 REQUIRED)
get_filename_component(vornix_stage_parent ${CPACK_TEMPORARY_DIRECTORY} DIRECTORY)
get_filename_component(vornix_top ${CPACK_TEMPORARY_DIRECTORY} NAME)
foreach(vornix_zip IN LISTS CPACK_PACKAGE_FILES)
  execute_process(
    COMMAND ${VORNIX_PYTHON3} ${CPACK_VORNIX_SOURCE_DIR}/cmake/sorted_zip.py ${vornix_zip}
            ${vornix_stage_parent} ${vornix_top} ${vornix_epoch}
    RESULT_VARIABLE vornix_result)
  if(NOT vornix_result EQUAL 0)
    message(FATAL_ERROR "could not make ${vornix_zip} again in sorted order")
  endif()
endforeach()
